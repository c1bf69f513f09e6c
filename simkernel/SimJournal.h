// What the consoles asked the simulated kernel for, one line per request, written as it
// is handled and flushed per line: tests assert on it, and a person trying the demo can
// watch it grow (tail -f). A line reads
//
//   console 1 msg 18 action 2 update NodeBase[Number="1001"] Description "Lab"->"Lab 2" => accepted
//
// that is, the console's link number, the message id, what was asked, then " => " and the
// outcome ("accepted", "refused: <text>", ...). Database requests name each row by its
// table and saved key and list the fields that change (old->new, when the kernel holds
// the row), those set (adds) or none (deletes); rows are joined by " | ". A login names
// the user and whether the password came scrambled, never the password. The churn notes
// each node it registers or unregisters ("churn NodeBase[Number="10003"] registered").
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

class CDataSet;

class CSimJournal {
public:
    CSimJournal() = default;
    ~CSimJournal();
    CSimJournal(const CSimJournal&) = delete;
    CSimJournal& operator=(const CSimJournal&) = delete;

    // Appends to the file (made owner-only when missing; a restarted kernel goes on in
    // the same journal); false with the reason when it cannot be had.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return m_fd >= 0; }
    // Appends the line and its line break in one write.
    void Write(const std::string& line);

private:
    std::mutex m_lock;
    int m_fd = -1;
};

namespace journal {

// "login user=admin password=scrambled" (or "plain", "empty"; "unreadable" for a request
// that cannot be read).
std::string Login(const uint8_t* message, size_t length);
// "action 2 update <rows>"; held is the kernel's database before the request applies.
std::string DbRequest(const uint8_t* message, size_t length, const CDataSet& held);
// "event-log query \"<SQL>\"".
std::string EventQuery(const uint8_t* message, size_t length);
// Remote calls (64), hang-ups (69), dial tests (77) and node commands (79).
std::string CallRequest(uint8_t msgId, const uint8_t* message, size_t length);
// The text quoted, with control characters, quotes and backslashes escaped.
std::string Quote(const std::string& text);

} // namespace journal
