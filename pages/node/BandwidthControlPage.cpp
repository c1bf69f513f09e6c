/*
 * Edits the call and bandwidth limits of the selected nodes; the kinds selected decide which rows
 * show, which controls are open and which values pass. LoadData gathers the kinds in m_types
 * before the bindings are filled, since the bounds, UpdateRows, ApplyRules and CheckGroup all
 * depend on them. FillControls derives the fallback limits and the last number of each group.
 * During editing, box clicks go through OnCmdMsg and OnGroupBox, and edit changes through
 * OnPageNotify, which pulls dependent values along. On saving, OnValidate checks the changed
 * groups in turn until one fails.
 */
#include "pages/node/BandwidthControlPage.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "pages/endpoint/base/EndpointPageBases.h"
#include "res/StringTable.h"
#include "res/dialogs/BandwidthControlPageIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/DataExchange.h"
#include "ui/SpinSteps.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace {

using Ids = BandwidthControlPageIds;
using N = tables::NodeBase;
using T = tables::TARN;
using Page = CBandwidthControlPage;

constexpr uint64_t K(uint32_t low, uint32_t high = 0)
{
    return MakeMask(low, high);
}

// Kernel node types (NodeTypeMask).
constexpr uint64_t T_ZONE = K(0x4), T_PNRD = K(0x40), T_MCU_SERVICE = K(0x100), T_DESKTOP = K(0x200),
                   T_HALVO = K(0x400), T_KIVO = K(0x1000), T_CORSA = K(0x2000), T_BRIDGE = K(0x8000),
                   T_ZEPHRA = K(0x10000), T_END_POINT = K(0x1000000), T_GW_SERVICE = K(0x20000000),
                   T_MCU = K(0x40000000), T_GATEWAY = K(0x80000000), T_BRISA = K(0, 0x1), T_RURARE_MCU = K(0, 0x8),
                   T_RURARE_GW = K(0, 0x80), T_SIP_UA = K(0, 0x800), T_ZRB_SERVICE = K(0, 0x8000),
                   T_KIVO_HD = K(0, 0x80000), T_VAULTIS = K(0, 0x100000);

// Console kinds of the units whose software versions decide the offline limit.
constexpr uint32_t kTessinKindHigh = 0x8, kDesktopFamilyKindLow = 0x160200, kHalvoKindLow = 0x2000000;

// Bandwidths the models accept (kbps), from the lowest up.
constexpr int32_t kZephraList[] = {64, 128, 192, 256, 320, 384, 512, 768, 1024, 1536, 2048, 3072, 4096};
constexpr int32_t kCorsaList[] = {64, 96, 128, 192, 256, 320, 384, 512, 768, 1024, 1536, 2048, 2560, 3072, 3584, 4096};
constexpr int32_t kKivoHdList[] = {64, 96, 128, 192, 256, 320, 384, 512, 768, 1024, 1280, 1536, 2048, 3072, 4096};
// The spin step of every bandwidth, and the grid for values of models without a list: 128 passes,
// 100 does not.
constexpr int32_t kStep = 64;

// The non-registered box, then the groups in order.
const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_NREP, N::AllowNREPCalls).Touched(Page::T_NREP),
    binding::Limited(Ids::IDC_CALLS_BOX, Ids::IDC_CALLS, N::MaxNumberOfCalls, -1)
        .Spin(Ids::IDC_CALLS_SPIN).Touched(Page::TouchedBit(Page::G_CALLS)),
    binding::Limited(Ids::IDC_MAX_BOX, Ids::IDC_MAX, N::MaxBandwidth, -1)
        .Spin(Ids::IDC_MAX_SPIN).Unit(1000).Touched(Page::TouchedBit(Page::G_MAX)),
    binding::Int(Ids::IDC_MIN, N::MinBandwidth).Spin(Ids::IDC_MIN_SPIN).Unit(1000).Touched(Page::TouchedBit(Page::G_MIN)),
    binding::Int(Ids::IDC_DEFAULT_IP, T::DefaultBW)
        .Spin(Ids::IDC_DEFAULT_IP_SPIN).Unit(1000).Touched(Page::TouchedBit(Page::G_DEFAULT_IP)),
    binding::Limited(Ids::IDC_MC_MAX_BOX, Ids::IDC_MC_MAX, T::MaxBandwidthForMC, -1)
        .Spin(Ids::IDC_MC_MAX_SPIN).Unit(1000).Touched(Page::TouchedBit(Page::G_MC_MAX)),
    binding::Int(Ids::IDC_DEFAULT_MC, tables::RPXDeskTopMultiCast::Bandwidth)
        .Spin(Ids::IDC_DEFAULT_MC_SPIN).Touched(Page::TouchedBit(Page::G_DEFAULT_MC)),
    binding::Int(Ids::IDC_OFFLINE, T::MaxBandwidthWhenOffline)
        .Spin(Ids::IDC_OFFLINE_SPIN).Touched(Page::TouchedBit(Page::G_OFFLINE)),
};

// Entry 0 is the non-registered box, so group g sits at g + 1. The bindings, kLabels and the
// messages in CheckGroup must all keep the order of the group numbers.
const binding::Binding& BindingOf(int group)
{
    return kBindings[group + 1];
}

// Compares addresses, not contents: it finds the group just for an element of kBindings itself. A
// copy, or the non-registered box, gives -1.
int GroupOf(const binding::Binding& b)
{
    for (int g = 0; g < Page::GROUPS; ++g)
        if (&BindingOf(g) == &b)
            return g;
    return -1;
}

// Three groups have a box that switches their limit on and off; any other control gives -1, which
// sends OnCmdMsg to the base class.
int GroupOfBox(int32_t id)
{
    switch (id) {
    case Ids::IDC_CALLS_BOX: return Page::G_CALLS;
    case Ids::IDC_MAX_BOX: return Page::G_MAX;
    case Ids::IDC_MC_MAX_BOX: return Page::G_MC_MAX;
    default: return -1;
    }
}

constexpr int32_t kLabels[Page::GROUPS] = {Ids::IDC_CALLS_LABEL,      Ids::IDC_MAX_LABEL, Ids::IDC_MIN_LABEL,
                                           Ids::IDC_DEFAULT_IP_LABEL, Ids::IDC_MC_MAX_LABEL,
                                           Ids::IDC_DEFAULT_MC_LABEL, Ids::IDC_OFFLINE_LABEL};

// The message of a value outside a model's list: the list from the largest value down.
std::string ListMessage(std::span<const int32_t> list)
{
    std::string values;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        values += std::to_string(*it) + ", ";
    return FormatResString(IDS_BANDWIDTH_LIST, {values});
}

bool InList(std::span<const int32_t> list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Accepts plain digits, at most nine of them, so the largest value is 999999999 and fits in 32
// bits. Empty text, "N/A" and a minus sign are refused, and out then keeps its old value.
bool ParseNumber(const std::string& text, int32_t& out)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return false;
    out = int32_t(std::atol(text.c_str()));
    return true;
}

} // namespace

// One unit that fails, or that has no record, rules out the whole selection. With the table
// present, an empty selection passes.
bool IsOfflineLimitSupported(CKernelData* server, const SelectionInfo& selection)
{
    const CBaseData* units = server ? server->GetTable(T::kId) : nullptr;
    if (!units)
        return false;
    RecordField rpx(units, T::RPXVersion), app(units, T::AppVersion);
    for (const SelectionInfo::Item& item : selection.GetItems()) {
        const uint8_t* unit = server->FindRecord(item.key.c_str(), T::kId);
        if (!unit)
            return false;
        const int32_t version = rpx.Get(unit), appVersion = app.Get(unit);
        const uint32_t low = MaskLow(item.kind), high = MaskHigh(item.kind);
        // Version 50000 passes for any kind. Version 46000 needs an application version of at
        // least 21100 or 46100, depending on the kind, and version 45000 needs at least 21100 and
        // a kind in kHalvoKindLow. A version in between, such as 46500, fails.
        const bool supported =
            version > 49999 ||
            (version == 46000 && (((high & kTessinKindHigh) && appVersion > 21099) ||
                                  ((low & kDesktopFamilyKindLow) && appVersion > 46099))) ||
            (version == 45000 && (low & kHalvoKindLow) && appVersion >= 21100);
        if (!supported)
            return false;
    }
    return true;
}

const PageClass CBandwidthControlPage::kClass = MakePageClass<CBandwidthControlPage>("CBandwidthControlPage");
// Objects of one file are initialised in the order they are defined, so this line has to stay
// below kClass, which it uses.
const PageRegistration registered(CBandwidthControlPage::kClass);

CBandwidthControlPage::CBandwidthControlPage() : CNodeBasePropertyPage(Ids::IDD, Ids::kHelpId, kBindings) {}

BOOL CBandwidthControlPage::OnInitDialog()
{
    RememberControlPositions();
    return CNodeBasePropertyPage::OnInitDialog();
}

// ---------------------------------------------------------------- bounds

int32_t CBandwidthControlPage::GetGroupFloor(int group) const
{
    // In a mixed selection T_ZEPHRA is asked before T_BRISA for the minimum, default and offline
    // groups, giving 64, while the maximum goes up to 128 as soon as T_BRISA is present. The
    // multicast groups have a floor of 0.
    switch (group) {
    case G_CALLS: return 1;
    case G_MAX: return Holds(T_BRISA) ? 128 : 64;
    case G_MIN:
    case G_DEFAULT_IP:
    case G_OFFLINE: return Holds(T_ZEPHRA) ? 64 : Holds(T_BRISA) ? 128 : 0;
    default: return 0;
    }
}

int32_t CBandwidthControlPage::GetGroupCeiling(int group) const
{
    if (group == G_CALLS)
        return 32767;
    // A selection whose units report no bandwidth is held to the model's own cap.
    const auto capped = [this](int32_t cap) { return m_selectionMax > 0 ? std::min(m_selectionMax, cap) : cap; };
    // With a selection maximum of 2048 this gives 768, and with one of 512 it gives 512. A maximum
    // of -1 or 0 means that none is known, and the cap stands alone.
    if (Holds(T_BRISA))
        return capped(768);
    constexpr uint64_t kInfrastructure = T_GATEWAY | T_MCU | T_BRIDGE | T_ZONE | T_VAULTIS | T_RURARE_GW | T_RURARE_MCU;
    // The high ceiling needs a selection made up entirely of infrastructure kinds. One endpoint
    // among them brings it down to 4096 or less.
    if (!Holds(T_ZEPHRA | T_KIVO_HD | T_CORSA) && (m_types & ~kInfrastructure) == 0)
        return 1000000;
    return capped(4096);
}

binding::UnitScale CBandwidthControlPage::UnitOf(const binding::Binding& b) const
{
    binding::UnitScale u = binding::UnitScale::Of(b);
    const int group = GroupOf(b);
    // The page's own checks speak the bounds of the selection; the engine's range check
    // would answer first in the framework's words.
    if (group < 0 || m_checking)
        return u;
    u.ranged = true;
    u.min = GetGroupFloor(group);
    // A small selection maximum can lie below the floor. With 48 against a floor of 64, both ends
    // become 64 and the range is not inverted.
    u.max = std::max(GetGroupCeiling(group), u.min);
    u.step = group == G_CALLS ? 1 : kStep;
    return u;
}

// ---------------------------------------------------------------- loading

void CBandwidthControlPage::LoadData()
{
    // The bounds the bindings are shown with follow the types selected.
    std::vector<uint8_t*> records;
    GetSelectedNodeRecords(records);
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = server ? server->GetTable(N::kId) : nullptr;
    RecordField type(nodes, N::NodeTypeMask);
    RecordField description(nodes, N::Description);
    // The kinds are joined with OR. So Holds asks whether some node is of a kind, while a test
    // that (m_types & ~mask) is zero asks whether no node falls outside the mask.
    m_types = 0;
    m_template = false;
    for (const uint8_t* node : records) {
        m_types |= uint64_t(type.Get(node));
        // One node with exactly this description is enough. ApplyRules uses it to close the calls
        // box when T_VAULTIS is selected as well.
        m_template = m_template || description.Get(node) == "Template";
    }
    m_selectionMax = m_pSheet ? GetSelectionMaxBandwidth(&m_pSheet->GetSelection()) : -1;
    CNodeBasePropertyPage::LoadData();
}

void CBandwidthControlPage::FillControls(const std::vector<uint8_t*>& records)
{
    CKernelData* server = GetKernelData(0);
    // The units' call capacity.
    m_callCapacity = MERGE_UNSET;
    // Stays unset when no unit has a record; CheckGroup uses the capacity just when it is above
    // zero.
    std::vector<uint8_t*> capacities;
    GetRecordsByKeys(GetSelectionKeys(), tables::HDProperties::kId, capacities);
    if (const CBaseData* hd = server ? server->GetTable(tables::HDProperties::kId) : nullptr) {
        RecordField calls(hd, tables::HDProperties::MaxPossibleNumberOfCalls);
        for (const uint8_t* r : capacities)
            MergeIntValue(&m_callCapacity, int32_t(calls.Get(r)));
    }
    // The limits the others are checked against when their own edits hold no number.
    m_lowestMax = GetGroupCeiling(G_MAX);
    m_highestMin = GetGroupFloor(G_MIN);
    const CBaseData* nodes = server ? server->GetTable(N::kId) : nullptr;
    RecordField maxBw(nodes, N::MaxBandwidth), minBw(nodes, N::MinBandwidth);
    // The records hold 1000 times the kbps shown, and -1 stands for no limit and is skipped. Nodes
    // with maximums of 768000 and 384000 give a lowest maximum of 384; minimums of 64000 and
    // 128000 give a highest minimum of 128.
    for (const uint8_t* node : records) {
        if (const int32_t v = maxBw.Get(node); v != -1)
            m_lowestMax = std::min(m_lowestMax, v / 1000);
        if (const int32_t v = minBw.Get(node); v != -1)
            m_highestMin = std::max(m_highestMin, v / 1000);
    }
    // A limit that every node has but at different values stays on: the box is checked
    // and the edit shows "N/A".
    for (int g : {G_CALLS, G_MAX, G_MC_MAX}) {
        const binding::Binding& b = BindingOf(g);
        if (Bindings().MergedInt(b) != MERGE_MIXED)
            continue;
        std::vector<uint8_t*> rows;
        GetBoundRecords(b.field.table, rows);
        const CBaseData* table = GetCachedTable(b.field.table);
        // One row that can't be read or that has no limit is enough to leave the box as the engine
        // set it.
        bool allOn = table != nullptr;
        for (const uint8_t* row : rows) {
            int64_t v = 0;
            allOn = allOn && CBindingEngine::ReadInt(*table, row, b.field, v) && v != b.AsLimit().none;
        }
        if (auto* box = GetDlgItemAs<CButton>(b.box); box && allOn)
            box->SetCheck(BST_CHECKED);
    }
    // Has to follow the loop above, because the engine enables an edit by the state of its box,
    // and to precede ApplyRules, which narrows the result.
    Bindings().ApplyEnables();
    for (int g = 0; g < GROUPS; ++g) {
        int32_t v = 0;
        // Remembers a number for each group, so that a box checked later has something to show. An
        // edit with "N/A" or no text falls back to the floor.
        m_kept[g] = ParseNumber(GetDlgItemText(BindingOf(g).id), v) ? v : GetGroupFloor(g);
    }
    UpdateRows();
    ApplyRules();
    // The help topic of a single kind.
    uint32_t help = Ids::kHelpId;
    // These comparisons are for equality: a selection that mixes two kinds keeps the page's
    // general topic.
    if (m_types == T_MCU || m_types == T_RURARE_MCU)
        help = 55;
    else if (m_types == T_MCU_SERVICE)
        help = 57;
    else if (m_types == T_ZONE)
        help = 138;
    else if (m_types == T_GW_SERVICE)
        help = 13;
    else if (m_types == T_VAULTIS)
        help = 267;
    SetHelpID(help);
}

void CBandwidthControlPage::UpdateRows()
{
    constexpr uint64_t kNrepKinds = T_MCU | T_END_POINT | T_ZEPHRA | T_CORSA | T_KIVO | T_HALVO | T_DESKTOP |
                                    T_MCU_SERVICE | T_BRISA | T_RURARE_MCU | T_SIP_UA | T_ZRB_SERVICE | T_KIVO_HD;
    // The row shows when every selected kind is in the list; a single other kind hides it.
    ShowControlGroup(Ids::IDC_NREP, Ids::IDC_CALLS_BOX, (m_types & ~kNrepKinds) == 0, &m_rows[R_NREP]);
    constexpr uint8_t kBelowLimits[] = {R_MIN, R_MULTICAST, R_DEFAULT_IP, R_OFFLINE};
    if (Holds(T_MCU | T_MCU_SERVICE | T_RURARE_MCU | T_ZRB_SERVICE)) {
        ShowControlGroup(Ids::IDC_LIMITS_GROUP, 0, FALSE, &m_rows[R_LIMITS]);
        // The rows under the limits go with their group, so their states are cleared by hand.
        // OnGroupBox, the change handlers and CheckGroup read m_rows and must not take a hidden
        // row for a visible one.
        for (uint8_t r : kBelowLimits)
            m_rows[r] = 0;
    } else {
        // Coming back from a hidden group, the rows below count as shown again; the calls that
        // follow then decide on each of them.
        if (!m_rows[R_LIMITS]) {
            ShowControlGroup(Ids::IDC_LIMITS_GROUP, 0, TRUE, &m_rows[R_LIMITS]);
            for (uint8_t r : kBelowLimits)
                m_rows[r] = 1;
        }
        CKernelData* server = GetKernelData(0);
        SelectionInfo* selection = m_pSheet ? &m_pSheet->GetSelection() : nullptr;
        ShowControlGroup(Ids::IDC_MULTICAST_GROUP, Ids::IDC_OFFLINE_LABEL, IsHardwareCapableSelection(selection),
                         &m_rows[R_MULTICAST]);
        ShowControlGroup(Ids::IDC_MIN_TITLE, Ids::IDC_DEFAULT_IP_LABEL,
                         !Holds(T_GW_SERVICE | T_MCU_SERVICE | T_PNRD | T_ZONE | T_VAULTIS), &m_rows[R_MIN]);
        // The default IP call bandwidth is known to the units of the maker from version 5 on.
        constexpr uint64_t kUnits = T_ZEPHRA | T_KIVO | T_CORSA | T_BRISA | T_KIVO_HD;
        // Without a selected kind the mask test alone would pass, so m_types is asked for as well.
        bool defaultIp = m_types && (m_types & ~kUnits) == 0;
        std::vector<uint8_t*> units;
        GetRecordsByKeys(GetSelectionKeys(), T::kId, units);
        if (const CBaseData* tarn = GetCachedTable(T::kId)) {
            RecordField rpx(tarn, T::RPXVersion);
            // A version of 0 or below does not hide the row; 49999 does and 50000 does not. One
            // old unit hides it for the whole selection.
            for (const uint8_t* unit : units)
                if (const int32_t v = rpx.Get(unit); v >= 1 && v <= 49999)
                    defaultIp = false;
        }
        ShowControlGroup(Ids::IDC_DEFAULT_IP_LABEL, Ids::IDC_MULTICAST_GROUP, defaultIp, &m_rows[R_DEFAULT_IP]);
        ShowControlGroup(Ids::IDC_OFFLINE_LABEL, 0, selection && IsOfflineLimitSupported(server, *selection),
                         &m_rows[R_OFFLINE]);
    }
    ShowControlGroup(Ids::IDC_CALLS_BOX, Ids::IDC_LIMITS_GROUP,
                     !Holds(T_MCU | T_GW_SERVICE | T_CORSA | T_KIVO | T_HALVO | T_DESKTOP | T_MCU_SERVICE | T_KIVO_HD |
                            T_ZRB_SERVICE | T_RURARE_MCU | T_BRISA),
                     &m_rows[R_CALLS]);
}

bool CBandwidthControlPage::IsBoxChecked(int32_t box) const
{
    auto* button = GetDlgItemAs<CButton>(box);
    // A control that doesn't exist counts as unchecked.
    return button && button->GetCheck() == BST_CHECKED;
}

void CBandwidthControlPage::ApplyRules()
{
    // The engine has enabled each group by its records and box; the kinds narrow that.
    const binding::Binding& calls = BindingOf(G_CALLS);
    // Some kinds close the box even when there are records. The edit, spin and label below need
    // the box to be both open and checked.
    const bool callsBox = Bindings().HasRecords(calls) &&
                          !Holds(T_DESKTOP | T_KIVO | T_CORSA | T_ZEPHRA | T_BRISA | T_KIVO_HD) &&
                          !(Holds(T_VAULTIS) && m_template);
    EnableControl(Ids::IDC_CALLS_BOX, callsBox);
    for (int32_t id : {Ids::IDC_CALLS, Ids::IDC_CALLS_SPIN, Ids::IDC_CALLS_LABEL})
        EnableControl(id, callsBox && IsBoxChecked(Ids::IDC_CALLS_BOX));
    EnableControl(Ids::IDC_MAX_BOX, Bindings().HasRecords(BindingOf(G_MAX)) && !Holds(T_GW_SERVICE));
    // A limited maximum always comes with a limited multicast maximum.
    EnableControl(Ids::IDC_MC_MAX_BOX, Bindings().HasRecords(BindingOf(G_MC_MAX)) && !IsBoxChecked(Ids::IDC_MAX_BOX));
    // A label reads as its group does.
    for (int g = G_MAX; g < GROUPS; ++g)
        EnableControl(kLabels[g], SpinEnabled(g));
}

// ---------------------------------------------------------------- values

int32_t CBandwidthControlPage::Value(int group) const
{
    // Text that is no number, such as "N/A", reads as 0 here. Where that matters, ParseNumber
    // tells the two apart.
    return int32_t(std::atol(GetDlgItemText(BindingOf(group).id).c_str()));
}

void CBandwidthControlPage::SetValue(int group, int32_t value)
{
    SetDlgItemText(BindingOf(group).id, std::to_string(value));
}

// The state of the spin stands for the whole group: labels follow it, and OnValidate and
// CheckGroup pass over a group whose spin is disabled or missing.
bool CBandwidthControlPage::SpinEnabled(int group) const
{
    CWnd* spin = GetDlgItem(BindingOf(group).spin);
    return spin && spin->IsWindowEnabled();
}

BOOL CBandwidthControlPage::OnCmdMsg(int32_t id, int32_t code)
{
    const int group = GroupOfBox(id);
    if (group < 0 || code != BN_CLICKED || IsLoading())
        return CNodeBasePropertyPage::OnCmdMsg(id, code);
    // The engine switches the edit; the group's value is then set here.
    m_switching = true;
    // While m_switching is up, changes the engine makes to the edit neither overwrite m_kept nor
    // pull other values along. OnGroupBox still needs the kept number afterwards.
    const BOOL handled = CNodeBasePropertyPage::OnCmdMsg(id, code);
    m_switching = false;
    OnGroupBox(group);
    // Limiting the maximum limits the multicast maximum too. ApplyRules then closes the multicast
    // box, so the user can't lift that limit while the maximum is checked.
    if (group == G_MAX && IsBoxChecked(Ids::IDC_MAX_BOX) && !IsBoxChecked(Ids::IDC_MC_MAX_BOX) &&
        Bindings().HasRecords(BindingOf(G_MC_MAX))) {
        if (auto* mc = GetDlgItemAs<CButton>(Ids::IDC_MC_MAX_BOX)) {
            mc->SetCheck(BST_CHECKED);
            m_switching = true;
            // Setting a check from code sends no click, so the engine is told here; otherwise it
            // would not switch the multicast edit.
            Bindings().OnNotify(Ids::IDC_MC_MAX_BOX, BN_CLICKED);
            m_switching = false;
            OnGroupBox(G_MC_MAX);
        }
    }
    // Comes last because the engine has just enabled controls by their boxes, without regard to
    // the kinds.
    ApplyRules();
    return handled;
}

void CBandwidthControlPage::OnGroupBox(int group)
{
    if (IsBoxChecked(BindingOf(group).box)) {
        // A kept 32 against a floor of 64 comes back as 64.
        int32_t value = std::max(m_kept[group], GetGroupFloor(group));
        // With the default IP row visible the kept number is passed over: a minimum of 64 and a
        // selection maximum of 2048 give 2048. The multicast maximum works alike from its own
        // default, so a minimum of 128 and a default of 384 give 384.
        if (group == G_MAX && m_rows[R_DEFAULT_IP])
            value = std::max(Value(G_MIN), m_selectionMax);
        else if (group == G_MC_MAX && m_rows[R_MULTICAST])
            value = std::max(Value(G_MIN), Value(G_DEFAULT_MC));
        SetValue(group, value);
    }
    // Clearing a box is a change as well, so the group is marked in both cases.
    Touch(TouchedBit(group));
}

BOOL CBandwidthControlPage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading() || code != EN_CHANGE)
        return FALSE;
    for (int g = 0; g < GROUPS; ++g) {
        int32_t v = 0;
        // Half-typed numbers are kept too, while an emptied edit leaves the last number in place.
        if (id == BindingOf(g).id && !m_switching && ParseNumber(GetDlgItemText(id), v))
            m_kept[g] = v;
    }
    switch (id) {
    case Ids::IDC_MAX: OnMaxChange(); return TRUE;
    case Ids::IDC_MIN: OnMinChange(); return TRUE;
    case Ids::IDC_MC_MAX: OnMulticastMaxChange(); return TRUE;
    default: return FALSE;
    }
}

void CBandwidthControlPage::OnMaxChange()
{
    const int32_t max = Value(G_MAX);
    // Values off the 64 grid are taken for unfinished typing. On the way to 384, the 3 and the 38
    // change nothing, and 384 then takes effect.
    if (m_switching || !IsBoxChecked(Ids::IDC_MAX_BOX) || max % kStep != 0)
        return;
    // A maximum below the minimum pulls nothing down; CheckGroup reports the conflict on saving.
    // Otherwise a maximum of 512 lowers a default of 768 to 512.
    const bool minFits = Value(G_MIN) <= max;
    if (m_rows[R_DEFAULT_IP] && minFits && Value(G_DEFAULT_IP) > max)
        SetValue(G_DEFAULT_IP, max);
    if (m_rows[R_MULTICAST] && minFits) {
        if (Value(G_MC_MAX) > max)
            SetValue(G_MC_MAX, max);
        if (Value(G_DEFAULT_MC) > max)
            SetValue(G_DEFAULT_MC, max);
    }
}

void CBandwidthControlPage::OnMinChange()
{
    const int32_t min = Value(G_MIN);
    // The default follows the minimum upwards: with a default of 128, a minimum of 256 raises it
    // to 256. A higher default stays.
    if (!m_switching && m_rows[R_DEFAULT_IP] && Value(G_DEFAULT_IP) < min)
        SetValue(G_DEFAULT_IP, min);
}

void CBandwidthControlPage::OnMulticastMaxChange()
{
    const int32_t max = Value(G_MC_MAX);
    // Lowers the multicast default to the new maximum, provided that the limit is on and its row
    // is visible.
    if (!m_switching && IsBoxChecked(Ids::IDC_MC_MAX_BOX) && m_rows[R_MULTICAST] && Value(G_DEFAULT_MC) > max)
        SetValue(G_DEFAULT_MC, max);
}

// ---------------------------------------------------------------- checks

void CBandwidthControlPage::DoDataExchange(CDataExchange* pDX)
{
    // Raised just for the saving direction, so that UnitOf still gives the spins their ranges when
    // the controls are filled.
    m_checking = pDX->m_bSaveAndValidate != FALSE;
    CNodeBasePropertyPage::DoDataExchange(pDX);
    m_checking = false;
}

void CBandwidthControlPage::OnValidate(CDataExchange* pDX)
{
    // A group that was not touched may still show "N/A" for differing values, so it is not
    // checked. The first failure ends the loop, and the user gets one message at a time.
    for (int g = 0; g < GROUPS; ++g)
        if ((m_nModifiedGroups & TouchedBit(g)) && SpinEnabled(g) && !CheckGroup(g, pDX))
            return;
}

bool CBandwidthControlPage::CheckGroup(int group, CDataExchange* pDX)
{
    // The bounds start from the kinds, and the switch narrows them by the other groups. After that
    // the value must also be in the model's list or on the 64 grid.
    int32_t lo = GetGroupFloor(group), hi = GetGroupCeiling(group);
    // Another group's edit counts as a bound only while it holds a number ("N/A" holds none).
    const auto current = [this](int g, int32_t& out) { return ParseNumber(GetDlgItemText(BindingOf(g).id), out); };
    int32_t other = 0;
    switch (group) {
    case G_CALLS:
        // A known call capacity takes the place of the general 32767.
        if (Holds(T_ZEPHRA) && m_callCapacity > 0)
            hi = m_callCapacity;
        break;
    case G_MAX:
        // A usable minimum in its edit is the lower bound: with 256 there, a maximum of 128 is
        // refused. If that edit is closed, holds "N/A" or is out of range, the highest minimum
        // stored in the selected nodes counts instead.
        lo = SpinEnabled(G_MIN) && current(G_MIN, other) && other >= GetGroupFloor(G_MIN) &&
                     other <= GetGroupCeiling(G_MIN) && other >= GetGroupFloor(G_MAX)
                 ? other
                 : m_highestMin;
        break;
    case G_MIN:
        // The mirror of the case above. When the maximum shows "N/A" with its box checked, the
        // lowest stored maximum is the bound, so that the new minimum fits every node.
        if (SpinEnabled(G_MAX) && current(G_MAX, other) && other >= GetGroupFloor(G_MAX) &&
            other <= GetGroupCeiling(G_MAX) && other <= GetGroupCeiling(G_MIN))
            hi = other;
        else
            hi = IsBoxChecked(Ids::IDC_MAX_BOX) ? m_lowestMax : GetGroupCeiling(G_MIN);
        break;
    case G_DEFAULT_IP:
        // While the row is visible, the default has to lie between the minimum and the maximum
        // typed on the page, as far as these hold numbers.
        if (m_rows[R_DEFAULT_IP]) {
            if (current(G_MIN, other))
                lo = other;
            if (SpinEnabled(G_MAX) && current(G_MAX, other))
                hi = other;
        }
        break;
    case G_MC_MAX:
        if (m_rows[R_MULTICAST] && SpinEnabled(G_MAX) && current(G_MAX, other))
            hi = other;
        break;
    case G_DEFAULT_MC:
        if (m_rows[R_MULTICAST] && SpinEnabled(G_MC_MAX) && current(G_MC_MAX, other))
            hi = other;
        break;
    // Zero passes the range check here even for kinds whose floor is 64 or 128.
    case G_OFFLINE: lo = 0; break;
    default: break;
    }
    const int32_t edit = BindingOf(group).id;
    // An edit without a number counts as 0, which the calls group refuses because its floor is 1.
    const int32_t value = Value(group);
    if (value < lo || value > hi) {
        static constexpr uint32_t kMessages[GROUPS] = {IDS_CALLS_RANGE,   IDS_MAX_RANGE,     IDS_MIN_RANGE,
                                                       IDS_MIN_MAX_RANGE, IDS_MIN_MAX_RANGE, IDS_MIN_MAX_RANGE,
                                                       IDS_MIN_MAX_RANGE};
        const int32_t shownLo = group == G_MIN ? GetGroupFloor(G_MIN) : lo;
        const int32_t shownHi = group == G_MAX ? GetGroupCeiling(G_MAX) : hi;
        pDX->FailOn(edit, FormatResString(kMessages[group], {std::to_string(shownLo), std::to_string(shownHi)}));
        return false;
    }
    // A number of calls has neither a list nor a step.
    if (group == G_CALLS)
        return true;
    // The models take their own bandwidths; the others go in steps of 64.
    std::span<const int32_t> list;
    // The list replaces the step test: 96 is in kCorsaList although it is no multiple of 64, and
    // 1280 is a multiple but not in that list. T_ZEPHRA comes first in a mixed selection, and its
    // list covers the offline limit too. For the other two the offline limit goes by steps.
    if (Holds(T_ZEPHRA))
        list = kZephraList;
    else if (group != G_OFFLINE && Holds(T_CORSA))
        list = kCorsaList;
    else if (group != G_OFFLINE && Holds(T_KIVO_HD))
        list = kKivoHdList;
    if (!list.empty() && !InList(list, value)) {
        pDX->FailOn(edit, ListMessage(list));
        return false;
    }
    if (list.empty() && value % kStep != 0) {
        // The message is shown by this call, so FailOn gets no text of its own.
        ShowUnitStepMessage(kStep);
        pDX->FailOn(edit);
        return false;
    }
    return true;
}
