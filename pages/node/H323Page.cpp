/*
 * Shows the product identification, location and H.225 version of the selected nodes. LoadData
 * lets the base page fill the controls, then uses the union of the node types to decide which
 * groups are visible, whether the product fields can be typed in and which help topic applies.
 * HoldsDevices decides whether a template selection gets the page, and CH323Advanced applies the
 * same test.
 */
#include "pages/node/ServicePages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/dialogs/ServicePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

namespace {

using Ids = H323PageIds;
using H = tables::H323;
using N = tables::NodeBase;

constexpr uint64_t K(uint32_t low, uint32_t high = 0)
{
    return MakeMask(low, high);
}

// Kernel node types (NodeTypeMask).
constexpr uint64_t T_ZONE = K(0x4), T_PERMANENT_NRD = K(0x40), T_BRIDGE = K(0x8000), T_MCU = K(0x40000000),
                   T_GATEWAY = K(0x80000000), T_RURARE_MCU = K(0, 0x8), T_SIP = K(0, 0xC00);
// Templates of these types hold no device of their own: H.323 gateway, MCU, end point,
// Zephra, Corsa, Kivo, Halvo, DeskTop, permanent non-registered device; KivoHD, Brisa.
constexpr uint64_t kNoTemplateTypes = K(0xC1013640, 0x80001);
constexpr uint32_t kIdChars = 255, kLocationChars = 32;

const binding::Binding kBindings[] = {
    binding::Text(Ids::IDC_VENDOR, H::VendorID).Limit(kIdChars).Touched(0x04),
    binding::Text(Ids::IDC_PRODUCT, H::ProductID).Limit(kIdChars).Touched(0x02),
    binding::Text(Ids::IDC_VERSION, H::VersionID).Limit(kIdChars).Touched(0x08),
    binding::Text(Ids::IDC_LOCATION, N::NodeLocation).Limit(kLocationChars).Touched(0x01),
    binding::Int(Ids::IDC_H225, H::H225ProtocolVersion).Range(1, 4).Touched(0x10),
};

struct HelpRow {
    uint64_t type;
    uint32_t help;
};
// Each row stands for a selection of one single type.
constexpr HelpRow kHelp[] = {{T_GATEWAY, 31}, {T_MCU, 33}, {T_RURARE_MCU, 33}, {T_ZONE, 127}, {T_BRIDGE, 187}};

} // namespace

const PageClass CH323Page::kClass = MakePageClass<CH323Page>("CH323Page");
const PageRegistration registered(CH323Page::kClass);

CH323Page::CH323Page() : CNodePropertyPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

BOOL CH323Page::OnInitDialog()
{
    RememberControlPositions();
    // A bridge's own MCU record and a device's record tell of a new product too.
    WatchTable(tables::ZRBridgeMCU::kId);
    WatchTable(tables::H323PhysicalDevice::kId);
    return CNodePropertyPage::OnInitDialog();
}

bool CH323Page::HoldsDevices(const SelectionInfo& selection)
{
    // Selections without a template pass at once; the type list matters for templates alone.
    if (!(selection.GetKindMask() & NODE_KIND_TEMPLATE))
        return true;
    // The masks are brought up to date on a copy, because the selection is const. One listed type
    // is enough to refuse the whole selection.
    SelectionInfo resolved = selection;
    resolved.UpdateMasks(true, true);
    return (resolved.GetCategoryMask() & kNoTemplateTypes) == 0;
}

BOOL CH323Page::IsApplicable(const SelectionInfo* selection)
{
    return CNodePropertyPage::IsApplicable(selection) && HoldsDevices(*selection);
}

void CH323Page::LoadData()
{
    // The base load comes first: the read-only loop below asks whether each edit is enabled, and
    // must see the state this load leaves.
    CNodePropertyPage::LoadData();
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = GetCachedTable(N::kId);
    m_union = 0;
    m_template = false;
    m_anyH323 = false;
    if (server && nodes) {
        RecordField type(nodes, N::NodeTypeMask);
        RecordField description(nodes, N::Description);
        for (const std::string& key : GetSelectionKeys()) {
            const uint8_t* node = server->FindRecord(key.c_str(), N::kId);
            if (!node)
                continue;
            // Keys without a node record add nothing here. One template in the selection is enough
            // to set m_template.
            m_union |= uint64_t(type.Get(node));
            m_template = m_template || description.Get(node) == "Template";
            m_anyH323 = m_anyH323 || server->FindRecord(key.c_str(), H::kId) != nullptr;
        }
    }
    {
        LoadingScope loading(*this);
        // One zone in the selection hides the identification group for the other nodes too.
        ShowControlGroup(Ids::IDC_VENDOR_LABEL, Ids::IDC_LOCATION_LABEL, (m_union & T_ZONE) == 0,
                         &m_groups[G_IDENTIFICATION]);
        // T_SIP holds two bits, and either one hides the H.225 group.
        ShowControlGroup(Ids::IDC_H225_LABEL, 0, (m_union & T_SIP) == 0, &m_groups[G_H225]);
        // A device that registers reports its product itself; only one that never does is typed.
        const bool typed = m_union == T_PERMANENT_NRD && !m_template;
        for (int32_t id : {Ids::IDC_VENDOR, Ids::IDC_PRODUCT, Ids::IDC_VERSION, Ids::IDC_H225})
            if (auto* edit = GetDlgItemAs<CEdit>(id))
                edit->SetReadOnly(!typed || !edit->IsWindowEnabled());
        // Location does not follow the product fields: it needs one H.323 record and an editable
        // page.
        EnableControl(Ids::IDC_LOCATION, m_anyH323 && IsEditable());
    }
    uint32_t help = Ids::kHelpId;
    // The types in the table differ, so at most one row matches, and a mixed union keeps the
    // default.
    for (const HelpRow& row : kHelp)
        if (row.type == m_union)
            help = row.help;
    SetHelpID(help);
}
