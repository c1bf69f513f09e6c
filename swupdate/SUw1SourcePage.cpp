/*
 * Runs the wizard page where the user picks the software to distribute, either from a package
 * description file or from a version already recorded. Both ways fill the same text members, show
 * them through UpdateData, hand the choice to the sheet's other pages and only then set m_loaded.
 * Typing in the path box or switching radios clears m_loaded, and Next then loads again before it
 * lets the user go on. m_filling marks the times when the page itself writes the controls, so that
 * those changes do not count as typing.
 */
#include "swupdate/SUwPages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "swupdate/PackageCheck.h"
#include "swupdate/SUwSheet.h"
#include "swupdate/SUxml.h"
#include "swupdate/ShareMounts.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"

namespace {

using V = tables::ApplicationVersions;
using U = tables::AppUpgrade;

// The version numbers and the node code are short words; a path is at most what the
// system opens.
constexpr size_t kWordField = 33;
constexpr size_t kPathField = 4096;

// A refusal without text shows no box; the caller still has to stop on its own.
void ShowRefusal(const SUMessage& refusal)
{
    if (!refusal.text.empty())
        AfxMessageBox(refusal.text, MB_OK | (refusal.errorIcon ? MB_ICONSTOP : MB_ICONEXCLAMATION));
}

} // namespace

// The array's size is part of its declaration too, so a new entry needs both counts raised.
const MsgEntry<SUw1SourcePage> SUw1SourcePage::kMessageMap[5] = {
    OnNotify(BN_CLICKED, IDC_NEW, &SUw1SourcePage::OnNew),
    OnNotify(BN_CLICKED, IDC_UPDATE, &SUw1SourcePage::OnUpdate),
    OnNotify(EN_CHANGE, IDC_PATH, &SUw1SourcePage::OnPathChanged),
    OnNotify(BN_CLICKED, IDC_BROWSE, &SUw1SourcePage::OnBrowse),
    OnNotify(CBN_SELCHANGE, IDC_VERSIONS, &SUw1SourcePage::OnVersionChosen),
};

SUw1SourcePage::SUw1SourcePage() : CPropertyPage(IDD)
{
    SetTitle(LoadResString(IDS_SU_CAPTION_1));
    SetHeaderTitle(LoadResString(IDS_SU_VERSIONS_TITLE));
    SetHeaderSubTitle(LoadResString(IDS_SU_VERSIONS_SUBTITLE));
}

SUwSheet& SUw1SourcePage::Sheet() const
{
    // The cast is unchecked: this page may only be used inside an SUwSheet.
    return *static_cast<SUwSheet*>(GetSheet());
}

BOOL SUw1SourcePage::OnCmdMsg(int32_t id, int32_t code)
{
    // The page's own map is tried first; the base class sees only what no entry here took.
    return RouteMessage(*this, kMessageMap, id, code) || CPropertyPage::OnCmdMsg(id, code);
}

// All nine texts travel together, so UpdateData(FALSE) overwrites every box with its member. The
// members must therefore be complete before it is called.
void SUw1SourcePage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_PATH, m_path);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_DESCRIPTION, m_description);
    DDX_Text(pDX, IDC_RPX, m_rpx);
    DDX_Text(pDX, IDC_BUILD, m_build);
    DDX_Text(pDX, IDC_APPLICATION, m_application);
    DDX_Text(pDX, IDC_NODE_TYPE, m_nodeType);
    DDX_Text(pDX, IDC_FILE, m_file);
    DDX_Text(pDX, IDC_PARAMETERS, m_parameters);
}

BOOL SUw1SourcePage::OnInitDialog()
{
    SetHelpID(kHelpId);
    // Initialising the dialog may write the path box, which must not look like an edit by the
    // user.
    m_filling = true;
    CPropertyPage::OnInitDialog();
    m_filling = false;
    for (auto [id, size] : {std::pair{IDC_PATH, kPathField},
                            {IDC_NAME, V::AppName.size},
                            {IDC_DESCRIPTION, V::Description.size},
                            {IDC_RPX, kWordField},
                            {IDC_BUILD, V::BuildNumber.size},
                            {IDC_APPLICATION, kWordField},
                            {IDC_NODE_TYPE, kWordField},
                            {IDC_FILE, V::InstallFile.size},
                            {IDC_PARAMETERS, U::Params.size}})
        LimitToField(*this, id, size);
    CheckRadioButton(IDC_NEW, IDC_UPDATE, IDC_NEW);
    auto* list = GetDlgItemAs<CComboBox>(IDC_VERSIONS);
    // The combo is filled before its count is read, since Update is offered only when there is a
    // version to choose.
    if (list)
        Sheet().FillVersionCombo(*list);
    GetDlgItem(IDC_UPDATE)->EnableWindow(list && list->GetCount() > 0);
    GetDlgItem(IDC_VERSIONS)->EnableWindow(FALSE);
    return TRUE;
}

BOOL SUw1SourcePage::OnSetActive()
{
    // Next alone is enabled: there is no page to go back to.
    GetSheet()->SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

bool SUw1SourcePage::IsNewChosen() const
{
    // With neither radio checked the answer is New, so Validate then asks for a package.
    return GetCheckedRadioButton(IDC_NEW, IDC_UPDATE) != IDC_UPDATE;
}

// Clears the loaded texts in both members and controls, along with what is known of the source
// file. The path box is not among the controls emptied, so what the user typed stays visible.
void SUw1SourcePage::EmptyTexts(bool keepPath)
{
    for (std::string* text :
         {&m_name, &m_description, &m_rpx, &m_build, &m_application, &m_nodeType, &m_file, &m_parameters})
        text->clear();
    m_fullInstallPath.clear();
    m_sourceFromKernel = m_sourceOnShare = m_sourceConfirmed = false;
    if (!keepPath)
        m_path.clear();
    m_filling = true;
    for (int32_t id :
         {IDC_NAME, IDC_DESCRIPTION, IDC_RPX, IDC_BUILD, IDC_APPLICATION, IDC_NODE_TYPE, IDC_FILE, IDC_PARAMETERS})
        SetDlgItemText(id, "");
    m_filling = false;
}

void SUw1SourcePage::OnNew()
{
    // The two radios are apart in the dialog (the path between them): each unchecks the other.
    CheckRadioButton(IDC_NEW, IDC_UPDATE, IDC_NEW);
    m_loaded = false;
    const auto* list = GetDlgItemAs<CComboBox>(IDC_VERSIONS);
    GetDlgItem(IDC_UPDATE)->EnableWindow(list && list->GetCount() > 0);
    GetDlgItem(IDC_VERSIONS)->EnableWindow(FALSE);
    GetDlgItem(IDC_PATH)->EnableWindow(TRUE);
    GetDlgItem(IDC_BROWSE)->EnableWindow(TRUE);
    EmptyTexts(true);
}

void SUw1SourcePage::OnUpdate()
{
    CheckRadioButton(IDC_NEW, IDC_UPDATE, IDC_UPDATE);
    m_loaded = false;
    const auto* list = GetDlgItemAs<CComboBox>(IDC_VERSIONS);
    // Without any recorded version the choice falls back to New. OnNew restores the radios and the
    // path controls first, and Update is then disabled.
    if (!list || list->GetCount() == 0) {
        OnNew();
        GetDlgItem(IDC_UPDATE)->EnableWindow(FALSE);
        return;
    }
    GetDlgItem(IDC_VERSIONS)->EnableWindow(TRUE);
    GetDlgItem(IDC_PATH)->EnableWindow(FALSE);
    GetDlgItem(IDC_BROWSE)->EnableWindow(FALSE);
    // Emptied before the selection, so that if no version can be selected, the texts of an earlier
    // package do not remain beside the Update choice.
    EmptyTexts(true);
    SelectExistingVersion();
}

void SUw1SourcePage::OnPathChanged()
{
    // An edited path no longer matches the loaded texts, so Next has to read the package again.
    if (!m_filling)
        m_loaded = false;
}

void SUw1SourcePage::OnBrowse()
{
    std::string path;
    if (SUwSheet::ChoosePackage(path))
        LoadPackage(path);
}

void SUw1SourcePage::OnVersionChosen()
{
    SelectExistingVersion();
}

uint64_t SUw1SourcePage::GetNodeTypeMask() const
{
    return NodeTypeMaskFromCode(m_nodeType);
}

// Reads a package description and makes it the page's current choice. The checks and the question
// come before any member changes, so a refusal or a No leaves the page's texts and m_loaded as
// they were.
bool SUw1SourcePage::LoadPackage(const std::string& path)
{
    SUxml xml(path);
    SUMessage refusal;
    if (!AcceptPackage(xml, refusal)) {
        ShowRefusal(refusal);
        return false;
    }
    SUwWriter& writer = Sheet().Writer();
    bool existing = false;
    // The package is looked up by application version, RPX version and node types together. Result
    // 1 means such a version is recorded and the user must agree to go on, 2 goes on as a new one,
    // and anything else is reported as a database error.
    switch (writer.FindVersion(PackageNumber(xml.GetVersionApp()), PackageNumber(xml.GetVersionRPX()),
                               NodeTypeMaskFromCode(xml.GetAppNode()))) {
    case 1:
        if (AfxMessageBox(IDS_SU_VERSION_EXISTS, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        existing = true;
        break;
    case 2: break;
    default: AfxMessageBox(IDS_SU_DATABASE_ERROR, MB_OK | MB_ICONSTOP); return false;
    }
    m_path = path;
    // Each text as the version record keeps it; the name the file is read by stays whole.
    m_name = FieldText(xml.GetAppName(), V::AppName.size);
    m_description = FieldText(xml.GetAppDesc(), V::Description.size);
    m_nodeType = FieldText(xml.GetAppNode(), kWordField);
    m_rpx = FieldText(xml.GetVersionRPX(), kWordField);
    m_application = FieldText(xml.GetVersionApp(), kWordField);
    m_build = FieldText(xml.GetVersionBuild(), V::BuildNumber.size);
    m_file = xml.GetInstallFile();
    m_parameters = FieldText(xml.GetInstallDefault(), U::Params.size);
    m_sourceFromKernel = m_sourceOnShare = m_sourceConfirmed = false;
    // The description's own folder, in its own letter case: the file is opened there.
    if (!InstallFilePath(path, m_file, m_fullInstallPath))
        m_fullInstallPath.clear();
    // Shortened only now, because InstallFilePath above needs the name as the package gives it.
    m_file = NameOfPath(m_file);
    m_filling = true;
    UpdateData(FALSE);
    m_filling = false;
    Sheet().LoadVersionIntoPages(existing);
    Sheet().LoadTemplateDefaults(true, existing);
    // Set last, after the sheet's other pages have been filled from this choice.
    m_loaded = true;
    return true;
}

// Makes the version selected in the combo the current choice, reading its texts from the version
// record. It returns false with m_loaded still clear when nothing is selected, the record is not
// found or its install file is refused.
bool SUw1SourcePage::SelectExistingVersion()
{
    m_loaded = false;
    const auto* list = GetDlgItemAs<CComboBox>(IDC_VERSIONS);
    const int32_t at = list ? list->GetCurSel() : -1;
    if (at < 0)
        return false;
    SUwSheet& sheet = Sheet();
    // Each combo entry carries its version's id as item data, so the record is found by id and not
    // by list position.
    const uint8_t* row = sheet.Writer().SelectVersionById(int32_t(list->GetItemData(at)));
    if (!row)
        return false;
    const CBaseData* t = sheet.GetServer()->GetTable(V::kId);
    auto text = [&](const auto& field) { return std::string(RecordField(t, field).View(row)); };
    const uint64_t appId = uint64_t(RecordField(t, V::AppID).Get(row));
    m_name = text(V::AppName);
    m_description = text(V::Description);
    m_build = text(V::BuildNumber);
    // The 64-bit AppID is passed as two halves, low first: 0x0000000200000001 gives 1 and 2.
    m_nodeType = NodeTypeCodeFromMask(uint32_t(appId), uint32_t(appId >> 32));
    m_rpx = std::to_string(RecordField(t, V::RPXVer).Get(row));
    m_application = std::to_string(RecordField(t, V::AppVer).Get(row));
    std::vector<uint8_t> upgrade;
    // A version without a template upgrade record ends up with empty parameters, not those of the
    // previous selection.
    m_parameters.clear();
    if (FindTemplateUpgrade(sheet.GetServer(), upgrade, appId))
        m_parameters = std::string(RecordField(sheet.GetServer()->GetTable(U::kId), U::Params).View(upgrade.data()));
    m_fullInstallPath = text(V::InstallFile);
    m_file = NameOfPath(m_fullInstallPath);
    m_sourceFromKernel = true;
    // Only a version not marked as FTP can count as lying on a mounted share.
    m_sourceOnShare = !RecordField(t, V::IsFTP).Get(row) && IsOnMountedShare(FolderOfPath(m_fullInstallPath));
    m_sourceConfirmed = false;
    m_filling = true;
    UpdateData(FALSE);
    m_filling = false;
    // The install file is checked through its local path, so FTP versions skip this. The texts are
    // already on display when a file is refused, but m_loaded stays false and Next repeats the
    // selection and the check.
    if (!RecordField(t, V::IsFTP).Get(row)) {
        SUMessage refusal;
        const std::string local = LocalPathOf(m_fullInstallPath);
        if (!CheckInstallFile(local, FolderOfPath(local), refusal)) {
            ShowRefusal(refusal);
            return false;
        }
    }
    sheet.LoadVersionIntoPages(true);
    sheet.LoadTemplateDefaults(false, true);
    m_loaded = true;
    return true;
}

// Decides whether the wizard may leave the page. A choice that is already loaded is not read
// again, but the question about a newer version is asked on every pass.
bool SUw1SourcePage::Validate()
{
    if (!m_loaded) {
        if (IsNewChosen()) {
            if (m_path.empty()) {
                AfxMessageBox(IDS_SU_SELECT_PACKAGE, MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
            if (!LoadPackage(m_path)) {
                // A package that was refused or declined leaves no texts of an earlier one behind,
                // while its path is kept for the user to correct.
                const std::string path = m_path;
                EmptyTexts(true);
                m_path = path;
                return false;
            }
        } else if (!SelectExistingVersion()) {
            return false;
        }
    }
    if (!Sheet().Writer().IsLatestVersion(PackageNumber(m_application), PackageNumber(m_rpx), GetNodeTypeMask()) &&
        AfxMessageBox(IDS_SU_NOT_LATEST, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    return true;
}

int32_t SUw1SourcePage::OnWizardNext()
{
    // In a wizard page 0 moves on to the next page and -1 stays on this one.
    return Validate() ? 0 : -1;
}
