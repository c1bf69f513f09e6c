// SUCopy: copies a package's install file to where the nodes fetch it (a network folder
// or an FTP server). One copier serves one finish attempt of the update wizard and runs on
// a worker thread, never the UI thread; the notice it gives comes on that worker: every
// change of the percentage, 200 when done, and 0 with failed set after each error. The
// wizard cancels it from the UI thread (Cancel).
//
// A copy is written under a temporary name beside the destination and takes the final
// name only when complete; a cancel or a failure removes it, so nothing half written is
// ever under the name nodes fetch.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class SUCopy {
public:
    // percent 0..100 while writing, kDone when complete; failed after an error text was set.
    using Notice = std::function<void(int percent, bool failed)>;
    static constexpr int kDone = 200;
    static constexpr size_t kChunk = 4096;

    // destination: the folder (for a network folder, as the nodes name it).
    SUCopy(std::string source, std::string destination);
    virtual ~SUCopy();
    SUCopy(const SUCopy&) = delete;
    SUCopy& operator=(const SUCopy&) = delete;

    // Performs the copy; false with the error text on failure. A cancelled copy gives
    // true without the done notice: the caller reads IsCancelled.
    bool Run() { return Copy(); }
    void SetNotice(Notice notice) { m_notice = std::move(notice); }
    // Asked from within a notice or from another thread: the copy stops at its next chunk,
    // or at once where it waits on the network.
    virtual void Cancel() { m_cancel = true; }
    bool IsCancelled() const { return m_cancel; }

    const std::string& GetSource() const { return m_source; }
    // The folder before the copy, the full destination path after it started.
    const std::string& GetDestination() const { return m_destination; }
    // The text of the last failure in one of the two error forms, and the id of the
    // message inside it; empty and 0 until one happens.
    const std::string& GetError() const { return m_error; }
    uint32_t GetErrorId() const { return m_errorId; }

    // The name the copy takes at the destination; the source's own name unless set.
    void SetDestinationName(std::string name) { m_destinationName = std::move(name); }

    // Completes the destination with the file's name (SetDestinationName); an empty one becomes the
    // system's temporary folder when useTempFolder, else it is an error.
    bool PrepareDestination(bool useTempFolder, char separator);

protected:
    virtual void Notify(int percent, bool failed);
    virtual bool Copy() = 0;

    // Sets the error text in the form "message, Windows error is: code" (the message is
    // string id's unless given) and notifies.
    bool FailCode(uint32_t id, unsigned long code, const std::string& message = {});
    // Sets the error text in the form "message Windows error is: description" and notifies.
    bool FailText(uint32_t id, const std::string& description);
    // Sets the error text to the string id's alone (a refusal the user can mend) and notifies.
    bool FailMessage(uint32_t id);
    // Notifies the percentage when it differs from the last one notified.
    void Progress(uint64_t done, uint64_t size);
    // The name and extension of the source.
    std::string SourceName() const;

    std::string m_source;
    std::string m_destination;
    std::atomic<bool> m_cancel = false;
    int m_lastPercent = 0;

private:
    std::string m_error;
    uint32_t m_errorId = 0;
    std::string m_destinationName;
    Notice m_notice;
};
