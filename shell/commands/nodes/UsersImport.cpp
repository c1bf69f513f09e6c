/*
 * Reads a text file of users, one line a user, and creates a node on the server for each line that
 * can be made into one. ImportUsers asks the chooser for a path, ImportUsersFile reads the file
 * and ParseUsersFile splits it; one bad line there stops the import before anything is sent.
 * ImportLine then builds a set with CreateNodeFromTemplate and sends it, with no wizard. A line
 * that fails at that stage is collected for a closing message while the others go on.
 */
#include "shell/commands/nodes/UsersImport.h"

#include "document/SelectionInfo.h"
#include "infra/EncryptedString.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "platform/ArchiveFile.h"
#include "res/StringTable.h"
#include "shell/commands/nodes/NodeCreation.h"
#include "ui/AdminMessageBox.h"

#include <cerrno>
#include <chrono>
#include <cstring>

namespace nodes {

namespace {

using N = tables::NodeBase;

constexpr size_t kMaxLineLength = 4096;
// A file that is still not read by then lies on a mount that stalled.
constexpr std::chrono::seconds kUsersFileReadTime{30};

// Built on first use, so the chooser can be set at any time, even while the statics of other files
// are still being made.
UsersFileChooser& Chooser()
{
    static UsersFileChooser chooser;
    return chooser;
}

// The early return matters: with no character left to keep, the arithmetic below would run on
// npos.
std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

struct Model {
    uint64_t type;
    const char* appName;
};

// The code is compared without regard to case. One that is neither KV nor KVHD still gives a
// TYPE_KIVO node, with an empty application name.
Model ModelOf(const std::string& code)
{
    if (TextEqualsNoCase(code, "KV"))
        return {TYPE_KIVO, "TARN Kivo 5.1 Version"};
    if (TextEqualsNoCase(code, "KVHD"))
        return {TYPE_KIVO_HD, "TARN Kivo HD"};
    return {TYPE_KIVO, ""};
}

// The node of one line on the server; true when the server created it, else why not.
bool ImportLine(CKernelData& server, const UserLine& user, int32_t parent, std::string& why)
{
    // The order of the fields in a line: model code, name (used as description, login name and
    // alias), password, first name, last name, e-mail, number. An empty number makes
    // CreateNodeFromTemplate take the type's default.
    const std::array<std::string, 7>& f = user.fields;
    const Model model = ModelOf(f[0]);
    CDataSet set;
    std::string number = f[6];
    CreateFailure failure = CreateFailure::None;
    if (!CreateNodeFromTemplate(server, model.type, set, &number, parent, false, &failure) ||
        set.GetTableCount() == 0) {
        why = CreateFailureText(failure);
        return false;
    }
    CEncryptedString password;
    if (!f[2].empty())
        password.SetPlainTextWithin(f[2].c_str(), N::LoginPassword.size - 1u);

    CBaseData* nodes = set.GetTable(N::kId);
    uint8_t* node = nodes->GetRow(0);
    RecordField(nodes, N::Description).Set(node, f[1]);
    RecordField(nodes, N::LoginName).Set(node, f[1]);
    RecordField(nodes, N::LoginPassword).Set(node, password);
    RecordField(nodes, N::StrIPAddress).Set(node, "0.0.0.0");
    RecordField(nodes, N::MACAddress).Set(node, std::string());
    if (CBaseData* h323 = set.GetTable(tables::H323::kId); h323 && h323->GetRowCount() > 0) {
        // Overrides what CreateNodeFromTemplate made of the alias: here it is the user's name, not
        // the number.
        RecordField(h323, tables::H323::Alias).Set(h323->GetRow(0), f[1]);
        RecordField(h323, tables::H323::AliasType).Set(h323->GetRow(0), 1);
    }
    using D = tables::RPXDeskTopUserData;
    if (CBaseData* desk = set.GetTable(D::kId); desk && desk->GetRowCount() > 0) {
        RecordField(desk, D::Email).Set(desk->GetRow(0), f[5]);
        RecordField(desk, D::FirstName).Set(desk->GetRow(0), f[3]);
        RecordField(desk, D::LastName).Set(desk->GetRow(0), f[4]);
    }
    if (CBaseData* tarn = set.GetTable(tables::TARN::kId); tarn && tarn->GetRowCount() > 0)
        RecordField(tarn, tables::TARN::AppName).Set(tarn->GetRow(0), std::string(model.appName));

    const char* failed = "CAdminDoc::ImportUsersFile - Failed creating new device in server database\n";
    if (!server.SendDBMessage(set, DB_CREATENEW, 1029)) {
        dbg_Message(DBG_DBOUT, 1, "%s", failed);
        why = LoadResString(IDS_REFUSED);
        return false;
    }
    // The kernel may put its own value in the password of a node it creates: the
    // user's one goes again as an update of the node it pushed back.
    CBaseData* cached = server.GetTable(N::kId);
    number = RecordField(nodes, N::Number).Get(node);
    // Starts from the row as the server's cache holds it now, key included, so the update changes
    // nothing but the password.
    CDataSet update;
    CBaseData* rows = cached ? update.AddTableSchema(*cached) : nullptr;
    const RecordField cachedNumber(cached, N::Number);
    for (uint32_t r = 0; rows && r < cached->GetRowCount(); ++r)
        if (TextEqualsNoCase(cachedNumber.Get(cached->GetRow(r)), number))
            rows->AddRow(cached->GetRow(r), cached->GetKeyRow(r));
    if (rows && rows->GetRowCount() > 0) {
        RecordField(rows, N::LoginPassword).Set(rows->GetRow(0), password);
        // The node exists by now, so a failed password update is only traced and the line still
        // counts as created.
        if (!server.SendDBMessage(update, DB_UPDATE, 1029))
            dbg_Message(DBG_DBOUT, 1, "%s", failed);
    }
    return true;
}

} // namespace

// All or nothing: the first bad line empties out and sets badLine and reason, which are otherwise
// left untouched. Lines count from 1 and blank ones are counted too, so the number matches the one
// a text editor shows.
bool ParseUsersFile(const std::string& bytes, std::vector<UserLine>& out, int& badLine, std::string& reason)
{
    out.clear();
    size_t at = 0;
    for (int line = 1; at < bytes.size(); ++line) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string text = bytes.substr(at, end - at);
        // Steps past the newline. A file ending in one gives no extra empty line, as at then
        // equals the size and the loop ends.
        at = end + 1;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        uint32_t fault = 0;
        if (text.find('\0') != std::string::npos)
            fault = IDS_LINE_HAS_NUL;
        else if (text.size() > kMaxLineLength)
            fault = IDS_LINE_TOO_LONG;
        if (fault) {
            badLine = line;
            reason = LoadResString(fault);
            out.clear();
            return false;
        }
        if (Trim(text).empty())
            continue;
        UserLine user;
        user.line = line;
        size_t field = 0, from = 0;
        // Stops at the last separator or after the seventh field. KV;room1;;Ann gives KV, room1,
        // an empty password and Ann, and the other three stay empty; text after a seventh
        // separator is dropped.
        for (; field < user.fields.size(); ++field) {
            const size_t split = text.find(';', from);
            user.fields[field] = Trim(text.substr(from, split == std::string::npos ? std::string::npos : split - from));
            if (split == std::string::npos)
                break;
            from = split + 1;
        }
        out.push_back(std::move(user));
    }
    return true;
}

void SetUsersFileChooser(UsersFileChooser chooser)
{
    Chooser() = std::move(chooser);
}

void ImportUsers(CAdminDoc& doc, const SelectionInfo* selection)
{
    std::string path;
    if (Chooser() && Chooser()(LoadResString(IDS_CHOOSE_USERS_FILE), LoadResString(IDS_USERS_FILE_FILTER), path))
        ImportUsersFile(doc, selection, path);
}

int ImportUsersFile(CAdminDoc&, const SelectionInfo* selection, const std::string& path)
{
    if (!selection || selection->IsEmpty() || !selection->GetItem(0).server)
        return 0;
    CKernelData& server = *selection->GetItem(0).server;
    // A FIFO or a device picked in the file dialog would freeze the console or fill its
    // memory: a regular file of a users file's size only, read within a deadline.
    std::vector<uint8_t> content;
    std::string failure;
    int openError = 0;
    if (!platform::ReadRegularFile(path, content, &failure, kMaxUsersFileBytes, kUsersFileReadTime, &openError)) {
        // The file cannot be opened: the system's own text, as for any file.
        AfxMessageBox(openError ? std::strerror(openError) : failure, MB_OK);
        return 0;
    }
    std::vector<UserLine> users;
    int badLine = 0;
    std::string reason;
    if (!ParseUsersFile(std::string(content.begin(), content.end()), users, badLine, reason)) {
        AfxMessageBox(FormatResString(IDS_BAD_USERS_LINE, {std::to_string(badLine), path, reason}),
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // Looked up once for the whole file. Without a single selected zone it is -1, and the new
    // nodes keep the template's parent.
    const int32_t parent = SelectedZoneId(selection);
    int created = 0;
    std::string skipped;
    for (const UserLine& user : users) {
        std::string why;
        if (ImportLine(server, user, parent, why)) {
            ++created;
            continue;
        }
        const char* kind = GetNodeTypeName(MaskLow(ModelOf(user.fields[0]).type), MaskHigh(ModelOf(user.fields[0]).type));
        if (!skipped.empty())
            skipped += '\n';
        skipped += FormatResString(IDS_SKIPPED_LINE, {std::to_string(user.line), kind ? kind : "", why});
    }
    // The lines that made no node are said, so nobody takes them for imported.
    if (!skipped.empty())
        AfxMessageBox(FormatResString(IDS_LINES_SKIPPED, {path, skipped}), MB_OK | MB_ICONEXCLAMATION);
    // Counts nodes created, not lines read: three lines of which one is refused give 2.
    return created;
}

} // namespace nodes
