/*
 * Lets the user switch on and describe the multicast session of bridge services, and proposes a
 * session name and group address where none is set. Plain fields go through kBindings, while the
 * address goes through m_address, which OnLoad fills, OnValidate checks and OnWriteRecord stores.
 * OnLoad also sets m_hasRecords, on which LoadData and UpdateEnabling depend. A proposal put into
 * a control is followed by Touch, because OnValidate looks at the name and the address only when
 * their bits are set. Proposals are built from the NodeBase records of the service and its bridge.
 */
#include "kernel/data/KernelData.h"
#include "kernel/tables/BaseData.h"
#include "kernel/tables/NodeKind.h"
#include "pages/bridge/AddressField.h"
#include "pages/bridge/ZRBServiceBasePage.h"
#include "res/StringTable.h"
#include "res/dialogs/ZRBServicePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"

#include <strings.h>

namespace {

using Ids = ZRBMulticastPageIds;
using Z = tables::ZRBridgeService;
using N = tables::NodeBase;

// Touched bits.
constexpr uint32_t T_ENABLED = 0x1, T_NAME = 0x2, T_DESCRIPTION = 0x4, T_ADDRESS = 0x8, T_MEDIA_TTL = 0x10,
                   T_SDP_RATE = 0x20, T_SDP_TTL = 0x40, T_REFRESH = 0x80;

// The four numbers are checked at every apply, also untouched: a mixed one must be given
// a number first. The broadcast address (4367) is the page's own address edit.
const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_ENABLE, Z::MCEnabled).Touched(T_ENABLED),
    binding::Text(Ids::IDC_SESSION_NAME, Z::MCSessionName).Limit(50).Touched(T_NAME),
    binding::Text(Ids::IDC_DESCRIPTION, Z::MCSessionDescription).Limit(50).Touched(T_DESCRIPTION),
    binding::Int(Ids::IDC_REFRESH, Z::MCIntraTimeInterval)
        .Spin(Ids::IDC_REFRESH_SPIN)
        .Range(1, 60)
        .Always()
        .Touched(T_REFRESH),
    binding::Int(Ids::IDC_MEDIA_TTL, Z::MCTTL)
        .Spin(Ids::IDC_MEDIA_TTL_SPIN)
        .Range(0, 255)
        .Always()
        .Touched(T_MEDIA_TTL),
    binding::Int(Ids::IDC_SDP_RATE, Z::MCSDPRate)
        .Spin(Ids::IDC_SDP_RATE_SPIN)
        .Range(1, 86400)
        .Always()
        .Touched(T_SDP_RATE),
    binding::Int(Ids::IDC_SDP_TTL, Z::MCSDPTTL).Spin(Ids::IDC_SDP_TTL_SPIN).Range(0, 255).Always().Touched(T_SDP_TTL),
};

// "De&faults": media TTL, SDP rate, SDP TTL, video refresh.
constexpr std::pair<int32_t, int32_t> kDefaultNumbers[] = {
    {Ids::IDC_MEDIA_TTL, 5}, {Ids::IDC_SDP_RATE, 10}, {Ids::IDC_SDP_TTL, 5}, {Ids::IDC_REFRESH, 5}};
// OnLoad reads and the IDC_ADVANCED click writes under this exact text, so changing its spelling
// would lose the choices users have already saved.
constexpr const char* kAdvancedSetting = "ZRB Multicast Page\\AdvansedControls";
constexpr const char* kMixed = "N/A";

// The dotted address as a number; false when it is none.
bool AddressValue(const std::string& dotted, uint32_t* value)
{
    uint32_t v = 0;
    int parts = 0;
    size_t start = 0;
    while (parts < 4) {
        const size_t dot = dotted.find('.', start);
        const std::string part = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Length and digits are tested before the conversion, so std::stoi never gets text it
        // would throw on, such as an empty part or "x1".
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(part) > 255)
            return false;
        v = v << 8 | uint32_t(std::stoi(part));
        ++parts;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    *value = v;
    return parts == 4 && dotted.find('.', start) == std::string::npos;
}

// Whether a dotted address lies in the range a bridge's multicast may use.
bool IsMulticastAddress(const std::string& dotted)
{
    uint32_t v = 0;
    return AddressValue(dotted, &v) && v >= 0xE00000FFu && v <= 0xEFFFFFFFu;
}

// "Multicast": a bridge service's session streamed to a multicast group and announced by
// SDP. The session name is unique among the services of a bridge; for a new service (and
// on Defaults) the page proposes the bridge's name with the service's number, and the
// service's address moved into the multicast range. Not locked by calls.
class CZRBMulticastPage : public CZRBServiceBasePage {
public:
    static const PageClass kClass;
    CZRBMulticastPage()
        : CZRBServiceBasePage(Ids::IDD, Ids::kHelpId, kBindings, false),
          m_address(Ids::IDC_ADDRESS, Z::MCConnectionAddress, T_ADDRESS)
    {
    }
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL OnInitDialog() override
    {
        m_address.Attach(*this);
        return CZRBServiceBasePage::OnInitDialog();
    }

    void LoadData() override
    {
        CZRBServiceBasePage::LoadData();
        // Outside a wizard nothing is proposed here, so merely opening the properties of an
        // existing service marks neither name nor address as changed.
        if (!m_pSheet || !m_pSheet->IsWizardSheet() || !m_hasRecords)
            return;
        // A new service starts with the proposals.
        if (GetDlgItemText(Ids::IDC_SESSION_NAME).empty()) {
            SetDlgItemText(Ids::IDC_SESSION_NAME, DefaultSessionName());
            Touch(T_NAME);
        }
        // An all-zero address counts as not set, the same as an empty one.
        if (m_address.Merged().empty() || m_address.Merged() == "0.0.0.0") {
            m_address.Show(DefaultBroadcastAddress());
            Touch(T_ADDRESS);
        }
    }

protected:
    void OnLoad() override
    {
        const std::vector<uint8_t*> records = GetServiceRecords();
        // Rows alone are not enough: without the cached table the page counts as empty, and
        // UpdateEnabling then leaves its controls off.
        m_hasRecords = !records.empty() && GetCachedTable(Z::kId);
        m_address.Load(*this, records);
        int32_t advanced = 0;
        ReadSettingInt(kAdvancedSetting, &advanced, 0);
        if (auto* box = GetDlgItemAs<CButton>(Ids::IDC_ADVANCED))
            box->SetCheck(advanced ? BST_CHECKED : BST_UNCHECKED);
        ShowControlGroup(Ids::IDC_ADDRESS_LABEL, 0, advanced != 0, &m_advancedShown);
    }

    void UpdateEnabling() override
    {
        // EnableAll sets the ground state and EnableMulticastControls narrows it. In the other
        // order EnableAll would switch on again what the checkbox and the selection had turned
        // off.
        EnableAll(m_hasRecords);
        if (m_hasRecords)
            EnableMulticastControls();
    }

    BOOL OnPageNotify(int32_t id, int32_t code) override
    {
        // Setting an edit box from code also raises EN_CHANGE; without this test a load could mark
        // the address as edited by the user.
        if (IsLoading())
            return FALSE;
        if (id == Ids::IDC_ENABLE && code == BN_CLICKED) {
            OnEnableClicked();
            return TRUE;
        }
        // The address has no entry in kBindings, so the page sets its touched bit itself.
        if (id == Ids::IDC_ADDRESS && code == EN_CHANGE) {
            Touch(T_ADDRESS);
            return TRUE;
        }
        if (id == Ids::IDC_ADVANCED && code == BN_CLICKED) {
            const bool shown = IsDlgButtonChecked(Ids::IDC_ADVANCED) == BST_CHECKED;
            ShowControlGroup(Ids::IDC_ADDRESS_LABEL, 0, shown, &m_advancedShown);
            // Stored at the click and not at apply, so the choice survives a cancelled dialog.
            WriteSettingInt(kAdvancedSetting, shown ? 1 : 0);
            return TRUE;
        }
        if (id == Ids::IDC_DEFAULTS && code == BN_CLICKED) {
            Defaults();
            return TRUE;
        }
        return FALSE;
    }

    void OnValidate(CDataExchange* pDX) override
    {
        // The name is checked only where the user could have typed it. Over several services the
        // box is disabled, so the refusal IsSessionNameUnique gives for them does not block the
        // apply.
        const ControlState* name = FindState(Ids::IDC_SESSION_NAME);
        if ((m_nModifiedGroups & T_NAME) && name && name->enabled && !name->readOnly && name->visible) {
            const std::string text = GetDlgItemText(Ids::IDC_SESSION_NAME);
            if (text.empty()) {
                pDX->FailOn(Ids::IDC_SESSION_NAME, LoadResString(IDS_SESSION_NAME_EMPTY));
                return;
            }
            if (!IsSessionNameUnique(text)) {
                pDX->FailOn(Ids::IDC_SESSION_NAME, LoadResString(IDS_SESSION_NAME_USED));
                return;
            }
        }
        if ((m_nModifiedGroups & T_ADDRESS) && m_address.IsUsable()) {
            std::string address;
            if (!m_address.Read(&address))
                pDX->FailOn(Ids::IDC_ADDRESS, LoadResString(IDS_INVALID_ADDRESS));
            else if (!IsMulticastAddress(address))
                pDX->FailOn(Ids::IDC_ADDRESS, LoadResString(IDS_MULTICAST_RANGE));
        }
    }

    bool OnWriteRecord(int16_t tableId, CBaseData& change, uint8_t* copy) override
    {
        // The address belongs to the ZRBridgeService row; for another table the first test fails
        // and m_address is not asked to write.
        return tableId == Z::kId && m_address.Write(*this, change, copy);
    }

private:
    bool IsMultiOrTemplate() const
    {
        if (!m_pSheet)
            return false;
        const SelectionInfo& selection = m_pSheet->GetSelection();
        return selection.GetCount() > 1 || (selection.GetKindMask() & NODE_KIND_TEMPLATE) != 0;
    }

    // Everything but the switch follows it; over several services or a template the name
    // and the address are not the user's to set.
    void EnableMulticastControls()
    {
        const bool on = IsDlgButtonChecked(Ids::IDC_ENABLE) == BST_CHECKED;
        // The range runs by control id from the name's label to the Defaults button, so the order
        // of the ids decides which controls follow the switch.
        EnableRange(Ids::IDC_SESSION_NAME_LABEL, Ids::IDC_DEFAULTS, on);
        if (on && IsMultiOrTemplate()) {
            EnableRange(Ids::IDC_SESSION_NAME_LABEL, Ids::IDC_SESSION_NAME, FALSE);
            EnableRange(Ids::IDC_ADDRESS_LABEL, Ids::IDC_ADDRESS, FALSE);
        }
        // The Defaults button ends the range switched above, so it has to be put back on
        // afterwards; otherwise turning multicast off would also bar the user from resetting the
        // page.
        EnableControl(Ids::IDC_ADVANCED, TRUE);
        EnableControl(Ids::IDC_DEFAULTS, TRUE);
    }

    void OnEnableClicked()
    {
        // The binding has left a clicked box on or off and touched it.
        EnableMulticastControls();
        // Switching off clears no text, so name and address are still there when the box is ticked
        // again.
        if (IsDlgButtonChecked(Ids::IDC_ENABLE) != BST_CHECKED)
            return;
        // Looked up after the enabling step, so a name box just switched on counts as enabled,
        // while one barred for several services or a template is not filled.
        const ControlState* name = FindState(Ids::IDC_SESSION_NAME);
        if (name && name->enabled && !name->readOnly && GetDlgItemText(Ids::IDC_SESSION_NAME).empty()) {
            SetDlgItemText(Ids::IDC_SESSION_NAME, DefaultSessionName());
            Touch(T_NAME);
        }
        std::string address;
        // Only an address that cannot be read is replaced. A readable one outside the multicast
        // range stays, and OnValidate looks at it once T_ADDRESS is touched.
        if (!m_address.Read(&address)) {
            m_address.Show(DefaultBroadcastAddress());
            Touch(T_ADDRESS);
        }
    }

    void Defaults()
    {
        // SetCheck raises no BN_CLICKED, so OnEnableClicked does not run; hence the explicit
        // EnableMulticastControls at the end, which disables the fields now that the switch is
        // off.
        if (auto* box = GetDlgItemAs<CButton>(Ids::IDC_ENABLE))
            box->SetCheck(BST_UNCHECKED);
        SetDlgItemText(Ids::IDC_DESCRIPTION, "");
        // The name and address bits join only for a single ordinary service, so Defaults over
        // several services or a template leaves those two as they were.
        uint32_t touched = T_ENABLED | T_DESCRIPTION | T_MEDIA_TTL | T_SDP_RATE | T_SDP_TTL | T_REFRESH;
        if (!IsMultiOrTemplate()) {
            SetDlgItemText(Ids::IDC_SESSION_NAME, DefaultSessionName());
            m_address.Show(DefaultBroadcastAddress());
            touched |= T_NAME | T_ADDRESS;
        }
        for (const auto& [id, value] : kDefaultNumbers)
            SetDlgItemText(id, std::to_string(value));
        Touch(touched);
        EnableMulticastControls();
    }

    // The selected service's NodeBase record: the cached one, or a new service's own.
    const uint8_t* ServiceNode() const
    {
        const std::vector<std::string> keys = GetSelectionKeys();
        CKernelData* server = GetKernelData(0);
        // With no key or several there is no single record to give, so callers must expect null.
        if (keys.size() != 1 || !server)
            return nullptr;
        if (const uint8_t* node = server->FindRecord(keys[0].c_str(), N::kId))
            return node;
        // A service still being created may not be on the server yet; its row is then looked for
        // by Number in the sheet's update set. Without a new item the pointer is null and the loop
        // does not run.
        const CBaseData* created =
            m_pSheet && m_pSheet->GetNewItem() ? m_pSheet->GetUpdates().GetTable(N::kId) : nullptr;
        for (uint32_t r = 0; created && r < created->GetRowCount(); ++r)
            if (RecordField(created, N::Number).Get(created->GetRow(r)) == keys[0])
                return created->GetRow(r);
        return nullptr;
    }

    std::string NodeText(const uint8_t* node, const TableField<N, CATALOGUE_TEXT>& field) const
    {
        CKernelData* server = GetKernelData(0);
        // The field is looked up in the server's NodeBase table even when the row came from the
        // update set, so both must share one row layout. A null node gives an empty text.
        return node && server ? RecordField(server->GetTable(N::kId), field).Get(node) : std::string();
    }

    // The bridge's name, "_" and the service's number.
    std::string DefaultSessionName()
    {
        // A proposal once made is returned again for the life of the page. A failed attempt
        // returns an empty string without storing it, so the next call tries again.
        if (!m_proposedName.empty())
            return m_proposedName;
        // ServiceNode gives null for several services, so there is no number or parent to build
        // from and the placeholder stands in.
        if (GetSelectionKeys().size() > 1)
            return m_proposedName = kMixed;
        CKernelData* server = GetKernelData(0);
        const uint8_t* node = ServiceNode();
        const uint8_t* parent = node && server ? server->GetParentNode(node) : nullptr;
        if (!parent)
            return std::string();
        // A bridge described as "Bridge" with a service numbered 7001 gives "Bridge_7001".
        return m_proposedName = NodeText(parent, N::Description) + "_" + NodeText(node, N::Number);
    }

    // The service's address with the first octet made 239.
    std::string DefaultBroadcastAddress()
    {
        if (!m_proposedAddress.empty())
            return m_proposedAddress;
        if (GetSelectionKeys().size() > 1)
            return m_proposedAddress = kMixed;
        const std::string address = NodeText(ServiceNode(), N::StrIPAddress);
        const size_t dot = address.find('.');
        if (dot == std::string::npos)
            return std::string();
        return m_proposedAddress = "239" + address.substr(dot);
    }

    // No other service of the bridge has the name, whatever its case; a name given to
    // several services at once never is.
    bool IsSessionNameUnique(const std::string& name) const
    {
        CKernelData* server = GetKernelData(0);
        const uint8_t* node = ServiceNode();
        const CBaseData* nodes = server ? server->GetTable(N::kId) : nullptr;
        const CBaseData* services = server ? server->GetTable(Z::kId) : nullptr;
        if (GetSelectionKeys().size() > 1)
            return false;
        // When the data to compare with is not there, the name is let through and does not hold up
        // the apply.
        if (!node || !nodes || !services)
            return true;
        const RecordField parentOf(nodes, N::ParentUniqueID);
        const RecordField numberOf(nodes, N::Number);
        const int32_t parent = parentOf.Get(node);
        const std::string own = numberOf.Get(node);
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
            const uint8_t* sibling = nodes->GetRow(r);
            // Services are siblings when their ParentUniqueID is equal. The service's own row is
            // recognised by its Number; without that it would clash with its own stored name.
            if (parentOf.Get(sibling) != parent || numberOf.Get(sibling) == own)
                continue;
            // A sibling without a ZRBridgeService row cannot clash and is passed over. Otherwise
            // "Room_1" clashes with "ROOM_1".
            const uint8_t* service = server->FindRecord(numberOf.Get(sibling).c_str(), Z::kId);
            if (service && strcasecmp(RecordField(services, Z::MCSessionName).Get(service).c_str(), name.c_str()) == 0)
                return false;
        }
        return true;
    }

    CAddressField m_address;
    bool m_hasRecords = false;
    // Handed by address to ShowControlGroup at load and at a click on IDC_ADVANCED, so both work
    // on the same state.
    uint8_t m_advancedShown = 1;
    // Empty means not yet worked out.
    std::string m_proposedName, m_proposedAddress;
};

const PageClass CZRBMulticastPage::kClass = MakePageClass<CZRBMulticastPage>("CZRBMulticastPage");
// Must follow kClass: within one source file such objects are initialised in order of definition,
// and the registration takes kClass.
const PageRegistration registered(CZRBMulticastPage::kClass);

} // namespace
