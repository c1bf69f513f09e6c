/*
 * Runs the dialog that starts an ISDN call for one or two selected endpoints and sends the command
 * to the server. Opening loads the stored settings, lists the parties as initiators and lets
 * FillNumbers propose the other party's numbers. User input arrives through the message map;
 * handlers that affect the numbers refresh the OK button, and OnRestricted swaps the bandwidth
 * range that validation later uses. OnOK has DoDataExchange check and store the inputs, builds the
 * command from those members, and saves the settings and number histories only after a successful
 * send.
 */
#include "mainview/calls/InitiateISDNCallDlg.h"

#include "document/SelectionInfo.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/NodeCommand.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/RecordFields.h"
#include "mainview/calls/ISDNCallParties.h"
#include "mainview/calls/InitiateP2PCallDlg.h"
#include "mainview/calls/NodeStatusTabs.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"
#include "ui/SpinSteps.h"

namespace {

constexpr int32_t kMaxCallName = 64;
constexpr int32_t kMaxText = 32;
constexpr uint32_t kLoggedIn = 0x40000;
constexpr uint32_t kConnected = 0x1;
constexpr uint32_t kMulticastKnown = 0x8000;
constexpr uint32_t kMulticastOther = 0x20000;

} // namespace

// The two range entries need the number fields to have consecutive ids from IDC_NUMBER1 on. Typing
// and picking from a list send different notices, so both are routed to the same handler.
const MsgEntry<CInitiateISDNCallDlg> CInitiateISDNCallDlg::kMessageMap[7] = {
    OnNotify(BN_CLICKED, IDC_BONDING, &CInitiateISDNCallDlg::OnBonding),
    OnNotify(BN_CLICKED, IDC_RESTRICTED, &CInitiateISDNCallDlg::OnRestricted),
    OnNotify(BN_CLICKED, IDC_LOOPBACK, &CInitiateISDNCallDlg::OnLoopback),
    OnNotify(CBN_SELCHANGE, IDC_INITIATOR, &CInitiateISDNCallDlg::FillNumbers),
    OnNotify(EN_CHANGE, IDC_CALL_NAME, &CInitiateISDNCallDlg::OnCallNameChange),
    OnNotifyRange(CBN_EDITCHANGE, IDC_NUMBER1, IDC_NUMBER1 + kNumberFields - 1, &CInitiateISDNCallDlg::OnNumberChange),
    OnNotifyRange(CBN_SELCHANGE, IDC_NUMBER1, IDC_NUMBER1 + kNumberFields - 1, &CInitiateISDNCallDlg::OnNumberChange),
};

CInitiateISDNCallDlg::CInitiateISDNCallDlg(const SelectionInfo& selection, CWnd*)
    : CDialog(IDD), CP2PCall2NSV(selection.IsEmpty() ? nullptr : selection.GetItem(0).server)
{
    if (selection.GetCount() > 0)
        m_strParty1 = selection.GetItem(0).key;
    // The second party comes only from a selection of exactly two; with three or more items just
    // the first is used.
    if (selection.GetCount() == 2)
        m_strParty2 = selection.GetItem(1).key;
    m_strCallName = CurrentCallName();
    for (CHistoryCombo& combo : m_comboNumbers)
        combo.SetMaxHistory(kMaxHistory);
}

BOOL CInitiateISDNCallDlg::OnInitDialog()
{
    // The settings must be in the members before the base class call, which fills the controls
    // from them.
    LoadSettings();
    CDialog::OnInitDialog();
    m_editBandwidth.SetAllowedChars("0123456789");
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_BANDWIDTH_SPIN)) {
        spin->SetRange32(m_nMinBandwidth, m_nMaxBandwidth);
        spin->SetPos32(m_nBandwidth);
        ScaleSpinAccel(spin, Step(), GetDlgItemAs<CSpinButtonCtrl>(IDC_SPIN_REFERENCE));
    }
    if (auto* initiators = GetDlgItemAs<CComboBox>(IDC_INITIATOR)) {
        for (const std::string& party : {m_strParty1, m_strParty2})
            if (!party.empty())
                initiators->AddString(party);
        initiators->SetCurSel(0);
        initiators->EnableWindow(initiators->GetCount() > 0);
    }
    // Each field gets a history name of its own, from "Initiate ISDN Call1" to "Initiate ISDN
    // Call6", so the lists do not mix.
    for (int i = 0; i < kNumberFields; ++i)
        m_comboNumbers[size_t(i)].Init(IDC_NUMBER1 + i, this, ("Initiate ISDN Call" + std::to_string(i + 1)).c_str());
    // Comes after the initiator list is filled and selected, since FillNumbers reads both.
    // UpdateOkState follows so that the proposed numbers count towards enabling OK.
    FillNumbers();
    UpdateOkState();
    SetDlgItemText(IDC_TAB_NAME, m_strCallName);
    CheckRadioButton(IDC_DONT_SHOW, IDC_SHOW_IN_TAB, m_nShowInNSV ? IDC_SHOW_IN_TAB : IDC_DONT_SHOW);
    m_pTabCombo = GetDlgItemAs<CComboBox>(IDC_TAB_NAME);
    FillTabCombo();
    SetHelpID(kHelpId);
    return TRUE;
}

BOOL CInitiateISDNCallDlg::OnCmdMsg(int32_t id, int32_t code)
{
    return RouteMessage(*this, kMessageMap, id, code) || CDialog::OnCmdMsg(id, code);
}

void CInitiateISDNCallDlg::OnCallNameChange()
{
    SetDlgItemText(IDC_TAB_NAME, GetDlgItemText(IDC_CALL_NAME));
}

void CInitiateISDNCallDlg::OnNumberChange(int32_t)
{
    UpdateOkState();
}

// Gives entry 0 of the list whatever is selected, or an empty text when the list is missing or
// empty.
std::string CInitiateISDNCallDlg::FirstInitiator() const
{
    auto* initiators = GetDlgItemAs<CComboBox>(IDC_INITIATOR);
    std::string first;
    if (initiators && initiators->GetCount() > 0)
        initiators->GetLBText(0, first);
    return first;
}

void CInitiateISDNCallDlg::UpdateOkState()
{
    // A choice from a number's list reaches its edit part before the notice, so the edit
    // texts count in every case.
    bool any = false;
    const int fields = IsBonding() ? 1 : kNumberFields;
    for (int i = 0; i < fields && !any; ++i)
        any = !GetDlgItemText(IDC_NUMBER1 + i).empty();
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(any);
}

void CInitiateISDNCallDlg::OnBonding()
{
    const bool bonding = IsBonding();
    // Starts at 1, because the first field stays visible as the one bonding number; the labels
    // below are hidden from the first on.
    for (int i = 1; i < kNumberFields; ++i)
        if (CWnd* field = GetDlgItem(IDC_NUMBER1 + i))
            field->ShowWindow(bonding ? SW_HIDE : SW_SHOW);
    for (int i = 0; i < kNumberFields; ++i)
        if (CWnd* label = GetDlgItem(IDC_NUMBER_LABEL1 + i))
            label->ShowWindow(bonding ? SW_HIDE : SW_SHOW);
    for (int32_t id : {int32_t(IDC_LOOPBACK)})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(bonding ? SW_HIDE : SW_SHOW);
    for (int32_t id : {int32_t(IDC_BANDWIDTH_LABEL), int32_t(IDC_BANDWIDTH_SPIN), int32_t(IDC_BANDWIDTH)})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(bonding ? SW_SHOW : SW_HIDE);
    // The status group and the buttons move up by the room the numbers gave back.
    FitToContent();
    // With bonding only the first number counts.
    UpdateOkState();
}

void CInitiateISDNCallDlg::OnRestricted()
{
    auto* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_BANDWIDTH_SPIN);
    if (!spin)
        return;
    // The position the user sees: what the buddy shows, typed or spun.
    const int32_t p = GetSpinBuddyValue(spin);
    int32_t position;
    if (IsRestricted()) {
        m_nMinBandwidth = 112;
        m_nMaxBandwidth = 336;
        // Takes off 8 for each whole 64, so the ends of one range land on the ends of the other:
        // 384 becomes 384 - 6 * 8 = 336, and 128 becomes 112. Integer division ignores the rest:
        // 200 becomes 200 - 3 * 8 = 176.
        position = p - (p / 64) * 8;
    } else {
        m_nMinBandwidth = 128;
        m_nMaxBandwidth = 384;
        // The reverse adds 8 for each whole 56: 336 becomes 336 + 6 * 8 = 384, and 176 goes back
        // to 200.
        position = p + (p / 56) * 8;
    }
    // The range goes first, because a spin control clamps its position to the current range: 384
    // set under the old limit of 336 would end up as 336.
    spin->SetRange32(m_nMinBandwidth, m_nMaxBandwidth);
    spin->SetPos32(position);
    // From the untouched reference steps each time, so switching back and forth does not
    // multiply them again.
    ScaleSpinAccel(spin, Step(), GetDlgItemAs<CSpinButtonCtrl>(IDC_SPIN_REFERENCE));
}

void CInitiateISDNCallDlg::OnLoopback()
{
    const std::string endpoint = FirstInitiator();
    CISDNCallParties parties(m_pServer, endpoint);
    std::vector<std::string> own;
    // Entry 5 is read below, hence the test for six. If the numbers cannot be had, the fields keep
    // what they show.
    if (!endpoint.empty() && parties.GetNumbers(endpoint, own) && own.size() >= 6) {
        // The endpoint's own second, fourth and sixth numbers go into the first three fields; the
        // other three are emptied.
        const std::string numbers[kNumberFields] = {own[1], own[3], own[5], "", "", ""};
        for (int i = 0; i < kNumberFields; ++i)
            SetDlgItemText(IDC_NUMBER1 + i, numbers[i]);
    }
    UpdateOkState();
}

void CInitiateISDNCallDlg::FillNumbers()
{
    auto* initiators = GetDlgItemAs<CComboBox>(IDC_INITIATOR);
    if (!initiators)
        return;
    std::string current;
    if (initiators->GetCurSel() >= 0)
        initiators->GetLBText(initiators->GetCurSel(), current);
    CISDNCallParties parties(m_pServer, current);
    std::string other;
    // The numbers to dial belong to the party that is not the initiator. If the second party is
    // selected, the other one is list entry 0; with a single entry there is no other party and
    // nothing is proposed.
    if (initiators->GetCount() > 1)
        other = current != m_strParty2 ? m_strParty2 : FirstInitiator();
    std::vector<std::string> numbers;
    if (!other.empty()) {
        // Added before the minimum is read, so that the limit below covers both ends of the call.
        parties.AddParty(other, 0);
        parties.GetNumbers(other, numbers);
    }
    for (int i = 0; i < kNumberFields; ++i) {
        CWnd* field = GetDlgItem(IDC_NUMBER1 + i);
        if (!field)
            continue;
        // Only as many fields are open as the party with fewer numbers has: with 6 and 2, the
        // first two. If neither party is of an ISDN kind, the minimum is still 6 and all fields
        // open.
        const bool enabled = i < parties.GetMinNumberCount();
        field->EnableWindow(enabled);
        // Blank numbers are skipped, so a field keeps its text when the other party has nothing to
        // offer for it.
        if (enabled && size_t(i) < numbers.size() && !numbers[size_t(i)].empty())
            field->SetWindowText(numbers[size_t(i)]);
    }
}

BOOL CInitiateISDNCallDlg::CheckEndpoint(const std::string& name)
{
    if (name.empty()) {
        AfxMessageBox(IDS_TYPE_INITIATOR, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A node the server has told nothing about has no flags and no calls.
    const CNodeStatus* status = m_pServer ? m_pServer->GetNodeStatus(name) : nullptr;
    const uint32_t flags = status ? status->GetStateHigh() : 0;
    if (!(flags & kLoggedIn)) {
        AfxMessageBox(FormatResString(IDS_NOT_LOGGED_ON, {name}), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A missing status gave flags of 0 and returned above, so status is not null here. Endpoint
    // calls alone mean busy; PBX calls and the multicast flags count only with kConnected. Without
    // any calls, flags of 0x48001 are busy, while 0x68001, with kMulticastOther added, are not.
    const bool busy = !status->GetEndpointCalls().empty() ||
                      ((flags & kConnected) && (!status->GetPbxCalls().empty() ||
                                                ((flags & kMulticastKnown) && !(flags & kMulticastOther))));
    if (busy) {
        AfxMessageBox(FormatResString(IDS_BUSY, {name}), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CInitiateISDNCallDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    const bool save = pDX->m_bSaveAndValidate;
    DDX_Control(pDX, IDC_BANDWIDTH, m_editBandwidth);
    int counted = 0;
    for (int i = 0; i < kNumberFields; ++i) {
        std::string& number = m_strNumbers[size_t(i)];
        if (!DDX_Text(pDX, IDC_NUMBER1 + i, number))
            return;
        // The content checks run only when saving; when loading, the members just go out to the
        // controls.
        if (save && number.find_first_not_of(kNumberChars) != std::string::npos) {
            pDX->FailOn(IDC_NUMBER1 + i, LoadResString(IDS_INVALID_ISDN));
            return;
        }
        if (!DDV_MaxChars(pDX, number, kMaxText))
            return;
        counted += number.empty() ? 0 : 1;
    }
    if (save && counted == 0) {
        pDX->FailOn(IDC_NUMBER1); // nothing to say: OK stays off until a number is typed
        return;
    }
    DDX_Text(pDX, IDC_CALL_NAME, m_strCallName);
    DDV_MaxChars(pDX, m_strCallName, kMaxCallName);
    if (save && !pDX->Failed() && m_strCallName.empty()) {
        pDX->FailOn(IDC_CALL_NAME, LoadResString(IDS_TYPE_CALL_NAME));
        return;
    }
    if (save) {
        // Read only when saving, because OnInitDialog fills the initiator list itself.
        if (!DDX_Text(pDX, IDC_INITIATOR, m_strInitiator) || !DDV_MaxChars(pDX, m_strInitiator, kMaxText))
            return;
        if (!CheckEndpoint(m_strInitiator)) {
            pDX->FailOn(IDC_INITIATOR);
            return;
        }
    }
    // The limits are members that OnRestricted changes, so after a switch to restricted a typed
    // 384 is refused, the top then being 336.
    DDX_Text(pDX, IDC_BANDWIDTH, m_nBandwidth);
    DDV_MinMaxInt(pDX, m_nBandwidth, m_nMinBandwidth, m_nMaxBandwidth);
    // Steps are counted from the minimum and not from 0, so the minimum itself passes for every
    // step size.
    if (save && !pDX->Failed() && (m_nBandwidth - m_nMinBandwidth) % Step() != 0) {
        ShowUnitStepMessage(Step());
        pDX->FailOn(IDC_BANDWIDTH);
        return;
    }
    DDX_Text(pDX, IDC_TAB_NAME, m_strTabName);
    DDV_MaxChars(pDX, m_strTabName, int32_t(kMaxTabName));
    // The tab name is required only if the call is to be shown in a tab.
    if (save && !pDX->Failed() && m_strTabName.empty() && IsDlgButtonChecked(IDC_SHOW_IN_TAB))
        pDX->FailOn(IDC_TAB_NAME, LoadResString(IDS_TYPE_TAB_NAME));
}

void CInitiateISDNCallDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The bandwidth is multiplied by 1000 for the command, so 384 goes out as 384000.
    CISDNRCICommand command(m_strCallName, m_nBandwidth * 1000, IsBonding() ? 2 : 1, IsRestricted(), m_strNumbers);
    const uint8_t* node = m_pServer ? m_pServer->FindRecord(m_strInitiator.c_str(), tables::NodeBase::kId) : nullptr;
    // Without a node record there is no target id to address, so the dialog closes as cancelled. A
    // failed send further down leaves it open with the inputs kept, and OK can be pressed again.
    if (!node) {
        AfxMessageBox(IDS_SEND_FAILED, MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return;
    }
    const int32_t target =
        RecordField(m_pServer->GetTable(tables::NodeBase::kId), tables::NodeBase::UniqueID).Get(node);
    std::vector<uint8_t>* message = command.Build(m_pServer->GetSessionId(), target);
    CServerConnection* link = m_pServer->GetConnection();
    if (!message || !link || link->Send(*message) == -1) {
        AfxMessageBox(IDS_SEND_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    dbg_Message(DBG_RCI, 4, "ISDN call %s of %s sent\n", m_strCallName.c_str(), m_strInitiator.c_str());
    // Evaluated only after the send, so a failed call opens no tab. ShowInNodeStatus runs only if
    // the tab option is checked, and its result decides what m_nShowInNSV holds when the settings
    // are saved.
    m_nShowInNSV = IsDlgButtonChecked(IDC_SHOW_IN_TAB) && ShowInNodeStatus(FirstInitiator(), m_strParty2);
    SaveSettings();
    // Numbers enter the histories only once a call with them has been sent.
    for (int i = 0; i < kNumberFields; ++i)
        m_comboNumbers[size_t(i)].AddToHistory(m_strNumbers[size_t(i)]);
    EndDialog(IDOK);
}
