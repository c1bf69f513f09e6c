/*
 * Shows and edits how the console connects to the selected servers: address, port, user,
 * keep-alive, acknowledge timeout and automatic connection. LoadData fills the controls through
 * the Show methods, which merge the values of all the servers, and OnKernelUpdate calls some of
 * them again when a server's state changes. OnPageNotify records the user's edits as bits in
 * m_nModifiedGroups, DoDataExchange checks the touched fields, and OnOK writes to each server what
 * differs. The Show methods run inside a LoadingScope, so that filling a control is not taken for
 * an edit.
 */
#include "pages/system/KernelDataPage.h"

#include "document/AdminDoc.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/RegisterMsg.h"
#include "res/StringTable.h"
#include "res/dialogs/KernelDataPageIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/DataExchange.h"

#include <algorithm>
#include <functional>

namespace {

using Ids = KernelDataPageIds;

constexpr const char* kRecentSection = "MRU Management Servers";
constexpr uint32_t kMaxUserName = 32;
// The address and the keep-alive box have no bit: OnOK compares them with the servers' values
// directly.
enum : uint32_t { TOUCH_USER = 0x01, TOUCH_KEEP_ALIVE = 0x02, TOUCH_ACK = 0x04, TOUCH_AUTO = 0x08, TOUCH_PORT = 0x10 };

bool IsConnected(const CKernelData* s)
{
    return s->GetConnection() && s->GetConnection()->IsConnected();
}

bool IsTrying(const CKernelData* s)
{
    // Trying means that a connection object exists but reports itself disconnected. A server
    // without a connection object is neither connected nor trying.
    return s->GetConnection() && s->GetConnection()->IsDisconnected();
}

// The text every server gives, or empty when they differ.
std::string Common(const std::vector<CKernelData*>& servers, const std::function<std::string(CKernelData*)>& text)
{
    // Empty is ambiguous: no servers, differing texts, or a text that is empty for each of them.
    std::string common;
    for (size_t i = 0; i < servers.size(); ++i) {
        const std::string t = text(servers[i]);
        if (i == 0)
            common = t;
        else if (t != common)
            return std::string();
    }
    return common;
}

// -3 when none, -4 when they differ, else the common value.
int32_t Merged(const std::vector<CKernelData*>& servers, const std::function<int32_t(CKernelData*)>& value)
{
    // Both markers are negative, so a caller can test for below 0 where unset and mixed are
    // treated alike.
    int32_t merged = MERGE_UNSET;
    for (CKernelData* s : servers)
        MergeIntValue(&merged, value(s));
    return merged;
}

std::string LoginStatusText(CKernelData* s)
{
    // The connection is tested first, so an old login result does not show for a server that is no
    // longer connected.
    if (!IsConnected(s))
        return LoadResString(IDS_NOT_CONNECTED);
    if (s->IsLoggingIn())
        return LoadResString(IDS_STATE_LOGGING_IN);
    switch (s->GetLastLoginResult()) {
    case 1: return LoadResString(IDS_LOGGED_IN);
    case 2: return LoadResString(IDS_VERSION_REFUSED);
    case 7: return LoadResString(IDS_WRITER_LOGGED_IN);
    case 9:
    case 10: return LoadResString(IDS_STATE_AUTHENTICATING);
    // These two results leave the field blank, which looks the same as servers that differ.
    case 3:
    case 4: return std::string();
    default: return LoadResString(IDS_UNKNOWN);
    }
}

std::string AccessLevelText(CKernelData* s)
{
    if (s->IsLoggingIn() || s->GetLastLoginResult() != 1)
        return std::string();
    const uint8_t level = s->GetAdminLevel();
    // Needs the three level strings to have consecutive ids: level 2 loads IDS_LEVEL_MONITOR + 1.
    // Level 0 or anything above 3 reads as unknown.
    return LoadResString(level >= 1 && level <= 3 ? IDS_LEVEL_MONITOR + level - 1 : IDS_UNKNOWN);
}

} // namespace

const PageClass CKernelDataPage::kClass = MakePageClass<CKernelDataPage>("CKernelDataPage");
const PageRegistration registered(CKernelDataPage::kClass);

CKernelDataPage::CKernelDataPage() : CItemPropertyPage(Ids::IDD, Ids::kHelpId) {}

std::vector<CKernelData*> CKernelDataPage::Servers() const
{
    std::vector<CKernelData*> servers;
    if (!m_pSheet)
        return servers;
    // Several selected items may belong to one server; it is listed once, at its first place, and
    // items without a server are skipped. The list can be empty, so callers check before they use
    // front().
    for (const SelectionInfo::Item& item : m_pSheet->GetSelection().GetItems())
        if (item.server && std::find(servers.begin(), servers.end(), item.server) == servers.end())
            servers.push_back(item.server);
    return servers;
}

bool CKernelDataPage::IsSingle() const
{
    // False without a sheet, so code behind this test may use m_pSheet directly.
    return m_pSheet && !m_pSheet->IsMulti();
}

BOOL CKernelDataPage::OnInitDialog()
{
    m_keepAliveEdit.SetAllowedChars("0123456789");
    m_ackEdit.SetAllowedChars("0123456789");
    m_portEdit.SetAllowedChars("0123456789");
    m_userEdit.SetExcludedChars("'");
    CItemPropertyPage::OnInitDialog();
    // Needs the edit control's window, so it follows the base initialisation.
    m_userEdit.LimitText(kMaxUserName);
    ShowAdvanced(false);
    return TRUE;
}

void CKernelDataPage::ShowAdvanced(bool show)
{
    for (int32_t id : Ids::kAdvanced)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// ---------------------------------------------------------------- showing

void CKernelDataPage::ShowAddress()
{
    // Done once; if Init fails, the next refresh tries again.
    if (!m_addressReady)
        m_addressReady = m_address.Init(Ids::IDC_ADDRESS, this, TRUE, kRecentSection) != FALSE;
    const std::vector<CKernelData*> servers = Servers();
    std::string address = Common(servers, [](CKernelData* s) { return s->GetAddress(); });
    if (address.empty() && !servers.empty())
        address = "0.0.0.0";
    m_address.SetWindowText(address);
    bool idle = true;
    for (CKernelData* s : servers)
        idle = idle && !IsConnected(s) && !IsTrying(s);
    // DoDataExchange and OnOK look at this enabled state, so an address that cannot be edited is
    // neither checked nor written.
    EnableControl(&m_address, idle && IsSingle());
}

void CKernelDataPage::ShowConnectionState()
{
    SetDlgItemText(Ids::IDC_STATE, Common(Servers(), [](CKernelData* s) {
                       return LoadResString(IsConnected(s) ? IDS_CONNECTED : IsTrying(s) ? IDS_STATE_TRYING : IDS_NOT_TRYING);
                   }));
}

void CKernelDataPage::ShowUser()
{
    const std::vector<CKernelData*> servers = Servers();
    m_userEdit.SetWindowText(Common(servers, [](CKernelData* s) { return s->GetUserName(); }));
    // One connected server, or any two servers with the same address, locks the name for the whole
    // selection. Each pair is compared once, since j starts after i.
    bool locked = false;
    for (size_t i = 0; i < servers.size(); ++i) {
        locked = locked || IsConnected(servers[i]);
        for (size_t j = i + 1; j < servers.size(); ++j)
            locked = locked || servers[i]->GetAddress() == servers[j]->GetAddress();
    }
    EnableControl(&m_userEdit, !locked);
    // The box now holds the servers' name again, so whatever was typed is gone and its bit must go
    // too.
    m_nModifiedGroups &= ~TOUCH_USER;
}

void CKernelDataPage::ShowLoginStatus()
{
    SetDlgItemText(Ids::IDC_LOGIN_STATUS, Common(Servers(), LoginStatusText));
}

void CKernelDataPage::ShowAccessLevel()
{
    SetDlgItemText(Ids::IDC_ACCESS_LEVEL, Common(Servers(), AccessLevelText));
}

void CKernelDataPage::ShowKeepAlive()
{
    const std::vector<CKernelData*> servers = Servers();
    const int32_t send = Merged(servers, [](CKernelData* s) { return int32_t(s->GetConnectionSettings().sendKeepAlive); });
    auto* box = GetDlgItemAs<CButton>(Ids::IDC_KEEP_ALIVE_BOX);
    ShowCheck(box, send == MERGE_UNSET ? 0 : send);
    const int32_t interval =
        Merged(servers, [](CKernelData* s) { return int32_t(s->GetConnectionSettings().keepAliveInterval); });
    // The range reaches down to 0 only while the position is set, because a spin control forces a
    // position into its range. Intervals of 30 and 60 merge to -4 and show as 0, where a lower
    // limit of 1 would show a believable 1.
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(Ids::IDC_KEEP_ALIVE_SPIN)) {
        spin->SetRange32(0, 3600);
        spin->SetPos32(interval < 0 ? 0 : interval);
        spin->SetRange32(1, 3600);
    }
    // An indeterminate box counts as on, so the interval can still be edited when only some of the
    // servers send keep-alives.
    const bool on = box && box->GetCheck() != BST_UNCHECKED;
    EnableControl(&m_keepAliveEdit, on);
    EnableControl(Ids::IDC_KEEP_ALIVE_SPIN, on);
    m_nModifiedGroups &= ~TOUCH_KEEP_ALIVE;
}

void CKernelDataPage::ShowAckTimeout()
{
    const int32_t ack = Merged(Servers(), [](CKernelData* s) { return int32_t(s->GetConnectionSettings().ackTimeout); });
    // Widened for 0 in the same way as the keep-alive range.
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(Ids::IDC_ACK_SPIN)) {
        spin->SetRange32(0, 600);
        spin->SetPos32(ack < 0 ? 0 : ack);
        spin->SetRange32(1, 600);
    }
    m_nModifiedGroups &= ~TOUCH_ACK;
}

void CKernelDataPage::ShowPort()
{
    const std::vector<CKernelData*> servers = Servers();
    const int32_t port = Merged(servers, [](CKernelData* s) { return int32_t(s->GetConnectionSettings().port); });
    // Mixed ports show as "-1", which the range check in DoDataExchange would refuse; it passes
    // because an untouched port is not checked.
    m_portEdit.SetWindowText(port == MERGE_MIXED ? "-1" : port == MERGE_UNSET ? "" : std::to_string(port));
    bool idle = true;
    for (CKernelData* s : servers)
        idle = idle && !IsConnected(s) && !IsTrying(s);
    // Unlike the address, a port can be set for several servers at once, as long as none is
    // connected or trying.
    EnableControl(&m_portEdit, idle);
    m_nModifiedGroups &= ~TOUCH_PORT;
}

void CKernelDataPage::LoadData()
{
    CItemPropertyPage::LoadData();
    LoadingScope loading(*this);
    ShowAddress();
    ShowConnectionState();
    ShowUser();
    ShowAccessLevel();
    ShowLoginStatus();
    ShowKeepAlive();
    ShowAckTimeout();
    // Reduced to 0 or 1 first, so that different nonzero values do not merge to mixed.
    const int32_t autoConnect = Merged(Servers(), [](CKernelData* s) { return int32_t(s->GetAutoConnect() != 0); });
    ShowCheck(GetDlgItemAs<CButton>(Ids::IDC_AUTO_CONNECT), autoConnect == MERGE_UNSET ? 0 : autoConnect);
    ShowPort();
    // Also clears TOUCH_AUTO, which no Show method resets.
    m_nModifiedGroups = 0;
    SetModified(FALSE);
}

void CKernelDataPage::OnKernelUpdate(const DocHint& hint)
{
    // Console-side settings: no rights re-check, no invalidation.
    if (!m_pSheet || !m_pSheet->IsSelectedServer(hint.server) || !IsCreated())
        return;
    LoadingScope loading(*this);
    switch (hint.code) {
    case HINT_CONNECTED:
    case HINT_DISCONNECTED:
        // Address, user and port are enabled according to the connection, so they are shown again
        // here, and unsaved edits in them are lost. The keep-alive and acknowledge fields do not
        // depend on it and keep theirs.
        ShowAddress();
        ShowConnectionState();
        ShowUser();
        ShowLoginStatus();
        ShowAccessLevel();
        ShowPort();
        break;
    case HINT_LOGIN_RESULT:
        ShowLoginStatus();
        ShowAccessLevel();
        break;
    case HINT_DB_APPLIED:
        if (hint.server->GetLoginAdminRecord())
            ShowAccessLevel();
        break;
    case HINT_DATA_CHANGED:
        ShowUser();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- the user's changes

BOOL CKernelDataPage::OnPageNotify(int32_t id, int32_t code)
{
    // The Show methods raise the same notifications as the user does; without this test a refresh
    // would set the touched bits.
    if (IsLoading())
        return FALSE;
    const bool change = code == EN_CHANGE;
    switch (id) {
    case Ids::IDC_ADDRESS:
        // Typing marks the page at once, while picking from the list does so only when the address
        // differs from the server's present one.
        if (code == CBN_EDITCHANGE) {
            SetModified(TRUE);
        } else if ((code == CBN_SELCHANGE || code == CBN_SELENDOK) && IsSingle()) {
            const std::string chosen = m_address.GetItemText(m_address.GetCurSel());
            if (!Servers().empty() && chosen != Servers().front()->GetAddress())
                SetModified(TRUE);
        }
        return TRUE;
    case Ids::IDC_USER:
        if (change)
            Touch(TOUCH_USER);
        return TRUE;
    case Ids::IDC_KEEP_ALIVE:
    case Ids::IDC_KEEP_ALIVE_SPIN:
        if (change || code == UDN_DELTAPOS)
            Touch(TOUCH_KEEP_ALIVE);
        return TRUE;
    case Ids::IDC_ACK:
    case Ids::IDC_ACK_SPIN:
        if (change || code == UDN_DELTAPOS)
            Touch(TOUCH_ACK);
        return TRUE;
    case Ids::IDC_PORT:
        if (change)
            Touch(TOUCH_PORT);
        return TRUE;
    case Ids::IDC_AUTO_CONNECT:
        GetCheck(GetDlgItemAs<CButton>(id));
        Touch(TOUCH_AUTO);
        return TRUE;
    case Ids::IDC_KEEP_ALIVE_BOX: {
        auto* box = GetDlgItemAs<CButton>(id);
        GetCheck(box);
        // The interval's edit box and spin follow the box. A click sets no touched bit, since OnOK
        // decides from the box's state.
        EnableByCheck(&m_keepAliveEdit, box, GetDlgItem(Ids::IDC_KEEP_ALIVE_SPIN));
        SetModified(TRUE);
        return TRUE;
    }
    case Ids::IDC_ADVANCED:
        // Only shows or hides controls, so the page is not marked as modified.
        ShowAdvanced(IsDlgButtonChecked(id) == BST_CHECKED);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---------------------------------------------------------------- checks and write-back

void CKernelDataPage::DoDataExchange(CDataExchange* pDX)
{
    CItemPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, Ids::IDC_KEEP_ALIVE, m_keepAliveEdit);
    DDX_Control(pDX, Ids::IDC_ACK, m_ackEdit);
    DDX_Control(pDX, Ids::IDC_USER, m_userEdit);
    DDX_Control(pDX, Ids::IDC_PORT, m_portEdit);
    // The controls are attached in both directions; the checks below run only when saving.
    if (!pDX->m_bSaveAndValidate)
        return;
    const std::vector<CKernelData*> servers = Servers();
    if (IsSingle() && m_address.IsWindowEnabled() && !servers.empty()) {
        std::string address;
        if (!m_address.GetText(address)) {
            pDX->FailOn(Ids::IDC_ADDRESS, LoadResString(IDS_INVALID_ADDRESS));
            return;
        }
        CAdminDoc* doc = m_pSheet->GetDocument();
        // An unchanged address is not looked up, because the search would find this very server
        // and refuse it.
        if (address != servers.front()->GetAddress() && doc && doc->FindKernelDataByAddress(address)) {
            pDX->FailOn(Ids::IDC_ADDRESS, LoadResString(IDS_ALREADY_CONNECTED));
            return;
        }
    }
    // A mixed port ("-1") is left alone unless the user typed one.
    if (m_nModifiedGroups & TOUCH_PORT) {
        uint32_t port = 0;
        if (!DDX_Text(pDX, Ids::IDC_PORT, port) || !DDV_MinMaxDWord(pDX, port, 1, 65535))
            return;
    }
    // Differing names show as an empty box, so empty is an error only after the user has edited
    // it.
    if ((m_nModifiedGroups & TOUCH_USER) && m_userEdit.GetWindowText().empty()) {
        pDX->FailOn(Ids::IDC_USER, LoadResString(IDS_TYPE_USER_NAME));
        return;
    }
    int32_t seconds = 0;
    // Checked only when touched: an unset or mixed interval shows as 0, below the lower limit, and
    // would otherwise block every save.
    if (m_nModifiedGroups & TOUCH_KEEP_ALIVE)
        if (!DDX_Text(pDX, Ids::IDC_KEEP_ALIVE, seconds) || !DDV_MinMaxInt(pDX, seconds, 1, 3600))
            return;
    if (m_nModifiedGroups & TOUCH_ACK)
        if (DDX_Text(pDX, Ids::IDC_ACK, seconds))
            DDV_MinMaxInt(pDX, seconds, 1, 600);
}

void CKernelDataPage::OnOK()
{
    const int32_t keepAliveBox = IsDlgButtonChecked(Ids::IDC_KEEP_ALIVE_BOX);
    const bool autoConnect = IsDlgButtonChecked(Ids::IDC_AUTO_CONNECT) != BST_UNCHECKED;
    // A failed check ends here, before any server has been changed.
    if (!UpdateData(TRUE)) {
        FailWrite();
        return;
    }
    const std::vector<CKernelData*> servers = Servers();
    CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
    CKernelData* moved = nullptr;
    std::string address;
    if (IsSingle() && m_address.IsWindowEnabled() && !servers.empty() && m_address.GetText(address) &&
        address != servers.front()->GetAddress()) {
        m_address.AddToHistory(address);
        // Starts from the server's present settings, so that only the address changes. The loop
        // below reads the settings again and adds its own changes to them.
        ConnectionSettings settings = servers.front()->GetConnectionSettings();
        settings.address = address;
        servers.front()->SetConnectionSettings(settings);
        moved = servers.front();
    }
    const std::string user = m_userEdit.GetWindowText();
    BOOL number = FALSE;
    // number tells whether the box held a number; without one the port is not written, even when
    // touched.
    const int64_t port = GetDlgItemInt(Ids::IDC_PORT, &number);
    const int64_t keepAlive = GetDlgItemInt(Ids::IDC_KEEP_ALIVE);
    const int64_t ack = GetDlgItemInt(Ids::IDC_ACK);
    // Telling the document of a server's change refreshes this page (hint 9), which
    // clears the user's touched bit: the other servers would lose the new name. So the
    // touched mask is read once and the document is told after the loop.
    const uint32_t touched = m_nModifiedGroups;
    std::vector<CKernelData*> changedServers;
    for (CKernelData* server : servers) {
        bool changed = false;
        ConnectionSettings s = server->GetConnectionSettings();
        // Kept for the comparison further down, so that SetConnectionSettings is called once at
        // most in each pass, and not at all when nothing differs.
        const ConnectionSettings before = s;
        if ((touched & TOUCH_USER) && user != server->GetUserName()) {
            server->SetUserName(user);
            // The next login asks for the password of the new name.
            server->SetPassword(CEncryptedString());
            changed = true;
        }
        if ((touched & TOUCH_PORT) && number && port != s.port)
            s.port = uint16_t(port);
        // Indeterminate leaves each server its own setting. A checked box changes only the servers
        // that do not send keep-alives yet.
        if (keepAliveBox != BST_INDETERMINATE && (keepAliveBox == BST_CHECKED) != s.sendKeepAlive)
            s.sendKeepAlive = keepAliveBox == BST_CHECKED;
        // The narrowing casts lose nothing, since DoDataExchange has held touched values to 65535,
        // 3600 and 600.
        if ((touched & TOUCH_KEEP_ALIVE) && keepAlive != s.keepAliveInterval)
            s.keepAliveInterval = uint16_t(keepAlive);
        if ((touched & TOUCH_ACK) && ack != s.ackTimeout)
            s.ackTimeout = uint16_t(ack);
        if (s.port != before.port || s.sendKeepAlive != before.sendKeepAlive ||
            s.keepAliveInterval != before.keepAliveInterval || s.ackTimeout != before.ackTimeout) {
            server->SetConnectionSettings(s);
            changed = true;
        }
        if ((touched & TOUCH_AUTO) && (server->GetAutoConnect() != 0) != autoConnect) {
            server->SetAutoConnect(autoConnect ? 1 : 0);
            changed = true;
        }
        if (changed)
            changedServers.push_back(server);
    }
    // The comparison in the loop leaves out the address, so a server whose address alone changed
    // is added here, and one already listed is not reported twice.
    if (moved && std::find(changedServers.begin(), changedServers.end(), moved) == changedServers.end())
        changedServers.push_back(moved);
    m_nModifiedGroups = 0;
    if (doc)
        for (CKernelData* server : changedServers)
            doc->OnNodeDataChanged(server, true);
}
