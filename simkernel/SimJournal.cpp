/*
 * Appends lines to a journal file and composes those lines from raw kernel messages. The class
 * owns one file descriptor, which opening and writing share under its lock, while the functions in
 * the journal namespace keep no state and only return text. Each of them parses a message first
 * and returns a fixed "unreadable" text, or a bare label, when parsing fails. Database content
 * then passes down from set to row to field to value, with the kernel's own tables consulted for
 * what a row held before.
 */
#include "simkernel/SimJournal.h"

#include "infra/EncryptedString.h"
#include "kernel/link/NodeCommand.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/link/RemoteCall.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/tables/DataSet.h"
#include "platform/ByteIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// ---------------------------------------------------------------- the file

CSimJournal::~CSimJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CSimJournal::Open(const std::string& path, std::string& error)
{
    // O_APPEND keeps earlier lines and puts every write at the end of the file. O_NOFOLLOW makes
    // the open fail when the last part of the path is a symbolic link, and the mode 0600 counts
    // only when the file is created here.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The new file is already open before the old one is closed, so a failed Open leaves the
    // journal writing where it did.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    return true;
}

void CSimJournal::Write(const std::string& line)
{
    // Held over the whole loop, so that a line needing several writes is not mixed with another
    // thread's line.
    std::lock_guard<std::mutex> lock(m_lock);
    // Without an open file the line is dropped silently, so callers need not ask whether a journal
    // exists.
    if (m_fd < 0)
        return;
    const std::string whole = line + "\n";
    size_t done = 0;
    while (done < whole.size()) {
        const ssize_t n = ::write(m_fd, whole.data() + done, whole.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // a full disk loses journal lines, never the kernel's work
        // A write may take only part of the buffer: of 100 bytes with 60 taken, the next round
        // offers the remaining 40.
        done += size_t(n);
    }
}

// ---------------------------------------------------------------- line texts

namespace journal {

namespace {

const char* ActionName(int16_t action)
{
    switch (action) {
    case DB_ADDNEW:
        return "add";
    case DB_UPDATE:
        return "update";
    case DB_DELETE:
        return "delete";
    case DB_CREATENEW:
        return "create-new";
    case DB_REFRESH:
        return "refresh";
    case DB_DESTROY:
        return "destroy";
    default:
        return "unknown";
    }
}

std::string Value(const uint8_t* at, uint16_t size, int32_t type)
{
    char buffer[64];
    switch (ClassOfFieldType(type)) {
    case FieldClass::Text:
        // The text ends at the first zero byte or at the field's size, so a field filled to its
        // last byte needs no terminator.
        return Quote(std::string(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), size)));
    case FieldClass::Float: {
        float f = 0;
        // Copied rather than cast because a field may lie unaligned in its row; the size limit
        // keeps the copy inside both the field and the variable.
        std::memcpy(&f, at, std::min<size_t>(size, sizeof f));
        std::snprintf(buffer, sizeof buffer, "%g", double(f));
        return buffer;
    }
    case FieldClass::Double: {
        double d = 0;
        std::memcpy(&d, at, std::min<size_t>(size, sizeof d));
        std::snprintf(buffer, sizeof buffer, "%g", d);
        return buffer;
    }
    case FieldClass::Bytes: {
        std::string hex = "0x";
        for (uint16_t i = 0; i < size; ++i) {
            std::snprintf(buffer, sizeof buffer, "%02X", at[i]);
            hex += buffer;
        }
        return hex;
    }
    default:
        // Every class not named above is read as a little-endian integer and printed in decimal.
        return std::to_string(LoadIntLE(at, size));
    }
}

std::string FieldValue(const CBaseData& table, const uint8_t* row, int field)
{
    return Value(row + table.GetFieldOffset(field), table.GetFieldSizeByIndex(field), table.GetFieldType(field));
}

bool IsBlank(const uint8_t* at, size_t size)
{
    // Blank means all bytes zero, whatever the type; a field of size 0 counts as blank too.
    for (size_t i = 0; i < size; ++i)
        if (at[i])
            return false;
    return true;
}

// "Table[Key=value,...]" from a saved key row.
std::string RowName(const CBaseData& table, const uint8_t* keyRow)
{
    std::string out = std::string(table.GetName()) + "[";
    for (int k = 0; k < table.GetKeyCount(); ++k) {
        // A key row has offsets of its own, but size and type come from the table field the key
        // stands for. Two keys give "Table[A=1,B=2]", and a null key row gives "Table[A=,B=]".
        const int field = table.GetKeyFieldIndex(k);
        if (k)
            out += ",";
        out += std::string(table.GetKeyName(k)) + "=";
        if (keyRow)
            out += Value(keyRow + table.GetKeyOffset(k), table.GetFieldSizeByIndex(field), table.GetFieldType(field));
    }
    return out + "]";
}

std::string DescribeRow(const CBaseData& table, uint32_t r, int16_t action, const CBaseData* held)
{
    const uint8_t* row = table.GetRow(r);
    const uint8_t* keyRow = table.GetKeyCount() ? table.GetKeyRow(r) : nullptr;
    std::string out;
    // Updates and deletes are named by the saved key, not by the row's present fields, since an
    // update may change a key field itself.
    if (action == DB_UPDATE || action == DB_DELETE) {
        out = RowName(table, keyRow);
    } else {
        out = std::string(table.GetName()) + "[new]";
    }
    if (action == DB_DELETE)
        return out;
    const uint8_t* old = nullptr;
    if (action == DB_UPDATE && held && keyRow) {
        // Searched by the saved key, so a row whose key is being changed is still found under its
        // old one. A negative index leaves old null, and the update then lists every field as a
        // plain assignment.
        const int64_t at = held->FindRowIndexByKey(keyRow);
        if (at >= 0)
            old = held->GetRow(uint32_t(at));
    }
    for (int f = 0; f < table.GetFieldCount(); ++f) {
        const uint8_t* now = row + table.GetFieldOffset(f);
        const uint16_t size = table.GetFieldSizeByIndex(f);
        if (old) {
            // Unchanged fields are left out: an update from 384 to 512 in one field prints just
            // that field as "384->512", and an update that changes nothing prints the row's name
            // alone.
            if (std::memcmp(now, old + table.GetFieldOffset(f), size) == 0)
                continue;
            // Appended piece by piece: `" " + std::string&&` draws a false -Wrestrict from GCC 12 at -O3.
            out += ' ';
            out += table.GetFieldName(f);
            out += ' ';
            out += FieldValue(table, old, f);
            out += "->";
            out += FieldValue(table, row, f);
        } else if (action == DB_UPDATE || !IsBlank(now, size)) {
            // Without the kernel's row every field is what the request sets.
            out += ' ';
            out += table.GetFieldName(f);
            out += '=';
            out += FieldValue(table, row, f);
        }
    }
    return out;
}

std::string DescribeSet(CDataSet& set, int16_t action, const CDataSet* held)
{
    std::string out;
    // Walking the tables moves the set's own cursor, which is why the set is not const.
    for (bool more = set.MoveFirstTable(); more; more = set.MoveNextTable()) {
        const CBaseData* t = set.GetCurrentTable();
        const CBaseData* mine = held ? held->GetTable(t->GetTypeId()) : nullptr;
        // Only a table of the same layout tells what a row was.
        if (mine && !mine->HasSameLayout(*t))
            mine = nullptr;
        for (uint32_t r = 0; r < t->GetRowCount(); ++r) {
            if (!out.empty())
                out += " | ";
            out += DescribeRow(*t, r, action, mine);
        }
        // A table without rows is still named, because a request can carry one on purpose, for
        // example to empty a member list.
        if (t->GetRowCount() == 0) {
            if (!out.empty())
                out += " | ";
            out += std::string(t->GetName()) + "[no rows]";
        }
    }
    return out;
}

} // namespace

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and fall
    // into the control character branch. Here they pass unchanged, while a line feed becomes \x0A,
    // which keeps an entry on one line.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string Login(const uint8_t* message, size_t length)
{
    CTARNRegisterMsg request;
    if (!request.Parse(message, length))
        return "login unreadable";
    std::string name, password;
    request.GetLoginName(name);
    request.GetPassword(password);
    // A text that unscrambles came scrambled; anything else would be a password in clear.
    const char* form = password.empty() ? "empty" : DecryptText(password.c_str(), nullptr, 0) >= 0 ? "scrambled" : "plain";
    // Only the form of the password goes into the line, never its text.
    return "login user=" + Quote(name) + " password=" + form;
}

// Must run before the request is applied to held: afterwards the rows would already match and an
// update would show no changes.
std::string DbRequest(const uint8_t* message, size_t length, const CDataSet& held)
{
    CDataSet request;
    if (!request.ParseMessage(message, length))
        return "database request unreadable";
    const int16_t action = request.GetAction();
    return "action " + std::to_string(action) + " " + ActionName(action) + " " + DescribeSet(request, action, &held);
}

std::string EventQuery(const uint8_t* message, size_t length)
{
    std::string text;
    if (!ReadDbErrorText(message, length, text))
        return "event-log query unreadable";
    return "event-log query " + Quote(text);
}

std::string CallRequest(uint8_t msgId, const uint8_t* message, size_t length)
{
    switch (msgId) {
    case MSG_REMOTE_CALL: {
        CRemoteCallInitiation request;
        if (!request.Parse(message, length))
            return "call unreadable";
        std::string out = "call";
        for (size_t i = 0; i < request.GetCallCount(); ++i) {
            RemoteCallParties call;
            // A call that cannot be read is skipped, and the rest are still listed.
            if (!request.GetCall(i, call))
                continue;
            out += ' ';
            out += Quote(call.partyA);
            out += "->";
            out += Quote(call.partyB);
            out += " bandwidth=";
            out += std::to_string(call.bandwidth);
            out += " type=";
            out += std::to_string(call.callType);
        }
        return out;
    }
    case MSG_REMOTE_HANGUP: {
        CRemoteCallOnHook request;
        if (!request.Parse(message, length))
            return "hang-up unreadable";
        std::string out = "hang-up";
        for (const auto& [node, call] : request.GetCalls()) {
            out += " node=";
            out += std::to_string(node);
            out += " call=";
            out += std::to_string(call);
        }
        return out;
    }
    case MSG_NODE_COMMAND: {
        CNodeCommand request;
        if (!request.Parse(message, length))
            return "node command unreadable";
        return "node command type=" + std::to_string(request.GetCommandType()) +
               " target=" + std::to_string(request.GetTarget());
    }
    default: {
        CDataSet request;
        if (!request.ParseMessage(message, length))
            return "dial test";
        // Any other message id is read as a data set. With the add action and no held tables, each
        // row prints as "[new]" followed by its nonblank fields.
        return "dial test " + DescribeSet(request, DB_ADDNEW, nullptr);
    }
    }
}

} // namespace journal
