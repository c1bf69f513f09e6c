/*
 * Shows and edits the network settings of the selected units: gatekeeper, NAT, synchronisation and
 * the Bastia server. Most controls are tied to their fields by kBindings. OnLoad derives from the
 * selected records what that table cannot express and keeps it in members, from which
 * ApplyControlKinds decides what is enabled. OnPageNotify keeps dependent controls in step and
 * marks the touched groups, which OnValidate and OnOK then consult. The server list is outside the
 * bindings: FillServerList pairs the combo's entries with m_servers, and OnOK writes the chosen
 * address and port itself.
 */
#include "document/AdminDoc.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/ChangeCopies.h"
#include "pages/endpoint/desktop/NetworkPages.h"
#include "pages/endpoint/desktop/NetworkPagesIds.h"
#include "res/StringTable.h"
#include "sheet/DocumentSheets.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/DataExchange.h"
#include "ui/IPMaskCheck.h"

#include <strings.h>

namespace {

using Ids = CommunicationLanPageIds;
using P = CCommunicationLanPage;
using N = tables::NodeBase;
using HW = tables::RPXHWGeneral;
using TH = tables::TARNHWGeneral;
using LAN = tables::DeskTopLANCall;
using RL = tables::RPXDeskTopLANCall;
using CP = tables::CorsaProperties;
using BS = tables::BastiaServers;

// The gatekeeper address is checked only once the user touched it (or the Bastia box set
// it): two Corsa units with different addresses show none, and must still apply the rest.
const binding::Binding kBindings[] = {
    binding::Text(Ids::IDC_IP_ADDRESS, N::StrIPAddress).Limit(16).ReadOnly(),
    binding::Text(Ids::IDC_DNS_NAME, HW::DNSName).Limit(64).ReadOnly(),
    binding::IPv4(Ids::IDC_GATEKEEPER, tables::TARN::GateKeeperIP).Touched(P::T_GATEKEEPER),
    binding::Check(Ids::IDC_ADAPTIVE_BW, RL::AdaptiveBWAdjustsment).Touched(P::T_ADAPTIVE_BW),
    binding::Check(Ids::IDC_LIP_SYNC, RL::LipSync).Touched(P::T_LIP_SYNC),
    binding::Check(Ids::IDC_AUTO_BUFFERING, RL::AutoBufferingControl).Touched(P::T_BUFFERING),
    binding::Inverted(Ids::IDC_NO_CONGESTION_BOX, LAN::ShowNetworkCongestion).Touched(P::T_CONGESTION),
    binding::Check(Ids::IDC_NAT, HW::EnableNAT).Touched(P::T_NAT),
    binding::Text(Ids::IDC_NAT_ADDRESS, HW::NATAddress).Limit(100).Touched(P::T_NAT_ADDRESS),
    binding::Check(Ids::IDC_LOCAL_ADDRESS, TH::EnableSelectLocalAddress).Touched(P::T_LOCAL_ADDRESS),
    binding::Check(Ids::IDC_USE_BASTIA, CP::UseBastia).Touched(P::T_BASTIA),
};

// The version from which the units hide the congestion box and offer the local address
// and Bastia choices; the board of the Corsa units, which never offer them.
constexpr int32_t kNewNetworkVersion = 50000;
constexpr int64_t kCorsaBoard = 13;
// A node of the H.323 Gatekeeper type (NodeTypeMask).
constexpr int64_t kGatekeeperType = 0x8000000;
// Shown as the gatekeeper when the Bastia box is switched on.
constexpr const char* kLoopback = "127.0.0.1";
// What the gatekeeper falls back to when the box is switched off and no gatekeeper node is known.
constexpr const char* kNoAddress = "0.0.0.0";

bool SameNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

// Pages can be looked up by a class name, as OpenLinkedPage does, so the text given here has to be
// kept in step with such lookups.
const PageClass CCommunicationLanPage::kClass = MakePageClass<CCommunicationLanPage>("CCommunicationLanPage");
const PageRegistration registered(CCommunicationLanPage::kClass);

CCommunicationLanPage::CCommunicationLanPage() : CBaseDesktopPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

BOOL CCommunicationLanPage::OnInitDialog()
{
    m_generalLink.SubclassDlgItem(Ids::IDC_GENERAL_LINK, this);
    m_bandwidthLink.SubclassDlgItem(Ids::IDC_BANDWIDTH_LINK, this);
    RememberControlPositions();
    return CNodePropertyPage::OnInitDialog();
}

void CCommunicationLanPage::OnLoad()
{
    GetSelectionVersionRange(&m_lowestVersion, &m_highestVersion);

    // An address that is no dotted address (a mixed one) shows none.
    if (!IsValidIPAddress(GetDlgItemText(Ids::IDC_GATEKEEPER), FALSE))
        SetDlgItemText(Ids::IDC_GATEKEEPER, std::string());

    std::vector<uint8_t*> tarn, corsa, boards;
    GetRecordsByKeys(GetSelectionKeys(), tables::TARN::kId, tarn);
    GetRecordsByKeys(GetSelectionKeys(), CP::kId, corsa);
    GetDeviceRecords(boards, HW::kId);
    // Counted for EnableNatAddress: a NAT address belongs to one unit and can be edited only when
    // exactly one is selected.
    m_units = boards.size();

    SelectionInfo selection = m_pSheet ? m_pSheet->GetSelection() : SelectionInfo{};
    selection.UpdateMasks(false, true);
    const uint64_t categories = selection.GetCategoryMask();
    // Only a clear 0 or 1 counts. Units that disagree give neither, and then both the gatekeeper
    // edit and the server list stay disabled.
    const int32_t bastia = MergedInt(*this, corsa, CP::UseBastia);
    m_gatekeeperEditable =
        bastia == 0 && !tarn.empty() && (categories & (MakeMask(0x2000, 0) | MakeMask(0, 0x80000))) != 0;
    m_serverListEnabled = bastia == 1;

    bool corsaBoard = false;
    const CBaseData* hw = GetCachedTable(HW::kId);
    // One unit with the Corsa board is enough to hide the local address choice for the whole
    // selection.
    for (const uint8_t* b : boards) {
        int64_t board = 0;
        if (hw && CBindingEngine::ReadInt(*hw, b, HW::BoardType, board) && board == kCorsaBoard)
            corsaBoard = true;
    }
    // The two groups test opposite ends of the version range, so that each shows only when it
    // suits all units. With versions 46000 and 50000 selected the highest is not below 50000 and
    // the lowest is not at least 50000, so neither group shows.
    ShowControlGroup(Ids::IDC_NO_CONGESTION_BOX, Ids::IDC_NAT, m_highestVersion < kNewNetworkVersion,
                     &m_congestionGroup);
    ShowControlGroup(Ids::IDC_LOCAL_ADDRESS, 0, m_lowestVersion >= kNewNetworkVersion && !corsaBoard, &m_localGroup);

    // The server the units use, by its key; a mixed address or port names none.
    const std::string ip = MergedText(*this, corsa, CP::BastiaServerIP);
    const int32_t port = MergedInt(*this, corsa, CP::BastiaServerPort);
    FillServerList(ip, port, ip != MERGE_TEXT_MIXED && ip != MERGE_TEXT_UNSET && port >= 0);

    // These are equality tests, not bit tests: the topic changes only when the whole selection is
    // of one category, and a mixed one keeps the topic it had.
    if (categories == MakeMask(0x200, 0))
        SetHelpID(Ids::kHelpId);
    else if (categories == MakeMask(0x1000, 0))
        SetHelpID(Ids::kHelpKivo);
    else if (categories == MakeMask(0x2000, 0))
        SetHelpID(Ids::kHelpCorsa);
    else if (categories == MakeMask(0, 0x80000))
        SetHelpID(Ids::kHelpKivoHd);
}

void CCommunicationLanPage::FillServerList(const std::string& ip, int64_t port, bool known)
{
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_BASTIA_SERVER);
    if (!combo)
        return;
    // The combo and m_servers are emptied together, because the entries' item data are indexes
    // into the vector.
    combo->ResetContent();
    m_servers.clear();
    int32_t selected = -1;
    if (const CBaseData* servers = GetCachedTable(BS::kId))
        for (uint32_t r = 0; r < servers->GetRowCount(); ++r) {
            const uint8_t* row = servers->GetRow(r);
            Server server;
            std::string description;
            // A row without a description, or whose address or port cannot be read, is not
            // offered.
            if (!CBindingEngine::ReadText(*servers, row, BS::Description, description) || description.empty() ||
                !CBindingEngine::ReadText(*servers, row, BS::IP, server.ip) ||
                !CBindingEngine::ReadInt(*servers, row, BS::Port, server.port))
                continue;
            // Each entry carries its server's key: descriptions may repeat or share a start.
            const int32_t at = combo->AddString(description);
            // The size before the push is the index the server is about to get: the third one
            // accepted carries 2. The index stays right even if the entry's position in the list
            // shifts, as it does when the mixed entry is inserted at 0.
            combo->SetItemData(at, m_servers.size());
            if (known && SameNoCase(server.ip, ip) && server.port == port)
                selected = at;
            m_servers.push_back(std::move(server));
        }
    // No server matched, or the units differ: an extra first entry stands for that. Its item data
    // is no index into m_servers, by which OnOK knows that there is nothing to write.
    if (selected < 0) {
        selected = combo->InsertString(0, MERGE_TEXT_MIXED);
        combo->SetItemData(selected, uint64_t(int64_t(MERGE_MIXED)));
    }
    combo->SetCurSel(selected);
    // Remembered so that OnPageNotify can tell a real change from choosing the same entry again.
    m_serverIndex = selected;
}

// The base class sets the general state first, and the tests below then only take away from it.
// EnableNatAddress comes last because it asks whether the NAT box itself ended up enabled.
void CCommunicationLanPage::ApplyControlKinds()
{
    CBaseDesktopPage::ApplyControlKinds();
    if (!m_gatekeeperEditable)
        EnableControl(Ids::IDC_GATEKEEPER, FALSE);
    if (!m_serverListEnabled)
        EnableControl(Ids::IDC_BASTIA_SERVER, FALSE);
    auto* lip = GetDlgItemAs<CButton>(Ids::IDC_LIP_SYNC);
    if (!lip || lip->GetCheck() != BST_CHECKED)
        EnableControl(Ids::IDC_AUTO_BUFFERING, FALSE);
    EnableNatAddress();
}

void CCommunicationLanPage::EnableNatAddress()
{
    auto* nat = GetDlgItemAs<CButton>(Ids::IDC_NAT);
    const bool on = m_units == 1 && nat && nat->GetCheck() == BST_CHECKED && nat->IsWindowEnabled();
    EnableControl(Ids::IDC_NAT_ADDRESS, on);
}

std::string CCommunicationLanPage::GatekeeperNodeAddress()
{
    std::string address = kNoAddress;
    const CBaseData* nodes = GetCachedTable(N::kId);
    for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r) {
        int64_t type = 0;
        std::string ip;
        if (CBindingEngine::ReadInt(*nodes, nodes->GetRow(r), N::NodeTypeMask, type) && type == kGatekeeperType &&
            CBindingEngine::ReadText(*nodes, nodes->GetRow(r), N::StrIPAddress, ip))
            address = ip;
    }
    return address;
}

void CCommunicationLanPage::OpenLinkedPage(const char* pageClass)
{
    CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
    // The other page opens only after the pending changes have been dealt with. If that query
    // fails, or the sheet is a wizard, the click does nothing.
    if (!doc || m_pSheet->IsWizardSheet() || !CDocumentSheets(*doc).QueryApplyPendingChanges())
        return;
    // A local copy, so that the sheet's own selection is not the one handed over by pointer.
    SelectionInfo selection = m_pSheet->GetSelection();
    CDocumentSheets(*doc).ShowProperties(&selection, true, PAGE_CATEGORY_NONE, FindPageClass(pageClass), true);
}

BOOL CCommunicationLanPage::OnPageNotify(int32_t id, int32_t code)
{
    // Filling the controls during a load can raise the same notifications as the user does, and
    // those must not mark anything as touched.
    if (IsLoading())
        return FALSE;
    if (code == STN_CLICKED && (id == Ids::IDC_GENERAL_LINK || id == Ids::IDC_BANDWIDTH_LINK)) {
        OpenLinkedPage(id == Ids::IDC_GENERAL_LINK ? "CGeneralPage" : "CBandwidthControlPage");
        return TRUE;
    }
    if (code == BN_CLICKED && id == Ids::IDC_LIP_SYNC) {
        // Buffering follows lip synchronisation, and is written with it.
        auto* lip = GetDlgItemAs<CButton>(Ids::IDC_LIP_SYNC);
        const bool on = lip && lip->GetCheck() == BST_CHECKED;
        // Clicking lip synchronisation overwrites the buffering choice in both directions; the
        // user can change it afterwards only while lip synchronisation is on.
        if (auto* buffering = GetDlgItemAs<CButton>(Ids::IDC_AUTO_BUFFERING))
            buffering->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
        EnableControl(Ids::IDC_AUTO_BUFFERING, on);
        Touch(T_BUFFERING | T_LIP_SYNC);
        return TRUE;
    }
    if (code == BN_CLICKED && id == Ids::IDC_NAT) {
        EnableNatAddress();
        return TRUE;
    }
    if (code == BN_CLICKED && id == Ids::IDC_USE_BASTIA) {
        auto* box = GetDlgItemAs<CButton>(Ids::IDC_USE_BASTIA);
        const bool on = box && box->GetCheck() == BST_CHECKED;
        SetDlgItemText(Ids::IDC_GATEKEEPER, on ? std::string(kLoopback) : GatekeeperNodeAddress());
        // The member must change along with the control, or the next ApplyControlKinds would
        // disable the list again.
        m_serverListEnabled = on;
        EnableControl(Ids::IDC_BASTIA_SERVER, on);
        // The gatekeeper is marked too, since its text was just replaced by code and has to be
        // written along with the box.
        Touch(T_GATEKEEPER | T_BASTIA);
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == Ids::IDC_BASTIA_SERVER) {
        auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_BASTIA_SERVER);
        const int32_t now = combo ? combo->GetCurSel() : -1;
        // Choosing the current entry again marks nothing. Moving from entry 0 to 2 and back to 0
        // does mark the server, as the comparison is with the last choice and not with the loaded
        // one.
        if (now != m_serverIndex) {
            m_serverIndex = now;
            Touch(T_SERVER);
        }
        return TRUE;
    }
    return FALSE;
}

void CCommunicationLanPage::OnValidate(CDataExchange* pDX)
{
    // Units already stored with NAT on and no address can still have other settings applied: the
    // address is demanded only once one of the two NAT controls was touched.
    if (!(m_nModifiedGroups & (T_NAT | T_NAT_ADDRESS)))
        return;
    auto* nat = GetDlgItemAs<CButton>(Ids::IDC_NAT);
    if (nat && nat->GetCheck() == BST_CHECKED && GetDlgItemText(Ids::IDC_NAT_ADDRESS).empty())
        pDX->FailOn(Ids::IDC_NAT_ADDRESS, LoadResString(IDS_NAT_ADDRESS_EMPTY));
}

void CCommunicationLanPage::OnOK()
{
    // The base class handles the bound fields first. An early return below therefore gives up only
    // the server, not the rest of the page.
    CBaseDesktopPage::OnOK();
    if (!m_pSheet || !(m_nModifiedGroups & T_SERVER))
        return;
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_BASTIA_SERVER);
    // Read as signed so that a negative marker in the item data fails the range test instead of
    // becoming a huge index.
    const int64_t data = combo ? int64_t(combo->GetItemData(combo->GetCurSel())) : -1;
    if (data < 0 || size_t(data) >= m_servers.size())
        return; // "N/A" left chosen: no server written
    // The server may have gone since the page loaded: only a server still listed is written.
    const Server& chosen = m_servers[size_t(data)];
    bool listed = false;
    if (const CBaseData* servers = GetCachedTable(BS::kId))
        for (uint32_t r = 0; r < servers->GetRowCount() && !listed; ++r) {
            std::string ip;
            int64_t port = 0;
            // Both address and port must still match, so a server that was given another port
            // since the load counts as gone. The comparison is exact, as the chosen address was
            // itself read from this table.
            listed = CBindingEngine::ReadText(*servers, servers->GetRow(r), BS::IP, ip) &&
                     CBindingEngine::ReadInt(*servers, servers->GetRow(r), BS::Port, port) && ip == chosen.ip &&
                     port == chosen.port;
        }
    if (!listed)
        return;
    std::vector<uint8_t*> corsa;
    GetRecordsByKeys(GetSelectionKeys(), CP::kId, corsa);
    WriteCopies(*this, m_pSheet->GetUpdates(), CP::kId, corsa, [&](CBaseData& table, uint8_t* copy) {
        // Both results are taken before they are combined. Written as one expression, || would
        // skip the port whenever the address had changed.
        const bool ip = SetTextWhereDiffers(table, copy, CP::BastiaServerIP, chosen.ip);
        const bool port = SetIntWhereDiffers(table, copy, CP::BastiaServerPort, chosen.port);
        return ip || port;
    });
}
