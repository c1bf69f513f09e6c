/*
 * Edits the H.323 feature flags, dual-video method and service group of the selected nodes, and
 * hands some flags on to the services of a device. LoadData first gathers the union of the node
 * types and which records exist; that decides the group list, the enabled controls, the visible
 * groups and the help topic. OnOK lets the base page finish and then calls PropagateToServices for
 * each selected device, which puts differing flags into the sheet's pending updates.
 */
#include "pages/node/ServicePages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/ServicePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

#include <strings.h>

namespace {

using Ids = H323AdvancedIds;
using H = tables::H323;
using N = tables::NodeBase;
using D = tables::H323PhysicalDevice;
using Page = CH323Advanced;

constexpr uint64_t K(uint32_t low, uint32_t high = 0)
{
    return MakeMask(low, high);
}

// Kernel node types (NodeTypeMask).
constexpr uint64_t T_ZONE = K(0x4), T_MCU_SERVICE = K(0x100), T_BRIDGE = K(0x8000), T_GW_SERVICE = K(0x20000000),
                   T_MCU = K(0x40000000), T_GATEWAY = K(0x80000000), T_RURARE_MCU = K(0, 0x8), T_RURARE_GW = K(0, 0x80),
                   T_ZRB_SERVICE = K(0, 0x8000);
constexpr uint64_t kGatewayTypes = T_GATEWAY | T_RURARE_GW;
constexpr uint64_t kMCUTypes = T_MCU | T_BRIDGE | T_RURARE_MCU;
// The personal units, whose dual-video method is their own: DeskTop, Halvo, Kivo, bridge, Brisa.
constexpr uint64_t kOwnDualVideoTypes = K(0x9600, 0x1);
// The kinds that report their features themselves: GW service, Zephra, bridge, Corsa, Kivo,
// Halvo, DeskTop, MCU service; KivoHD, ZRB service, SIP user agent, Brisa.
constexpr uint64_t kSelfReportingTypes = K(0x2001B700, 0x88801);

// The list order differs from the stored values, as 2 stands before 1. Entries are therefore
// looked up by item data, not by position.
const binding::ComboItem kDualVideo[] = {
    {IDS_DUAL_VIDEO_NONE, 0}, {IDS_DUAL_VIDEO_NON_H239, 2}, {IDS_DUAL_VIDEO_H239, 1}, {IDS_DUAL_VIDEO_AUTO, 3}};

// OnLoad reaches the dual-video binding as kBindings[6], so a row added or moved before it must
// change that index too.
const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_OVX_TRANSFER, H::SupportsOVXTransferMode).Touched(Page::T_OVX_TRANSFER),
    binding::Check(Ids::IDC_H450_DIVERSION, H::SupportsH450Diversion).Touched(Page::T_H450),
    binding::Check(Ids::IDC_FORWARD_FACILITY, H::SupportsForwardFacility).Touched(Page::T_FORWARD),
    binding::Check(Ids::IDC_EMPTY_CAPABILITY_SET, H::SupportsTCS0).Touched(Page::T_TCS0),
    binding::Check(Ids::IDC_RRQ_EMBEDDED_IP, H::UseRRQEmbeddedIP).Touched(Page::T_RRQ),
    binding::Check(Ids::IDC_IRQ, H::SupportsIRQ).Touched(Page::T_IRQ),
    binding::Combo(Ids::IDC_DUAL_VIDEO, N::DualVideoMode).Items(kDualVideo).Touched(Page::T_DUAL_VIDEO),
    binding::KeyCombo(Ids::IDC_GROUP, D::AutomaticallyAddServicesToGroup).Touched(Page::T_GROUP),
};

// The flags a device hands to its services, with their boxes.
struct Flag {
    int32_t box;
    TableField<H, CATALOGUE_BOOL> field;
};
// The embedded-IP box is not in this list: its value stays with the device and is not copied to
// services.
const Flag kFlags[] = {
    {Ids::IDC_OVX_TRANSFER, H::SupportsOVXTransferMode},
    {Ids::IDC_H450_DIVERSION, H::SupportsH450Diversion},
    {Ids::IDC_FORWARD_FACILITY, H::SupportsForwardFacility},
    {Ids::IDC_EMPTY_CAPABILITY_SET, H::SupportsTCS0},
    {Ids::IDC_IRQ, H::SupportsIRQ},
};

// The services of a device are nodes of one type: a gateway's, an MCU's, a bridge's.
uint64_t ServiceTypeOf(uint64_t device)
{
    // These tests compare the whole mask, so the argument must be the type of a single node. Types
    // without a service kind here, T_RURARE_GW among them, give 0, and the caller then does
    // nothing.
    if (device == T_GATEWAY)
        return T_GW_SERVICE;
    if (device == T_BRIDGE)
        return T_ZRB_SERVICE;
    if (device == T_MCU || device == T_RURARE_MCU)
        return T_MCU_SERVICE;
    return 0;
}

bool LiesWithin(uint64_t types, uint64_t set)
{
    // True when no type falls outside the set: an MCU with a bridge lies within kMCUTypes, while
    // an MCU with a gateway leaves the gateway bit over. An empty union is refused, so a selection
    // without known nodes counts as neither kind.
    return types && (types & ~set) == 0;
}

} // namespace

const PageClass CH323Advanced::kClass = MakePageClass<CH323Advanced>("CH323Advanced");
const PageRegistration registered(CH323Advanced::kClass);

CH323Advanced::CH323Advanced() : CNodePropertyPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

BOOL CH323Advanced::OnInitDialog()
{
    RememberControlPositions();
    WatchTable(tables::ZRBridgeMCU::kId);
    return CNodePropertyPage::OnInitDialog();
}

BOOL CH323Advanced::IsApplicable(const SelectionInfo* selection)
{
    // The base test comes first, so the selection is dereferenced only after the base class has
    // accepted it.
    return CNodePropertyPage::IsApplicable(selection) && CH323Page::HoldsDevices(*selection);
}

void CH323Advanced::FillKeyCombo(const binding::Binding& binding, CComboBox* combo, const std::string& key)
{
    if (binding.id != Ids::IDC_GROUP || !combo)
        return;
    combo->ResetContent();
    // Which groups take a device's new services depends on the device: without every
    // device's record there is nothing to choose.
    if (!m_allHaveDevice)
        return;
    // A selection of both gateways and MCUs takes the gateway list, but OnLoad hides the group for
    // it, since such a union lies within neither set.
    if (m_union & kGatewayTypes)
        FillGWServiceGroupCombo(combo, key);
    else if (m_union & kMCUTypes)
        FillPermissionGroupCombo(combo, key, false);
}

void CH323Advanced::LoadData()
{
    // The selection's types and devices decide the group's list, so they come first.
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = GetCachedTable(N::kId);
    // m_allHaveDevice starts true and one key without a device record clears it; m_anyH323 works
    // the other way round. With no server or no keys m_allHaveDevice stays true, but the union is
    // then 0, which keeps the group list empty and its controls hidden.
    m_union = 0;
    m_allHaveDevice = true;
    m_anyH323 = false;
    if (server && nodes) {
        RecordField type(nodes, N::NodeTypeMask);
        for (const std::string& key : GetSelectionKeys()) {
            if (const uint8_t* node = server->FindRecord(key.c_str(), N::kId))
                m_union |= uint64_t(type.Get(node));
            m_allHaveDevice = m_allHaveDevice && server->FindRecord(key.c_str(), D::kId) != nullptr;
            m_anyH323 = m_anyH323 || server->FindRecord(key.c_str(), H::kId) != nullptr;
        }
    }
    CNodePropertyPage::LoadData();
    // While this scope lives the page counts as loading, and OnPageNotify ignores what the
    // controls report.
    LoadingScope loading(*this);
    // One self-reporting type locks these boxes for the whole selection. A gateway with a GW
    // service has the union 0xA0000000, whose bit 0x20000000 is in the set, so features is false.
    const bool features = m_anyH323 && (m_union & kSelfReportingTypes) == 0;
    for (int32_t id :
         {Ids::IDC_OVX_TRANSFER, Ids::IDC_H450_DIVERSION, Ids::IDC_FORWARD_FACILITY, Ids::IDC_EMPTY_CAPABILITY_SET})
        EnableControl(id, features);
    EnableControl(Ids::IDC_IRQ, features && !(m_union & T_ZONE));
    // These three need just one H.323 record in the selection, whatever the types are.
    for (int32_t id : {Ids::IDC_GROUP, Ids::IDC_RRQ_EMBEDDED_IP, Ids::IDC_DUAL_VIDEO})
        EnableControl(id, m_anyH323);
}

void CH323Advanced::OnLoad()
{
    // A method the list lacks, or several, shows as "N/A", which writes nothing.
    if (auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_DUAL_VIDEO)) {
        // An "N/A" entry left from an earlier load goes first, so that reloading does not pile up
        // copies. The marker passes through the same casts when stored and when searched for,
        // which makes the two values match.
        const int32_t na = combo->FindItemData(uint64_t(int64_t(MERGE_UNSET)));
        if (na >= 0)
            combo->DeleteString(na);
        const int32_t merged = Bindings().MergedInt(kBindings[6]);
        // Unset and mixed both give -1, as does a stored method that is not in the list; each of
        // them ends in the "N/A" branch.
        const int32_t index =
            merged == MERGE_UNSET || merged == MERGE_MIXED ? -1 : combo->FindItemData(uint64_t(int64_t(merged)));
        if (index >= 0) {
            combo->SetCurSel(index);
        } else {
            const int32_t added = combo->AddString(MERGE_TEXT_MIXED);
            combo->SetItemData(added, uint64_t(int64_t(MERGE_UNSET)));
            combo->SetCurSel(added);
        }
    }
    // The group is shown for gateways alone or MCU types alone, and only if each selected key has
    // a device record.
    ShowControlGroup(Ids::IDC_GROUP_BOX, 0,
                     m_allHaveDevice && (LiesWithin(m_union, kGatewayTypes) || LiesWithin(m_union, kMCUTypes)),
                     &m_groupShown);
    // One node outside the types with their own method is enough to show the dual-video controls.
    ShowControlGroup(Ids::IDC_DUAL_VIDEO_LABEL, Ids::IDC_GROUP_BOX, (m_union & ~kOwnDualVideoTypes) != 0,
                     &m_dualVideoShown);
    // The union must equal one type exactly; a mixed selection keeps the page's general topic.
    uint32_t help = Ids::kHelpId;
    if (m_union == T_GATEWAY)
        help = 283;
    else if (m_union == T_MCU || m_union == T_RURARE_MCU)
        help = 270;
    else if (m_union == T_ZONE)
        help = 127;
    else if (m_union == T_BRIDGE)
        help = 269;
    SetHelpID(help);
}

BOOL CH323Advanced::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading() || id != Ids::IDC_DUAL_VIDEO || code != CBN_SELCHANGE)
        return FALSE;
    auto* combo = GetDlgItemAs<CComboBox>(id);
    const int32_t na = combo ? combo->FindItemData(uint64_t(int64_t(MERGE_UNSET))) : -1;
    // Once a real method is chosen, "N/A" leaves the list and cannot be picked again until the
    // next load adds it.
    if (na >= 0 && na != combo->GetCurSel())
        combo->DeleteString(na);
    return FALSE;
}

void CH323Advanced::OnOK()
{
    // The base page goes first, so the device's own changes are dealt with before its services
    // are.
    CNodePropertyPage::OnOK();
    CKernelData* server = GetKernelData(0);
    if (!server || !m_pSheet)
        return;
    for (const std::string& key : GetSelectionKeys())
        if (server->FindRecord(key.c_str(), D::kId))
            if (const uint8_t* node = server->FindRecord(key.c_str(), N::kId))
                PropagateToServices(node);
}

void CH323Advanced::PropagateToServices(const uint8_t* device)
{
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = GetCachedTable(N::kId);
    const CBaseData* h323 = GetCachedTable(H::kId);
    if (!server || !nodes || !h323 || !m_pSheet)
        return;
    RecordField description(nodes, N::Description);
    RecordField address(nodes, N::StrIPAddress);
    RecordField number(nodes, N::Number);
    RecordField type(nodes, N::NodeTypeMask);
    // A template's services are no one's: it never hands its flags on.
    if (description.Get(device) == "Template")
        return;
    const uint64_t serviceType = ServiceTypeOf(uint64_t(type.Get(device)));
    const std::string where = address.Get(device);
    if (!serviceType)
        return;
    CBaseData* changes = GetChangeTable(&m_pSheet->GetUpdates(), H::kId);
    if (!changes)
        return;
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        const uint8_t* node = nodes->GetRow(r);
        if (uint64_t(type.Get(node)) != serviceType || strcasecmp(address.Get(node).c_str(), where.c_str()) != 0)
            continue;
        const uint8_t* service = server->FindRecord(number.Get(node).c_str(), H::kId);
        if (!service)
            continue;
        // Set when GetChangeRecord had to make the copy now, as opposed to finding one already
        // pending.
        uint8_t created = 0;
        uint8_t* copy = GetChangeRecord(changes, service, &created);
        if (!copy)
            continue;
        bool changed = false;
        for (const Flag& flag : kFlags) {
            auto* box = GetDlgItemAs<CButton>(flag.box);
            // A box left mixed leaves each service's own value.
            if (!box || box->GetCheck() == BST_INDETERMINATE)
                continue;
            const int64_t want = box->GetCheck() == BST_CHECKED;
            // The comparison reads the pending copy and not the stored record, so an edit already
            // waiting in the sheet counts as the present value.
            int64_t have = 0;
            if (CBindingEngine::ReadInt(*changes, copy, flag.field, have) && have != want)
                changed = CBindingEngine::WriteInt(*changes, copy, flag.field, want) || changed;
        }
        // A fresh copy without a difference would be an empty update. One that was there before
        // may hold other edits, so it stays.
        if (created && !changed)
            DropChangeRecord(changes, copy);
    }
}
