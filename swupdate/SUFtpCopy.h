// SUFtpCopy: uploads the install file to an FTP server, as the nodes' update expects it
// there: plain FTP (no TLS), active mode, binary, port 21. The remote name is the FTP
// folder as typed, a backslash and the file's name, sent to the server as one name.
//
// The upload goes to a temporary remote name and is renamed to the final one once whole;
// a cancel or a failure deletes it. The session's time-outs are ours: connecting, the
// server connecting back for the data, and a transfer that stalls.
#pragma once

#include "swupdate/SUCopy.h"

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class SUFtpCopy : public SUCopy {
public:
    SUFtpCopy(std::string source, std::string destination, std::string address, std::string user,
              std::string password);
    ~SUFtpCopy() override;

    // Logs on; false with string 1257 and the session's reason.
    bool Connect();
    // Uploads the local file to the remote path; false with the error text.
    bool Upload(const std::string& local, const std::string& remote);

    // The server's control port (21; tests use a port of their own).
    void SetPort(uint16_t port) { m_port = port; }
    void SetTimeouts(std::chrono::seconds connect, std::chrono::seconds stall)
    {
        m_connectTimeout = connect;
        m_stallTimeout = stall;
    }
    // The suffix of the temporary remote name.
    static constexpr const char* kPartSuffix = ".partial";

    // Also ends a wait on the server at once: the session's sockets are shut down.
    void Cancel() override;

    // Text that may go into an FTP command or login: no control character, which a server
    // would read as the end of a command and the start of another.
    static bool IsCommandText(const std::string& text);

protected:
    bool Copy() override;

private:
    struct Transfer;
    static size_t Read(char* buffer, size_t size, size_t count, void* transfer);
    friend struct FtpCallbacks;
    // Why the last transfer failed, in libcurl's words.
    std::string Reason(int code) const;
    // The size the server holds of a remote file; -1 when it does not tell.
    int64_t RemoteSize(const std::string& remote);
    std::string Url(const std::string& remote) const;
    // Runs commands on the server (after the session logged on); false when one fails.
    bool Commands(const std::vector<std::string>& commands);
    void Remove(const std::string& remote);

    std::string m_address;
    std::string m_user;
    std::string m_password;
    uint16_t m_port = 21;
    std::chrono::seconds m_connectTimeout{30};
    std::chrono::seconds m_stallTimeout{60};
    void* m_session = nullptr; // the libcurl handle, kept from Connect to the end
    char m_curlError[256] = {};
    // The session's sockets, so that Cancel can end a wait in another thread.
    std::mutex m_socketLock;
    std::set<int> m_sockets;
    // Removing the partial upload after a cancel: that one step is not cancelled.
    std::atomic<bool> m_cleaning = false;
};
