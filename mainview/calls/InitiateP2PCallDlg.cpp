/*
 * Collects two parties, an initiator, a bandwidth and a tab choice, and sends them to the server
 * as a remote call initiation. The selection and the stored settings fill the members, and the
 * data exchange moves them to the controls and back. Validation sits in that exchange, so OnOK
 * works with checked values once UpdateData(TRUE) has succeeded. Questions that can still stop the
 * call come before SendCall; what follows it only records the outcome on the tab, in the settings
 * and in the histories.
 */
#include "mainview/calls/InitiateP2PCallDlg.h"

#include "document/SelectionInfo.h"
#include "document/WorkspaceValues.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/RemoteCall.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "mainview/calls/NodeStatusTabs.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"
#include "ui/IPMaskCheck.h"
#include "ui/SpinSteps.h"

namespace {

constexpr uint32_t kSamePartiesHelp = 7;
constexpr int32_t kMaxCallName = 64;
constexpr int32_t kMaxParty = 32;

// What the server's data make of a party: its node, the address it dials, and where a
// call to it would end up (empty when the server cannot say).
struct ResolvedParty {
    std::string node;
    std::string revised;
    std::string destination;
};

// Without a server all three strings stay empty. The destination is looked up only for a party
// that has a node, and is cleared when the lookup fails so that no leftover text passes for an
// answer.
ResolvedParty Resolve(CKernelData* server, const std::string& party)
{
    ResolvedParty r;
    if (!server)
        return r;
    server->FindNodeForDialString(party, r.node, &r.revised);
    if (!r.node.empty() && !server->GetDestForCallInitiation(r.node, r.destination, false))
        r.destination.clear();
    return r;
}

// Two empty strings are equal too, so without the first test two parties unknown to the server
// would count as the same one.
bool SameWhenKnown(const std::string& a, const std::string& b)
{
    return !a.empty() && a == b;
}

} // namespace

const MsgEntry<CInitiateP2PCallDlg> CInitiateP2PCallDlg::kMessageMap[6] = {
    OnNotify(EN_CHANGE, IDC_CALL_NAME, &CInitiateP2PCallDlg::OnCallNameChange),
    OnNotify(CBN_DROPDOWN, IDC_INITIATOR, &CInitiateP2PCallDlg::FillInitiators),
    // The mirror reports no drop-down: the list follows the parties as they change instead.
    OnNotify(CBN_EDITCHANGE, IDC_PARTY1, &CInitiateP2PCallDlg::OnPartyChange),
    OnNotify(CBN_EDITCHANGE, IDC_PARTY2, &CInitiateP2PCallDlg::OnPartyChange),
    OnNotify(CBN_SELCHANGE, IDC_PARTY1, &CInitiateP2PCallDlg::OnPartyChange),
    OnNotify(CBN_SELCHANGE, IDC_PARTY2, &CInitiateP2PCallDlg::OnPartyChange),
};

// The first item's server serves both parties. A selection of three or more fills party 1 only,
// because party 2 is taken only when exactly two items are selected.
CInitiateP2PCallDlg::CInitiateP2PCallDlg(const SelectionInfo& selection, CWnd*)
    : CDialog(IDD), CP2PCall2NSV(selection.IsEmpty() ? nullptr : selection.GetItem(0).server)
{
    if (selection.GetCount() > 0)
        m_strParty1 = selection.GetItem(0).key;
    if (selection.GetCount() == 2)
        m_strParty2 = selection.GetItem(1).key;
    m_strInitiator = m_strParty1;
    m_strCallName = CurrentCallName();
    m_comboParty1.SetMaxHistory(kMaxHistory);
    m_comboParty2.SetMaxHistory(kMaxHistory);
}

void CInitiateP2PCallDlg::LoadSettings()
{
    CP2PCall2NSV::LoadSettings();
    if (m_pWorkspace)
        m_pWorkspace->ReadInt(GetSettingsKeyPrefix() + "Bandwidth", m_nBandwidth, kDefaultBandwidth);
}

void CInitiateP2PCallDlg::SaveSettings()
{
    CP2PCall2NSV::SaveSettings();
    if (m_pWorkspace)
        m_pWorkspace->WriteInt(GetSettingsKeyPrefix() + "Bandwidth", m_nBandwidth);
}

// The settings are read before the base call because that runs the first data exchange, which
// writes m_nBandwidth to its field.
BOOL CInitiateP2PCallDlg::OnInitDialog()
{
    LoadSettings();
    CDialog::OnInitDialog();
    m_comboParty1.Init(IDC_PARTY1, this, "Initiate P2P Call Part1");
    m_comboParty1.SetText(m_strParty1);
    m_comboParty2.Init(IDC_PARTY2, this, "Initiate P2P Call Part2");
    m_comboParty2.SetText(m_strParty2);
    m_editBandwidth.SetAllowedChars("0123456789");
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_BANDWIDTH_SPIN)) {
        spin->SetRange32(kMinBandwidth, kMaxBandwidth);
        spin->SetPos32(m_nBandwidth);
        ScaleSpinAccel(spin, kBandwidthStep);
    }
    SetDlgItemText(IDC_TAB_NAME, m_strCallName);
    CheckRadioButton(IDC_DONT_SHOW, IDC_SHOW_IN_TAB, m_nShowInNSV ? IDC_SHOW_IN_TAB : IDC_DONT_SHOW);
    // FillTabCombo works through this pointer, so it is set first; FillInitiators reads the party
    // combos, so it runs once they hold their text.
    m_pTabCombo = GetDlgItemAs<CComboBox>(IDC_TAB_NAME);
    FillTabCombo();
    FillInitiators();
    SetHelpID(kHelpId);
    return TRUE;
}

BOOL CInitiateP2PCallDlg::OnCmdMsg(int32_t id, int32_t code)
{
    return RouteMessage(*this, kMessageMap, id, code) || CDialog::OnCmdMsg(id, code);
}

// Overwrites the tab name at each change, even one typed or picked by hand.
void CInitiateP2PCallDlg::OnCallNameChange()
{
    SetDlgItemText(IDC_TAB_NAME, GetDlgItemText(IDC_CALL_NAME));
}

void CInitiateP2PCallDlg::OnPartyChange()
{
    FillInitiators();
}

void CInitiateP2PCallDlg::FillInitiators()
{
    auto* combo = GetDlgItemAs<CComboBox>(IDC_INITIATOR);
    if (!combo)
        return;
    // Refilling keeps what the user typed or chose.
    const std::string text = combo->GetWindowText();
    combo->ResetContent();
    for (int32_t id : {IDC_PARTY1, IDC_PARTY2}) {
        const std::string party = GetDlgItemText(id);
        if (!party.empty())
            combo->AddString(party);
    }
    // ResetContent empties a combo's edit field along with its list, hence the copy taken before
    // it.
    combo->SetWindowText(text);
}

BOOL CInitiateP2PCallDlg::CheckPartyValidity(const std::string& party)
{
    if (party.empty()) {
        AfxMessageBox(IDS_TYPE_PARTY, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    std::string node, revised;
    if (m_pServer)
        m_pServer->FindNodeForDialString(party, node, &revised);
    dbg_Message(DBG_RCI, 5, "CheckPartyValidity - Real node for party %s is %s (revised address is %s)\n",
                party.c_str(), node.c_str(), revised.c_str());
    // The call-party rule of dial mode, without its own message: 1575 below says more.
    uint32_t notDialable = 0;
    // The dial rule is tried on the revised address, the IP test on the party as typed. Without a
    // revised address a party can therefore pass only as an IP address.
    const bool dialable = (!revised.empty() && m_pServer &&
                           m_pServer->IsDialableNumber(revised, &notDialable, MaskLow(NODE_TYPES_NON_PARTY),
                                                       MaskHigh(NODE_TYPES_NON_PARTY), 0, 0, true)) ||
                          IsValidIPAddress(party, FALSE);
    if (!dialable) {
        AfxMessageBox(IDS_NOT_DIALABLE, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Without a node there is no forwarding to ask about. Past this point m_pServer is not null,
    // since only its lookup can have filled node.
    if (node.empty())
        return TRUE;
    std::string destination;
    if (m_pServer->GetDestForCallInitiation(node, destination, false) && destination != node) {
        const uint8_t* record = m_pServer->FindRecord(destination.c_str(), tables::NodeBase::kId);
        const std::string description =
            RecordField(m_pServer->GetTable(tables::NodeBase::kId), tables::NodeBase::Description).Get(record);
        const std::string question =
            FormatPercentS(LoadResString(IDS_REDIRECTED), {party, description, destination});
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
    }
    // Accepting the forwarding is not enough: the result of this second lookup decides.
    return m_pServer->GetDestForCallInitiation(node, destination, true) ? TRUE : FALSE;
}

// Runs in both directions; the checks that refuse a value apply on saving. The tests of Failed
// keep a second message from following an earlier failure, and each early return leaves the later
// fields unread.
void CInitiateP2PCallDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    const bool save = pDX->m_bSaveAndValidate;
    DDX_Control(pDX, IDC_BANDWIDTH, m_editBandwidth);
    DDX_Text(pDX, IDC_CALL_NAME, m_strCallName);
    DDV_MaxChars(pDX, m_strCallName, kMaxCallName);
    if (save && !pDX->Failed() && m_strCallName.empty()) {
        pDX->FailOn(IDC_CALL_NAME, LoadResString(IDS_TYPE_CALL_NAME));
        return;
    }
    // The check shows its own messages; a refused party keeps the focus on its combo.
    const std::pair<int32_t, std::string*> parties[] = {{IDC_PARTY1, &m_strParty1}, {IDC_PARTY2, &m_strParty2}};
    for (const auto& [id, value] : parties) {
        if (!DDX_Text(pDX, id, *value))
            return;
        if (save && !CheckPartyValidity(*value)) {
            pDX->FailOn(id);
            return;
        }
        DDV_MaxChars(pDX, *value, kMaxParty);
    }
    DDX_Text(pDX, IDC_INITIATOR, m_strInitiator);
    DDV_MaxChars(pDX, m_strInitiator, kMaxParty);
    if (save && !pDX->Failed() && m_strInitiator.empty()) {
        pDX->FailOn(IDC_INITIATOR, LoadResString(IDS_TYPE_INITIATOR));
        return;
    }
    DDX_Text(pDX, IDC_BANDWIDTH, m_nBandwidth);
    DDV_MinMaxInt(pDX, m_nBandwidth, kMinBandwidth, kMaxBandwidth);
    // Bandwidths go in whole steps of 64: 384 leaves no remainder and passes, while 400 leaves 16
    // and is refused although it lies in range.
    if (save && !pDX->Failed() && m_nBandwidth % kBandwidthStep != 0) {
        ShowUnitStepMessage(kBandwidthStep);
        pDX->FailOn(IDC_BANDWIDTH);
        return;
    }
    DDX_Check(pDX, IDC_ENCRYPTED, m_bEncrypted);
    DDX_Text(pDX, IDC_TAB_NAME, m_strTabName);
    DDV_MaxChars(pDX, m_strTabName, int32_t(kMaxTabName));
    if (save && !pDX->Failed() && m_strTabName.empty() && IsDlgButtonChecked(IDC_SHOW_IN_TAB))
        pDX->FailOn(IDC_TAB_NAME, LoadResString(IDS_TYPE_TAB_NAME));
}

BOOL CInitiateP2PCallDlg::SendCall()
{
    CRemoteCallInitiation request;
    request.SetSessionId(m_pServer ? m_pServer->GetSessionId() : 0);
    RemoteCallParties call;
    call.callName = m_strCallName;
    call.partyA = m_strParty1;
    call.partyB = m_strParty2;
    // From kbit/s to bit/s: 384 becomes 384000, and the largest value, 4096, gives 4096000, which
    // fits in 32 bits.
    call.bandwidth = m_nBandwidth * 1000;
    call.initiator = m_strInitiator;
    call.ignoreBandwidthLimits = true;
    call.conferenceDescription = m_strCallName;
    request.SetCall(call);
    request.SetEncryption(m_bEncrypted != FALSE);
    std::vector<uint8_t>* message = request.Build(true, true);
    CServerConnection* link = m_pServer ? m_pServer->GetConnection() : nullptr;
    // The message and the link are tested before they are used. A failed build, a missing
    // connection and a failed send all end in the same message.
    if (!message || !link || link->Send(*message) == -1) {
        AfxMessageBox(IDS_SEND_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    dbg_Message(DBG_RCI, 4, "Remote call %s between %s and %s sent\n", m_strCallName.c_str(), m_strParty1.c_str(),
                m_strParty2.c_str());
    return TRUE;
}

// Any return before EndDialog leaves the dialog open with the user's input, so the user can change
// it and press OK again.
void CInitiateP2PCallDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const ResolvedParty one = Resolve(m_pServer, m_strParty1);
    const ResolvedParty two = Resolve(m_pServer, m_strParty2);
    // Values the server could not resolve say nothing about the parties being the same.
    if (m_strParty1 == m_strParty2 || SameWhenKnown(one.revised, two.revised) ||
        SameWhenKnown(one.destination, two.destination)) {
        if (AfxMessageBox(LoadResString(IDS_SAME_PARTIES), MB_YESNO | MB_ICONQUESTION, kSamePartiesHelp) != IDYES)
            return;
    }
    const bool show = IsDlgButtonChecked(IDC_SHOW_IN_TAB) != 0;
    // An earlier attempt that did not go through may have left nodes here.
    m_strNode1.clear();
    m_strNode2.clear();
    if (show && !CheckPartiesCanBeWatched(m_strParty1, m_strParty2, m_strNode1, m_strNode2))
        return;
    if (!SendCall())
        return;
    // The call is already out, so a tab that cannot be filled does not keep the dialog open.
    // SaveSettings then stores whether showing the nodes succeeded, not the state of the radio
    // button.
    m_nShowInNSV = show && !(m_strNode1.empty() && m_strNode2.empty()) && ShowInNodeStatus(m_strNode1, m_strNode2);
    SaveSettings();
    m_comboParty1.AddToHistory(m_strParty1);
    m_comboParty2.AddToHistory(m_strParty2);
    EndDialog(IDOK);
}
