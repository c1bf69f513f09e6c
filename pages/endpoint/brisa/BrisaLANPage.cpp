/*
 * Edits the address configuration of one or several units, checks it before it is saved and raises
 * the reboot warning when something changed. Validation has two stages: first each editable
 * address on its own, then address, mask and gateway together, with one combination for each unit.
 * The bindings lock the local address, mask and gateway while DHCP is on, and the page's own rule
 * then also locks the local address unless exactly one item is selected. That rule has to run
 * after the bindings, because it only takes the field away.
 */
#include "pages/endpoint/brisa/BrisaPages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "pages/endpoint/brisa/BrisaPagesIds.h"
#include "res/StringTable.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/DataExchange.h"
#include "ui/IPConfigCheck.h"
#include "ui/IPMaskCheck.h"

#include <cstring>

namespace {

using Ids = BrisaLANPageIds;
using L = tables::BrisaLAN;
using N = tables::NodeBase;
using P = CBrisaLANPage;

// In the order the addresses are checked; the local address, mask and gateway are the
// unit's own while its DHCP box is clear.
const binding::Binding kBindings[] = {
    binding::Text(Ids::IDC_MAC_ADDRESS, N::MACAddress).Limit(64).ReadOnly(),
    binding::Check(Ids::IDC_DHCP, L::DHCPOn).Touched(P::T_DHCP),
    binding::IPv4(Ids::IDC_LOCAL_ADDRESS, N::StrIPAddress).EnabledWhenClear(Ids::IDC_DHCP).Touched(P::T_ADDRESS),
    binding::IPv4(Ids::IDC_DNS, L::DNSIP).AllowEmpty().Touched(P::T_DNS),
    binding::IPv4(Ids::IDC_SUBNET_MASK, L::SubNetMask).EnabledWhenClear(Ids::IDC_DHCP).Touched(P::T_MASK),
    binding::IPv4(Ids::IDC_WINS, L::WINSIP).AllowEmpty().Touched(P::T_WINS),
    binding::IPv4(Ids::IDC_GATEWAY, L::DefaultGatewayIP)
        .AllowEmpty()
        .EnabledWhenClear(Ids::IDC_DHCP)
        .Touched(P::T_GATEWAY),
    binding::Text(Ids::IDC_DOMAIN, L::Domain).Limit(64).Touched(P::T_DOMAIN),
};

// One step of the first validation stage: the control, the group that tells whether it was typed
// in, and whether it may be blank.
struct AddressCheck {
    int32_t id;
    uint32_t touched;
    bool allowEmpty;
};
// The groups and the allowance for blanks repeat those of kBindings. Keep both tables in step,
// since the first stage of OnValidate reads only this one.
constexpr AddressCheck kAddressOrder[] = {
    {Ids::IDC_LOCAL_ADDRESS, P::T_ADDRESS, false}, {Ids::IDC_DNS, P::T_DNS, true},
    {Ids::IDC_SUBNET_MASK, P::T_MASK, false},      {Ids::IDC_WINS, P::T_WINS, true},
    {Ids::IDC_GATEWAY, P::T_GATEWAY, true},
};

} // namespace

const PageClass CBrisaLANPage::kClass = MakePageClass<CBrisaLANPage>("CBrisaLANPage");
const PageRegistration registered(CBrisaLANPage::kClass);

CBrisaLANPage::CBrisaLANPage() : CBaseBrisaPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

void CBrisaLANPage::ApplySingleItemRule()
{
    CWnd* dhcp = GetDlgItem(Ids::IDC_DHCP);
    auto* box = dynamic_cast<CButton*>(dhcp);
    // Manual needs a definite clear: a checked, indeterminate, disabled or missing box all give
    // false.
    const bool manual = box && dhcp->IsWindowEnabled() && box->GetCheck() == BST_UNCHECKED;
    EnableControl(Ids::IDC_LOCAL_LABEL, manual);
    // Nothing here enables the edit; that is left to its EnabledWhenClear binding.
    if (!m_pSheet || m_pSheet->GetSelection().GetCount() != 1)
        EnableControl(Ids::IDC_LOCAL_ADDRESS, FALSE);
}

void CBrisaLANPage::ApplyControlKinds()
{
    CBaseBrisaPage::ApplyControlKinds();
    ApplySingleItemRule();
}

BOOL CBrisaLANPage::OnPageNotify(int32_t id, int32_t code)
{
    // The bindings have followed the box; the single-item rule goes on top.
    if (id == Ids::IDC_DHCP && code == BN_CLICKED && !IsLoading())
        ApplySingleItemRule();
    return FALSE;
}

bool CBrisaLANPage::IsEditable(int32_t id)
{
    CWnd* w = GetDlgItem(id);
    // A field that is locked, hidden or read-only cannot be corrected by the user, so it must not
    // be able to block OK.
    return w && w->IsWindowEnabled() && w->IsWindowVisible() && !w->GetSafeHwnd()->readOnly;
}

std::string CBrisaLANPage::AddressText(int32_t id)
{
    CWnd* w = GetDlgItem(id);
    std::string text = w ? w->GetWindowText() : std::string();
    // An address edit left empty shows its dots only.
    if (text.find_first_not_of(". ") == std::string::npos)
        text.clear();
    return text;
}

void CBrisaLANPage::OnValidate(CDataExchange* pDX)
{
    // Stops at the first bad address, so the order of the table decides which field is reported.
    for (const AddressCheck& c : kAddressOrder) {
        if (!IsEditable(c.id))
            continue;
        const std::string text = AddressText(c.id);
        // A field left on the units' different values writes nothing; each unit's own
        // value is checked below.
        if (!(m_nModifiedGroups & c.touched) && text == MERGE_TEXT_MIXED)
            continue;
        if (!IsValidIPAddress(text, c.allowEmpty ? TRUE : FALSE)) {
            pDX->FailOn(c.id, LoadResString(IDS_INVALID_ADDRESS));
            return;
        }
    }
    // With DHCP on, the mask and gateway are locked by their bindings, so the combined check is
    // skipped.
    if (!IsEditable(Ids::IDC_SUBNET_MASK) || !IsEditable(Ids::IDC_GATEWAY) || !m_pSheet)
        return;

    CKernelData* server = GetKernelData(0);
    if (!server)
        return;
    // These flags matter only for several units, where an untouched field does not speak for each
    // of them.
    const bool typedMask = (m_nModifiedGroups & T_MASK) != 0, typedGateway = (m_nModifiedGroups & T_GATEWAY) != 0;
    struct Combination {
        std::string address, mask, gateway;
    };
    std::vector<Combination> combinations;
    if (m_pSheet->GetSelection().GetCount() == 1) {
        // One item: the three fields as typed (the address from its record when the
        // field cannot be typed in).
        std::string address = AddressText(Ids::IDC_LOCAL_ADDRESS);
        // The text of a locked edit is replaced by the address in the first key's node record.
        // Without such a record the address is empty.
        if (!IsEditable(Ids::IDC_LOCAL_ADDRESS)) {
            const std::vector<std::string> keys = GetSelectionKeys();
            const uint8_t* node = keys.empty() ? nullptr : server->FindRecord(keys[0].c_str(), N::kId);
            address = node ? std::string(RecordField(server->GetTable(N::kId), N::StrIPAddress).View(node)) : "";
        }
        combinations.push_back({address, AddressText(Ids::IDC_SUBNET_MASK), AddressText(Ids::IDC_GATEWAY)});
    } else {
        // Several: each unit's own address, with its own mask and gateway unless they were
        // typed. The units' addresses differ, so the local address field never takes part.
        std::vector<uint8_t*> units, nodes;
        // The two lists come from different tables and are not assumed to share an order or a
        // length.
        GetDeviceRecords(units, L::kId);
        GetRecordsByKeys(GetSelectionKeys(), N::kId, nodes);
        const CBaseData* lan = server->GetTable(L::kId);
        const CBaseData* nodeTable = server->GetTable(N::kId);
        RecordField hardwareId(lan, L::HWUniqueID), mask(lan, L::SubNetMask), gateway(lan, L::DefaultGatewayIP);
        RecordField mac(nodeTable, N::MACAddress), address(nodeTable, N::StrIPAddress);
        for (const uint8_t* unit : units) {
            Combination c;
            // A LAN record belongs to the node whose MAC address equals its hardware id. A unit
            // without a match goes into the check with an empty address.
            for (const uint8_t* node : nodes)
                if (mac.View(node) == hardwareId.View(unit))
                    c.address = address.View(node);
            c.mask = typedMask ? AddressText(Ids::IDC_SUBNET_MASK) : std::string(mask.View(unit));
            c.gateway = typedGateway ? AddressText(Ids::IDC_GATEWAY) : std::string(gateway.View(unit));
            combinations.push_back(std::move(c));
        }
    }
    for (const Combination& c : combinations) {
        // Reset for each combination, so that the result of one unit cannot carry over to the
        // next.
        int32_t error = IPCFG_OK;
        ValidateIPConfiguration(c.address, c.mask, c.gateway, &error);
        if (error == IPCFG_OK)
            continue;
        // An error that is neither about the mask nor the gateway is reported on the local
        // address.
        const int32_t focus = error == IPCFG_BAD_MASK      ? Ids::IDC_SUBNET_MASK
                              : error == IPCFG_BAD_GATEWAY ? Ids::IDC_GATEWAY
                                                           : Ids::IDC_LOCAL_ADDRESS;
        pDX->FailOn(focus, LoadResString(IDS_TYPE_VALID_NETWORK_ADDRESS));
        return;
    }
}

void CBrisaLANPage::OnOK()
{
    if (!m_pSheet) {
        CBaseBrisaPage::OnOK();
        return;
    }
    const CDataSet before = m_pSheet->GetUpdates();
    CBaseBrisaPage::OnOK();
    // The local address is kept in the node table and the other editable fields in BrisaLAN, so
    // both have to be compared.
    UpdateRebootWarning(ChangedTables(before, m_pSheet->GetUpdates(), {L::kId, N::kId}));
}
