/*
 * Carries values between the wizard's pages, the server's cached tables and the writer.
 * LoadVersionIntoPages and LoadTemplateDefaults fill the pages from the version record the writer
 * holds and from the template's upgrade row; TakeValues copies the pages back into the writer's
 * values just before a write. Copy paths, summary and copier are worked out from the pages at each
 * call, so they follow later edits. SetTarget must run before them, since they read the sheet's
 * own m_ftp and not page 2's. The choosers and the executor are static and shared between sheets.
 */
#include "swupdate/SUwSheet.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "swupdate/SUFtpCopy.h"
#include "swupdate/SUNetCopy.h"
#include "swupdate/SUxml.h"
#include "swupdate/ShareMounts.h"
#include "ui/AdminMessageBox.h"
#include "ui/Controls.h"

#include <algorithm>
#include <cctype>

namespace {

using V = tables::ApplicationVersions;
using U = tables::AppUpgrade;

std::string Lower(std::string text)
{
    // The cast matters: tolower is undefined for a negative char, which a byte above 127 is where
    // char is signed.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("\\/");
}

// A static inside the function is built on first use, so SetChoosers can run at any point of
// start-up. Until then the function object is empty, which ChoosePackage tests for.
SUwSheet::FileChooser& PackageChooser()
{
    static SUwSheet::FileChooser chooser;
    return chooser;
}

SUwSheet::FolderChooser& FolderChooserFn()
{
    static SUwSheet::FolderChooser chooser;
    return chooser;
}

// Returns a reference to the pointer, so the setter and the getter reach the same variable. The
// executor is not owned here and must outlive its use.
UiExecutor*& Executor()
{
    static UiExecutor* executor = nullptr;
    return executor;
}

} // namespace

std::string FieldText(std::string text, size_t fieldSize)
{
    // One byte is kept for the NUL: with a field of 20, a text of 25 bytes is cut to 19. A size of
    // 0 leaves the text whole, and testing it first keeps 0 - 1 from wrapping.
    if (fieldSize > 0 && text.size() > fieldSize - 1)
        text.resize(fieldSize - 1);
    return text;
}

void LimitToField(CDialog& page, int32_t id, size_t fieldSize)
{
    if (auto* edit = page.GetDlgItemAs<CEdit>(id))
        edit->LimitText(uint32_t(fieldSize > 0 ? fieldSize - 1 : 0));
}

std::string FolderOfPath(const std::string& path)
{
    const size_t at = LastSeparator(path);
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

std::string NameOfPath(const std::string& path)
{
    const size_t at = LastSeparator(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string LocalPathOf(const std::string& path)
{
    std::string folder;
    if (!LocalFolderOf(FolderOfPath(path), folder))
        return path;
    // The local folder is joined with a forward slash, added only when it is not there already:
    // /mnt/upd and a.exe give /mnt/upd/a.exe.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + NameOfPath(path);
}

SUwSheet::SUwSheet(const std::string& caption, CKernelData* server, CWnd* parent, int32_t firstPage)
    : CPropertySheet(caption, parent, firstPage), m_server(server), m_writer(server)
{
    AddPages();
}

SUwSheet::SUwSheet(uint32_t captionId, CKernelData* server, CWnd* parent, int32_t firstPage)
    : SUwSheet(LoadResString(captionId), server, parent, firstPage)
{
}

SUwSheet::~SUwSheet()
{
    // The pages are members and are destroyed before the base class, so they are taken out of the
    // sheet while they still exist. Going from the last page down keeps the remaining indexes
    // valid.
    while (GetPageCount() > 0)
        RemovePage(GetPageCount() - 1);
}

void SUwSheet::AddPages()
{
    SetWizardMode();
    SetHelpButton();
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
    AddPage(&m_page4);
    AddPage(&m_page5);
}

uint64_t SUwSheet::GetNodeTypeMask() const
{
    return m_page1.GetNodeTypeMask();
}

void SUwSheet::FillVersionCombo(CComboBox& list)
{
    // Emptied before the table is looked up, so without a server or its cache the list ends up
    // empty rather than stale.
    list.ResetContent();
    const CBaseData* versions = m_server && m_server->GetCache() ? m_server->GetTable(V::kId) : nullptr;
    if (!versions)
        return;
    const RecordField updatable(versions, V::Updatable);
    const RecordField installFile(versions, V::InstallFile);
    const RecordField description(versions, V::Description);
    const RecordField id(versions, V::VersionID);
    for (uint32_t r = 0; r < versions->GetRowCount(); ++r) {
        const uint8_t* row = versions->GetRow(r);
        // A version without an install file is left out, as there would be no folder or file to
        // take from it.
        if (updatable.Get(row) != 1 || installFile.View(row).empty())
            continue;
        const int32_t at = list.AddString(std::string(description.View(row)));
        // Going through uint32_t stops sign extension: an id of -1 is stored as 4294967295, not as
        // a 64-bit value with all bits set.
        list.SetItemData(at, uint64_t(uint32_t(id.Get(row))));
    }
    // Selects the last entry. For an empty list this is 0 - 1 = -1, which means no selection.
    list.SetCurSel(list.GetCount() - 1);
}

// Page 1 must hold its package values first and, for an existing version, the writer must already
// have the version selected. Only page 2's FTP choice is set here; the sheet's m_ftp changes in
// SetTarget.
void SUwSheet::LoadVersionIntoPages(bool existing)
{
    m_existing = existing;
    if (existing) {
        m_page3.m_params = m_page1.m_parameters;
        const std::vector<uint8_t>& version = m_writer.GetVersionRecord();
        const CBaseData* versions = m_server ? m_server->GetTable(V::kId) : nullptr;
        // The record is raw bytes read through the table's layout, so its length must match. An
        // empty record, meaning no version is selected, stops here too.
        if (!versions || version.size() != versions->GetRowLength())
            return;
        const uint8_t* row = version.data();
        const std::string folder = FolderOfPath(std::string(RecordField(versions, V::InstallFile).View(row)));
        const bool ftp = RecordField(versions, V::IsFTP).Get(row) != 0;
        // The one stored folder goes to the field that fits the transfer type and the other is
        // emptied, so no folder of an earlier version is left behind.
        m_page2.m_ftp = ftp;
        m_page2.m_networkFolder = ftp ? std::string() : folder;
        m_page2.m_ftpFolder = ftp ? folder : std::string();
        m_page2.m_ftpUser = std::string(RecordField(versions, V::AdminFTPName).View(row));
        m_page2.m_ftpPassword =
            SUwWriter::DecryptPassword(std::string(RecordField(versions, V::AdminFTPPassword).View(row)));
        m_page2.m_ftpAddress = std::string(RecordField(versions, V::AdminFTPAddress).View(row));
        return;
    }
    m_page2.m_ftp = false;
    m_page2.m_networkFolder.clear();
    m_page2.m_ftpFolder.clear();
    m_page2.m_ftpUser.clear();
    m_page2.m_ftpPassword.clear();
    m_page2.m_ftpAddress.clear();
    m_page3.SetAccountValues({}, {}, {}, {}, {}, {});
    m_page4.SetRunValues(0, 0, false, 1, {}, true);
    m_page4.m_timesFromNow = true;
    // Comes after SetAccountValues, whose fourth argument is the parameters and is empty above;
    // the other way round, the package's parameters would be lost.
    m_page3.m_params = m_page1.m_parameters;
}

void SUwSheet::LoadTemplateDefaults(bool usePackageParams, bool existing)
{
    std::vector<uint8_t> upgrade;
    // Without a template of a matching node type the pages keep what they have.
    if (!FindTemplateUpgrade(m_server, upgrade, GetNodeTypeMask()))
        return;
    const CBaseData* t = m_server->GetTable(U::kId);
    const uint8_t* row = upgrade.data();
    auto text = [&](const auto& field) { return std::string(RecordField(t, field).View(row)); };
    m_page3.SetAccountValues(text(U::ImpName), SUwWriter::DecryptPassword(text(U::ImpPassword)), text(U::ImpDomain),
                             usePackageParams ? m_page1.m_parameters : text(U::Params), text(U::FTPName),
                             SUwWriter::DecryptPassword(text(U::FTPPassword)));
    bool required = true;
    if (existing) {
        const int32_t requiredId = RecordField(t, U::RequiredVersionID).Get(row);
        // GetVersionId gives 0 when no version is held, so the test for at least 1 keeps a
        // template without a required version from matching 0 with 0.
        required = requiredId >= 1 && requiredId == m_writer.GetVersionId();
    }
    // The stored mode is one higher than page 4's m_confirmMode: BuildUpgradeRow writes 0 as 1.
    const int32_t mode = RecordField(t, U::UpdateMode).Get(row);
    // The stored times are signed 32-bit values.
    const int64_t start = int32_t(RecordField(t, U::ScheduleStartDate).Get(row));
    const int64_t end = int32_t(RecordField(t, U::ScheduleTerminateDate).Get(row));
    m_page4.SetRunValues(start, end, RecordField(t, U::Schedule).Get(row) == 1, mode, text(U::UpgradePrompt), required);
    m_page4.m_timesFromNow = !existing;
}

void SUwSheet::SetTarget(bool ftp, const std::string& ftpAddress, const std::string& ftpFolder)
{
    m_ftp = ftp;
    m_page3.m_ftpAddress = ftpAddress;
    m_page3.m_ftpFolder = ftpFolder;
}

void SUwSheet::GetCopyPaths(std::string& source, std::string& destination, bool withFileName) const
{
    // The file is read where it is; only the name the nodes fetch is lower case.
    source = m_page1.m_fullInstallPath;
    destination = m_ftp ? m_page2.m_ftpFolder : m_page2.m_networkFolder;
    if (withFileName) {
        if (destination.empty() || destination.back() != '\\')
            destination += '\\';
        destination += Lower(m_page1.m_file);
    }
}

bool SUwSheet::IsCopyDue() const
{
    std::string source, destination;
    GetCopyPaths(source, destination, true);
    return Lower(source) != destination;
}

bool SUwSheet::ConfirmCopySource()
{
    SUw1SourcePage& p = m_page1;
    if (!p.m_sourceFromKernel || p.m_sourceOnShare || p.m_sourceConfirmed)
        return true;
    std::string source, destination;
    GetCopyPaths(source, destination, false);
    // The question shows the path after LocalPathOf, the same one CreateCopier gives the copier,
    // so the user confirms the file that will really be read.
    if (AfxMessageBox(FormatInOrder(LoadResString(IDS_SU_CONFIRM_SOURCE), {LocalPathOf(source)}),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // Remembered on page 1, so another attempt with the same source does not ask again.
    p.m_sourceConfirmed = true;
    return true;
}

std::string SUwSheet::BuildSummary() const
{
    // The paragraphs appear in the order they are added. Account names are shown, but no
    // passwords.
    std::vector<std::string> parts;
    parts.push_back(FormatInOrder(LoadResString(IDS_SU_SUMMARY_ADD),
                                  {m_page1.m_name, std::to_string(uint32_t(PackageNumber(m_page1.m_application)))}));
    if (m_existing)
        parts.push_back(LoadResString(IDS_SU_SUMMARY_EXISTING));
    if (IsCopyDue()) {
        std::string source, destination;
        GetCopyPaths(source, destination, true);
        if (m_ftp)
            parts.push_back(FormatInOrder(
                LoadResString(IDS_SU_SUMMARY_FTP),
                {m_page2.m_ftpAddress, m_page1.m_name, m_page2.m_ftpFolder, m_page2.m_ftpUser, m_page3.m_ftpName}));
        else
            parts.push_back(FormatInOrder(LoadResString(IDS_SU_SUMMARY_NETWORK), {source, destination}));
    }
    if (!m_page3.m_impName.empty())
        parts.push_back(
            FormatInOrder(LoadResString(IDS_SU_SUMMARY_IMPERSONATE), {m_page3.m_impName, m_page3.m_impDomain}));
    else
        parts.push_back(LoadResString(IDS_SU_SUMMARY_NO_IMPERSONATION));
    parts.push_back(FormatInOrder(LoadResString(IDS_SU_SUMMARY_MODE), {m_page4.GetModeText()}));
    if (!m_page4.m_question.empty() && m_page4.m_confirmMode != 2)
        parts.push_back(FormatInOrder(LoadResString(IDS_SU_SUMMARY_QUESTION), {m_page4.m_question}));
    if (m_page4.m_required)
        parts.push_back(LoadResString(IDS_SU_SUMMARY_REQUIRED));
    switch (m_page4.m_runMode) {
    case SUw4RunPage::Schedule: parts.push_back(LoadResString(IDS_SU_SUMMARY_SCHEDULE)); break;
    case SUw4RunPage::RunLater: parts.push_back(LoadResString(IDS_SU_SUMMARY_RUN_LATER)); break;
    default: parts.push_back(LoadResString(IDS_SU_SUMMARY_RUN_NOW)); break;
    }
    std::string summary;
    for (const std::string& part : parts) {
        if (!summary.empty())
            summary += "\r\n\r\n";
        // The blank line goes in before a part, and only when something precedes it, so the text
        // neither starts nor ends with one.
        summary += part;
    }
    return summary;
}

std::unique_ptr<SUCopy> SUwSheet::CreateCopier()
{
    std::string source, destination;
    GetCopyPaths(source, destination, false);
    std::unique_ptr<SUCopy> copier;
    if (m_ftp) {
        // The FTP copier gets its folder with a closing backslash; the network copier gets it
        // unchanged.
        if (destination.empty() || destination.back() != '\\')
            destination += '\\';
        copier = std::make_unique<SUFtpCopy>(LocalPathOf(source), destination, m_page2.m_ftpAddress, m_page2.m_ftpUser,
                                             m_page2.m_ftpPassword);
    } else {
        copier = std::make_unique<SUNetCopy>(LocalPathOf(source), destination);
    }
    // This must be the name FillVersionRow stores in the install path. If one were lower case and
    // the other not, nodes could miss the file on a server that tells case apart.
    copier->SetDestinationName(Lower(m_page1.m_file));
    return copier;
}

void SUwSheet::TakeValues()
{
    SUwValues& v = m_writer.Values();
    v.rpx = m_page1.m_rpx;
    v.app = m_page1.m_application;
    v.build = m_page1.m_build;
    v.name = m_page1.m_name;
    v.desc = m_page1.m_description;
    v.nodeCode = m_page1.m_nodeType;
    v.installFileName = m_page1.m_file;
    v.existingVersion = m_existing;
    v.ftp = m_ftp;
    v.networkFolder = m_page2.m_networkFolder;
    v.ftpAddress = m_page2.m_ftpAddress;
    v.ftpFolder = m_page2.m_ftpFolder;
    v.ftpUser = m_page2.m_ftpUser;
    v.ftpPassword = m_page2.m_ftpPassword;
    v.impName = m_page3.m_impName;
    v.impPassword = m_page3.m_impPassword;
    v.impDomain = m_page3.m_impDomain;
    v.installParams = m_page3.m_params;
    v.endUserFtpName = m_page3.m_ftpName;
    v.endUserFtpPassword = m_page3.m_ftpPassword;
    // Anything other than Schedule or RunLater counts as Now, just as in BuildSummary.
    v.runMode = m_page4.m_runMode == SUw4RunPage::Schedule   ? SUwValues::RunMode::Schedule
                : m_page4.m_runMode == SUw4RunPage::RunLater ? SUwValues::RunMode::Later
                                                             : SUwValues::RunMode::Now;
    v.windowStart = m_page4.GetWindowStart();
    v.windowEnd = m_page4.GetWindowEnd();
    v.confirmMode = m_page4.m_confirmMode;
    v.question = m_page4.m_question;
    v.setRequiredVersion = m_page4.m_required != 0;
}

bool SUwSheet::WriteToDatabase()
{
    // This sets the writer's existingVersion from m_existing, so the flag has to be read back
    // after the write, even a failed one. The version may have been created before the nodes'
    // update failed, and the next attempt would otherwise create a second.
    TakeValues();
    const bool ok = m_writer.WriteToDatabase();
    // A version created stays created: a second Finish updates it.
    m_existing = m_writer.Values().existingVersion;
    return ok;
}

void SUwSheet::SetChoosers(FileChooser file, FolderChooser folder)
{
    PackageChooser() = std::move(file);
    FolderChooserFn() = std::move(folder);
}

bool SUwSheet::ChoosePackage(std::string& path)
{
    // An empty function is tested before the call because calling it would throw. The result is
    // then false and the path stays as it was.
    return PackageChooser() && PackageChooser()({}, LoadResString(IDS_SU_PACKAGE_FILTER), path);
}

bool SUwSheet::ChooseFolder(std::string& path)
{
    return FolderChooserFn() && FolderChooserFn()(LoadResString(IDS_SU_SELECT_TARGET_FOLDER), path);
}

void SUwSheet::SetExecutor(UiExecutor* executor)
{
    Executor() = executor;
}

UiExecutor* SUwSheet::GetExecutor()
{
    return Executor();
}

void SUwSheet::OnDestroy()
{
    // The worker is stopped before the base class handles the destruction, so it does not go on
    // reporting to a window that is being taken down.
    m_page5.StopCopy();
    CPropertySheet::OnDestroy();
}

void SUwWizard::Run(const std::string& caption, CKernelData& server, int firstPage)
{
    // The sheet lives on the stack for as long as DoModal runs and keeps only a pointer to the
    // server, which must stay alive until then.
    SUwSheet sheet(caption, &server, nullptr, firstPage);
    sheet.DoModal();
}

SUwWizard& TheSoftwareUpdateWizard()
{
    static SUwWizard wizard;
    return wizard;
}
