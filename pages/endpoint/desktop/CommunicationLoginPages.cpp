#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/ChangeCopies.h"
#include "pages/endpoint/base/EndpointValueLists.h"
#include "pages/endpoint/desktop/NetworkPages.h"
#include "pages/endpoint/desktop/NetworkPagesIds.h"
#include "res/StringTable.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/AdminMessageBox.h"

namespace {

using L = CommunicationLoginPageIds;
using M = CommunicationMVIPPageIds;
using TH = tables::TARNHWGeneral;
using ISDN = tables::RPXHWISDNGeneral;

// The password reaches the record, and the kernel, only scrambled; the edits hold the
// typed text alone.
const binding::Binding kLoginBindings[] = {
    binding::Check(L::IDC_AUTO_LOGIN, TH::AutoLogin).Touched(CCommunicationLoginPage::T_AUTO_LOGIN),
    binding::Password(L::IDC_NEW_PASSWORD, L::IDC_CONFIRM_PASSWORD, tables::TARN::Password)
        .Touched(CCommunicationLoginPage::T_PASSWORD),
};

constexpr int32_t kAutoLoginVersion = 50000;

} // namespace

// ---------------------------------------------------------------- login

const PageClass CCommunicationLoginPage::kClass = MakePageClass<CCommunicationLoginPage>("CCommunicationLoginPage");
const PageRegistration registeredLogin(CCommunicationLoginPage::kClass);

CCommunicationLoginPage::CCommunicationLoginPage() : CBaseDesktopPage(L::IDD, L::kHelpId, kLoginBindings)
{
}

BOOL CCommunicationLoginPage::OnInitDialog()
{
    RememberControlPositions();
    return CNodePropertyPage::OnInitDialog();
}

void CCommunicationLoginPage::OnLoad()
{
    int32_t lowest = 0, highest = 0;
    GetSelectionVersionRange(&lowest, &highest);
    ShowControlGroup(L::IDC_AUTO_LOGIN, L::IDC_PASSWORD_GROUP, lowest >= kAutoLoginVersion, &m_autoLoginGroup);
    SelectionInfo selection = m_pSheet ? m_pSheet->GetSelection() : SelectionInfo{};
    selection.UpdateMasks(false, true);
    const uint64_t categories = selection.GetCategoryMask();
    if (categories == MakeMask(0x200, 0))
        SetHelpID(L::kHelpId);
    else if (categories == MakeMask(0x1000, 0))
        SetHelpID(L::kHelpKivo);
    else if (categories == MakeMask(0x2000, 0))
        SetHelpID(L::kHelpCorsa);
    else if (categories == MakeMask(0, 0x80000))
        SetHelpID(L::kHelpKivoHd);
}

bool CCommunicationLoginPage::AutoLoginRuleHolds()
{
    std::vector<uint8_t*> machines;
    GetDeviceRecords(machines, TH::kId);
    CKernelData* server = GetKernelData(0);
    if (machines.empty() || !IsEditable() || !server)
        return false;
    for (const std::string& key : GetSelectionKeys()) {
        const CNodeStatus* status = server->GetNodeStatus(key);
        if (!status || !(status->GetStateHigh() & kLoggedIn))
            return false;
    }
    return true;
}

void CCommunicationLoginPage::ApplyControlKinds()
{
    CBaseDesktopPage::ApplyControlKinds();
    std::vector<uint8_t*> machines;
    GetDeviceRecords(machines, TH::kId);
    const bool withTemplate = m_pSheet && (m_pSheet->GetSelection().GetKindMask() & NODE_KIND_TEMPLATE) != 0;
    if (machines.empty() || withTemplate)
        EnableAll(FALSE);
    else if (!AutoLoginRuleHolds())
        EnableControl(L::IDC_AUTO_LOGIN, FALSE);
}

void CCommunicationLoginPage::OnKernelUpdate(const DocHint& hint)
{
    CBaseDesktopPage::OnKernelUpdate(hint);
    if (m_bInvalid || hint.code != HINT_NODE_STATUS || !m_pSheet || !m_pSheet->IsSelectedServer(hint.server))
        return;
    std::vector<uint8_t*> machines;
    GetDeviceRecords(machines, TH::kId);
    const bool withTemplate = (m_pSheet->GetSelection().GetKindMask() & NODE_KIND_TEMPLATE) != 0;
    if (!machines.empty() && !withTemplate)
        EnableControl(L::IDC_AUTO_LOGIN, AutoLoginRuleHolds());
}

BOOL CCommunicationLoginPage::ConfirmApply()
{
    // A unit that logs in by itself would fail with the old password: ask first. Blank
    // fields change no password, so they ask nothing.
    auto* box = GetDlgItemAs<CButton>(L::IDC_AUTO_LOGIN);
    const bool autoLogin = box && box->GetCheck() != BST_UNCHECKED;
    if (!(m_nModifiedGroups & T_PASSWORD) || !autoLogin || GetDlgItemText(L::IDC_NEW_PASSWORD).empty())
        return TRUE;
    return AdminMessageBox(IDS_AUTO_LOGIN_PASSWORD_CHANGE, MB_OKCANCEL) == IDOK;
}

// ---------------------------------------------------------------- connection

const PageClass CCommunicationMVIPPage::kClass = MakePageClass<CCommunicationMVIPPage>("CCommunicationMVIPPage");
const PageRegistration registeredMVIP(CCommunicationMVIPPage::kClass);

CCommunicationMVIPPage::CCommunicationMVIPPage() : CBaseDesktopPage(M::IDD, M::kHelpId)
{
}

BOOL CCommunicationMVIPPage::IsApplicable(const SelectionInfo* selection)
{
    if (!CBaseDesktopPage::IsApplicable(selection) || !selection)
        return FALSE;
    CKernelData* server = selection->IsEmpty() ? nullptr : selection->GetItem(0).server;
    const CBaseData* boards = server ? server->GetTable(tables::RPXHWGeneral::kId) : nullptr;
    if (!boards)
        return FALSE;
    for (const SelectionInfo::Item& item : selection->GetItems()) {
        const uint8_t* board = server->FindHardwareRecord(item.key.c_str(), tables::RPXHWGeneral::kId);
        int64_t type = 0;
        if (!board || !CBindingEngine::ReadInt(*boards, board, tables::RPXHWGeneral::BoardType, type) ||
            !IsMultipleIntrasApplicable(int32_t(type)))
            return FALSE;
    }
    return TRUE;
}

void CCommunicationMVIPPage::OnLoad()
{
    WatchDeviceTable(ISDN::kId);
    auto* list = GetDlgItemAs<CListBox>(M::IDC_INTERFACE);
    if (!list)
        return;
    if (list->GetCount() == 0) {
        list->SetItemData(list->AddString(LoadResString(IDS_NONE)), kNoInterface);
        list->SetItemData(list->AddString(LoadResString(IDS_ON_BOARD_ISDN)), kOnBoardIsdn);
    }
    std::vector<uint8_t*> lines;
    GetDeviceRecords(lines, ISDN::kId);
    const int32_t enabled = MergedInt(*this, lines, ISDN::ISDNEnabled);
    // One value selects its entry; a mixed one, or none, the "N/A" entry.
    SelectListItemByData(list, enabled == 1 ? kOnBoardIsdn : enabled >= 0 ? kNoInterface : MERGE_MIXED);
    m_selected = list->GetCurSel();
    EnableControl(M::IDC_INTERFACE, !lines.empty());
}

BOOL CCommunicationMVIPPage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading() || id != M::IDC_INTERFACE || code != LBN_SELCHANGE)
        return FALSE;
    auto* list = GetDlgItemAs<CListBox>(M::IDC_INTERFACE);
    const int32_t now = list ? list->GetCurSel() : -1;
    const int64_t data = now >= 0 ? int64_t(list->GetItemData(now)) : MERGE_MIXED;
    if (now != m_selected && data != MERGE_MIXED) {
        // The choice replaces a mixed value: its "N/A" entry goes.
        SelectListItemByData(list, int32_t(data));
        m_selected = list->GetCurSel();
        Touch(T_INTERFACE);
    }
    return TRUE;
}

void CCommunicationMVIPPage::OnOK()
{
    CBaseDesktopPage::OnOK();
    auto* list = GetDlgItemAs<CListBox>(M::IDC_INTERFACE);
    if (!m_pSheet || !list || !(m_nModifiedGroups & T_INTERFACE) || list->GetCurSel() < 0)
        return;
    const int64_t data = int64_t(list->GetItemData(list->GetCurSel()));
    if (data == MERGE_MIXED)
        return;
    std::vector<uint8_t*> lines;
    GetDeviceRecords(lines, ISDN::kId);
    WriteCopies(*this, m_pSheet->GetUpdates(), ISDN::kId, lines, [&](CBaseData& table, uint8_t* copy) {
        return SetIntWhereDiffers(table, copy, ISDN::ISDNEnabled, data == kOnBoardIsdn ? 1 : 0);
    });
}
