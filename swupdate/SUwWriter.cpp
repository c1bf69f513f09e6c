/*
 * Turns the wizard's values into database rows and sends them to the kernel: first the version
 * row, then an upgrade row for the nodes concerned. The order is fixed, because the upgrade rows
 * carry the version's id, and a new version has one only after the kernel has made it. m_version
 * holds a byte copy of the chosen version, filled by FindVersion, SelectVersionById or
 * TakeNewVersion and read by GetVersionId and WriteToDatabase. The two sends are separate, so a
 * version written by the first stays when the second fails; existingVersion then makes a repeat
 * update it.
 */
#include "swupdate/SUwWriter.h"

#include "infra/EncryptedString.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableFactory.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "swupdate/SUxml.h"

#include <cctype>

namespace {

using V = tables::ApplicationVersions;
using U = tables::AppUpgrade;
using N = tables::NodeBase;

// Template nodes are known by this exact description, case included. A node with any other text is
// handled as an ordinary one.
constexpr const char* kTemplateDescription = "Template";
// A scrambled password fills its field less the NUL.
constexpr size_t kMaxScrambled = V::AdminFTPPassword.size - 1u;

// Has to give the same result as the sheet's own lowering of the file name, since the stored path
// and the copied file must agree.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsTemplate(const CBaseData* nodes, const uint8_t* node)
{
    return RecordField(nodes, N::Description).View(node) == kTemplateDescription;
}

bool SharesType(const CBaseData* nodes, const uint8_t* node, uint64_t mask)
{
    // One common bit is enough: types 6 and mask 4 share bit 4. Offered is stricter and wants the
    // whole value equal, so 6 and 4 do not match there.
    return (uint64_t(RecordField(nodes, N::NodeTypeMask).Get(node)) & mask) != 0;
}

// The fields of a version row that the queries compare.
struct VersionFields {
    // The readers are bound to the table once, ahead of the row loops. They may only be given rows
    // of that table's layout.
    explicit VersionFields(const CBaseData* t)
        : id(t, V::VersionID), updatable(t, V::Updatable), rpx(t, V::RPXVer), app(t, V::AppVer), appId(t, V::AppID),
          build(t, V::BuildNumber), desc(t, V::Description)
    {
    }
    // Only updatable versions are listed, compared or offered; the type must be the same.
    bool Offered(const uint8_t* row, uint64_t mask) const
    {
        return updatable.Get(row) && uint64_t(appId.Get(row)) == mask;
    }
    FieldReader<V::VersionID> id;
    FieldReader<V::Updatable> updatable;
    FieldReader<V::RPXVer> rpx;
    FieldReader<V::AppVer> app;
    FieldReader<V::AppID> appId;
    FieldReader<V::BuildNumber> build;
    FieldReader<V::Description> desc;
};

const CBaseData* CachedVersions(CKernelData* server)
{
    return server && server->GetCache() ? server->GetTable(V::kId) : nullptr;
}

} // namespace

// 0 means that no version is held.
int32_t SUwWriter::GetVersionId() const
{
    const CBaseData* versions = CachedVersions(m_server);
    return m_version.empty() ? 0 : RecordField(versions, V::VersionID).Get(m_version.data());
}

// Returns 0 when there is no version table, 1 when a version was found and copied to m_version,
// and 2 when none matches. With 0 or 2 an earlier m_version stays selected. The first matching row
// wins.
int SUwWriter::FindVersion(int32_t app, int32_t rpx, uint64_t mask)
{
    const CBaseData* versions = CachedVersions(m_server);
    if (!versions)
        return 0;
    const VersionFields f(versions);
    for (uint32_t r = 0; r < versions->GetRowCount(); ++r) {
        const uint8_t* row = versions->GetRow(r);
        if (f.Offered(row, mask) && f.app.Get(row) == app && f.rpx.Get(row) == rpx) {
            m_version.assign(row, row + versions->GetRowLength());
            return 1;
        }
    }
    return 2;
}

bool SUwWriter::IsLatestVersion(int32_t app, int32_t rpx, uint64_t mask) const
{
    const CBaseData* versions = CachedVersions(m_server);
    if (!versions)
        return true;
    const VersionFields f(versions);
    for (uint32_t r = 0; r < versions->GetRowCount(); ++r) {
        const uint8_t* row = versions->GetRow(r);
        // The rpx number decides and app only breaks a tie. For rpx 5, app 2, a row with 5 and 3
        // is newer, while one with 4 and 9 is not. An equal row does not count as newer.
        if (f.Offered(row, mask) && (rpx < f.rpx.Get(row) || (rpx == f.rpx.Get(row) && app < f.app.Get(row))))
            return false;
    }
    return true;
}

// Searches by id alone, without the Offered test. The returned pointer leads into the cached table
// and is good only as long as that row is; m_version is a copy of its own. When the id is not
// found, m_version is unchanged.
const uint8_t* SUwWriter::SelectVersionById(int32_t id)
{
    const CBaseData* versions = CachedVersions(m_server);
    if (!versions)
        return nullptr;
    const RecordField versionId(versions, V::VersionID);
    for (uint32_t r = 0; r < versions->GetRowCount(); ++r) {
        const uint8_t* row = versions->GetRow(r);
        if (versionId.Get(row) == id) {
            m_version.assign(row, row + versions->GetRowLength());
            return row;
        }
    }
    return nullptr;
}

bool SUwWriter::Fail(uint32_t id, std::string text)
{
    // Returns false in all cases, so a caller can record the error and leave in one statement.
    m_error = {id, std::move(text), false};
    return false;
}

bool SUwWriter::Send(CDataSet& set, int16_t action)
{
    // The kind of failure is told from the text alone, by comparing it with the not-answered
    // message for this server's address. Both must therefore be formatted from the same string and
    // address.
    std::string text;
    if (m_server->SendDBMessage(set, action, IDS_UPDATE_FAILED, &text))
        return true;
    // A kernel that did not answer is told by a message of its own.
    const bool silent = text == FormatResString(IDS_UPDATE_NOT_ANSWERED, {m_server->GetAddress()});
    return Fail(silent ? IDS_UPDATE_NOT_ANSWERED : IDS_UPDATE_FAILED, text);
}

bool SUwWriter::EncryptPassword(const std::string& plain, std::string& scrambled)
{
    CEncryptedString s;
    s.SetPlainTextWithin(plain.c_str(), kMaxScrambled);
    scrambled = s;
    // An empty result is right only for an empty password. For any other it counts as a failure,
    // which the callers report as a password that is too long.
    return !scrambled.empty() || plain.empty();
}

std::string SUwWriter::DecryptPassword(const std::string& scrambled)
{
    CDecryptedString plain;
    plain.SetEncryptedText(scrambled.c_str());
    return plain;
}

// Both checks come before the first Set, so a refused call leaves the row untouched. The row must
// have the length of the layout.
bool SUwWriter::FillVersionRow(const CBaseData& layout, uint8_t* row)
{
    const SUwValues& v = m_values;
    const CBaseData* t = &layout;
    const std::string& folder = v.ftp ? v.ftpFolder : v.networkFolder;
    std::string installFile = folder;
    if (installFile.empty() || installFile.back() != '\\')
        installFile += '\\';
    installFile += Lower(v.installFileName);
    // A cut path would send the nodes elsewhere: refused, not cut.
    const RecordField install(t, V::InstallFile);
    // A field of 256 takes a path of 255 characters and refuses one of 256. The test for a size of
    // 0 prevents a wrap to a huge limit.
    if (installFile.size() > size_t(install.Size() ? install.Size() - 1 : 0))
        return Fail(IDS_SU_PATH_TOO_LONG, FormatInOrder(LoadResString(IDS_SU_PATH_TOO_LONG), {installFile}));
    std::string ftpPassword;
    if (!EncryptPassword(v.ftpPassword, ftpPassword))
        return Fail(IDS_PASSWORD_TOO_LONG, LoadResString(IDS_PASSWORD_TOO_LONG));

    // A new row goes out with -1, and TakeNewVersion later finds the row with its real id. For an
    // existing version the id copied from m_version has to stay, as it says which version is
    // updated.
    if (!v.existingVersion)
        RecordField(t, V::VersionID).Set(row, -1);
    RecordField(t, V::RPXVer).Set(row, PackageNumber(v.rpx));
    RecordField(t, V::AppVer).Set(row, PackageNumber(v.app));
    RecordField(t, V::BuildNumber).Set(row, v.build);
    RecordField(t, V::AppName).Set(row, v.name);
    RecordField(t, V::Description).Set(row, v.desc);
    RecordField(t, V::Updatable).Set(row, true);
    RecordField(t, V::AppID).Set(row, int64_t(NodeTypeMaskFromCode(v.nodeCode)));
    install.Set(row, installFile);
    RecordField(t, V::IsFTP).Set(row, v.ftp);
    RecordField(t, V::AdminFTPAddress).Set(row, v.ftpAddress);
    RecordField(t, V::AdminFTPName).Set(row, v.ftpUser);
    RecordField(t, V::AdminFTPPassword).Set(row, ftpPassword);
    return true;
}

// The id cannot be used for the search, since the row was sent with -1. A match is a row whose id
// was not there before and whose type, numbers, build and description equal the sent ones. The
// comparison uses the sent row and not m_values, so texts are compared as the fields hold them.
bool SUwWriter::TakeNewVersion(const std::set<int32_t>& before, const CBaseData& layout, const uint8_t* sent)
{
    const CBaseData* versions = CachedVersions(m_server);
    if (!versions || !sent)
        return false;
    const VersionFields f(versions), s(&layout);
    // The latest match wins: the kernel announces rows in the order it makes them.
    for (uint32_t r = versions->GetRowCount(); r-- > 0;) {
        const uint8_t* row = versions->GetRow(r);
        if (before.count(f.id.Get(row)) || f.appId.Get(row) != s.appId.Get(sent) || f.rpx.Get(row) != s.rpx.Get(sent) ||
            f.app.Get(row) != s.app.Get(sent) || f.build.View(row) != s.build.View(sent) ||
            f.desc.View(row) != s.desc.View(sent))
            continue;
        m_version.assign(row, row + versions->GetRowLength());
        return true;
    }
    return false;
}

bool SUwWriter::AddNewVersion()
{
    if (!m_server || !m_server->GetCache())
        return false;
    CBaseData* cached = m_server->GetTable(V::kId);
    CDataSet set;
    // Without a cached table an empty one of the same kind is created. The set of earlier ids then
    // stays empty.
    CBaseData* table = cached ? set.AddTableSchema(*cached) : set.AddTable(CreateTable(V::kId));
    // Zeroed, so fields that FillVersionRow does not set go out as zero.
    std::vector<uint8_t> row(table->GetRowLength(), 0);
    if (!FillVersionRow(*table, row.data()))
        return false;
    table->AddRow(row.data());
    // The ids must be collected before sending; afterwards the new row could already be among them
    // and would be passed over.
    std::set<int32_t> before;
    if (cached) {
        const RecordField id(cached, V::VersionID);
        for (uint32_t r = 0; r < cached->GetRowCount(); ++r)
            before.insert(id.Get(cached->GetRow(r)));
    }
    if (!Send(set, DB_CREATENEW))
        return false;
    // The kernel announced the row before it acknowledged; while the wizard is modal that
    // announcement is held back with the rest, so it is let through here.
    CAdminKernelConnection::ReplayQueuedMessages();
    if (CAdminKernelConnection* link = m_server->GetConnection())
        link->DispatchPending();
    // Letting messages through can also bring the loss of the connection, so the cache is tested
    // again. m_connectionLost marks this case, and the error carries no text.
    if (!m_server->GetCache()) {
        m_connectionLost = true;
        return Fail(0, {});
    }
    // The version table is fetched afresh inside this call; the pointer in cached dates from
    // before the messages were handled.
    if (!TakeNewVersion(before, *table, row.data()))
        return Fail(IDS_SU_NEW_VERSION_NOT_FOUND, FormatResString(IDS_SU_NEW_VERSION_NOT_FOUND, {m_server->GetAddress()}));
    // From now on this version exists: finishing again updates it rather than making another.
    m_values.existingVersion = true;
    return true;
}

// Starts from a copy of the cached row, so fields not set here keep their values. The target must
// have the same layout, and ScramblePasswords must have run, because the two scrambled passwords
// are read from members.
void SUwWriter::BuildUpgradeRow(const CBaseData& cached, uint32_t r, CBaseData& target, int32_t requiredId)
{
    const SUwValues& v = m_values;
    const CBaseData* t = &target;
    std::vector<uint8_t> row(cached.GetRow(r), cached.GetRow(r) + cached.GetRowLength());
    uint8_t* at = row.data();
    RecordField(t, U::Impersonate).Set(at, !v.impName.empty());
    RecordField(t, U::ImpName).Set(at, v.impName);
    RecordField(t, U::ImpPassword).Set(at, m_impPassword);
    RecordField(t, U::ImpDomain).Set(at, v.impDomain);
    RecordField(t, U::Params).Set(at, v.installParams);
    RecordField(t, U::FTPName).Set(at, v.endUserFtpName);
    RecordField(t, U::FTPPassword).Set(at, m_endUserFtpPassword);
    // Only the flag depends on the run mode; the window's start and end are written in every mode.
    RecordField(t, U::Schedule).Set(at, v.runMode == SUwValues::RunMode::Schedule);
    RecordField(t, U::ScheduleStartDate).Set(at, v.windowStart);
    RecordField(t, U::ScheduleTerminateDate).Set(at, v.windowEnd);
    // Stored one higher than the page's value: 0 becomes 1 and 2 becomes 3.
    RecordField(t, U::UpdateMode).Set(at, int16_t(v.confirmMode + 1));
    RecordField(t, U::RequiredVersionID).Set(at, requiredId);
    RecordField(t, U::UpgradePrompt).Set(at, v.question);
    RecordField(t, U::DateStarted).Set(at, 0u);
    target.AddRow(at, cached.GetKeyRow(r));
}

bool SUwWriter::ScramblePasswords()
{
    // Done once per write, and the results are shared by the upgrade rows. The version's own FTP
    // password is checked separately in FillVersionRow.
    if (!EncryptPassword(m_values.impPassword, m_impPassword) ||
        !EncryptPassword(m_values.endUserFtpPassword, m_endUserFtpPassword))
        return Fail(IDS_PASSWORD_TOO_LONG, LoadResString(IDS_PASSWORD_TOO_LONG));
    return true;
}

bool SUwWriter::WriteToDatabase()
{
    m_error = {};
    m_connectionLost = false;
    if (!m_server || !m_server->GetCache())
        return false;
    // Every password is checked before anything is sent.
    if (!ScramblePasswords())
        return false;

    if (m_values.existingVersion) {
        CBaseData* cached = m_server->GetTable(V::kId);
        // Also fails when no version was selected, since m_version is then empty.
        if (!cached || m_version.size() != cached->GetRowLength())
            return false;
        CDataSet set;
        CBaseData* table = set.AddTableSchema(*cached);
        // Changes are made on a copy, and m_version takes them only once the kernel has accepted
        // the update. After a failed send it still holds the earlier record.
        std::vector<uint8_t> row = m_version;
        if (!FillVersionRow(*table, row.data()))
            return false;
        table->AddRow(row.data());
        if (!Send(set, DB_UPDATE))
            return false;
        m_version = row;
    } else if (!AddNewVersion()) {
        return false;
    }

    // Fetched only now, because creating a version lets queued messages through, and these may
    // change the cached tables.
    const CBaseData* upgrades = m_server->GetTable(U::kId);
    const CBaseData* nodes = m_server->GetTable(N::kId);
    if (!upgrades || !nodes)
        return false;
    const int32_t versionId = GetVersionId();
    const uint64_t mask = NodeTypeMaskFromCode(m_values.nodeCode);
    const RecordField number(upgrades, U::Number);
    const RecordField required(upgrades, U::RequiredVersionID);
    CDataSet set;
    CBaseData* target = set.AddTableSchema(*upgrades);
    for (uint32_t r = 0; r < upgrades->GetRowCount(); ++r) {
        const uint8_t* upgrade = upgrades->GetRow(r);
        // The upgrade row and its node share the same number. An upgrade row without a node, or
        // with a node of another type, is skipped.
        const uint8_t* node = m_server->FindRecord(number.Get(upgrade).c_str(), N::kId);
        if (!node || !SharesType(nodes, node, mask))
            continue;
        // Say the version is 12, the mode is Later and the template requires 9. The template's row
        // is sent in any case, with 12 if the version is to be required and otherwise still with
        // 9, while ordinary nodes get no row. In the other modes ordinary nodes get 12 whatever
        // setRequiredVersion says.
        if (IsTemplate(nodes, node))
            BuildUpgradeRow(*upgrades, r, *target, m_values.setRequiredVersion ? versionId : required.Get(upgrade));
        else if (m_values.runMode != SUwValues::RunMode::Later)
            BuildUpgradeRow(*upgrades, r, *target, versionId);
    }
    // Sent even without a row: the kernel's answer is the result of the whole write.
    return Send(set, DB_UPDATE);
}
