#include "pages/node/ServicePages.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/dialogs/ServicePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/DataExchange.h"

namespace {

using Ids = GWServicesPageIds;
using N = tables::NodeBase;
using R = tables::GateWayServiceListRules;
using Page = CGWServicesPage;

// Search rule codes, radio by radio: exact, higher, lower, higher then lower, lower then higher.
constexpr int32_t kRuleCodes[] = {4, 0, 1, 2, 3};
constexpr int32_t kExact = 4, kHigher = 0, kLower = 1;
// A limit the user sets lies in this range (Kbps); the spin runs wider.
constexpr int32_t kLimitMin = 1, kLimitMax = 1536, kSpinMax = 4096;
// What a limit switched on starts from (Kbps).
constexpr int32_t kFirstLimit = 64;

const binding::Binding kBindings[] = {
    binding::KeyCombo(Ids::IDC_GROUP, N::FXOHuntingGroup)
        .ListGroups(binding::KeyList::GWServiceGroups)
        .Touched(Page::T_GROUP),
    binding::Radio(Ids::IDC_RULE_SAME, Ids::IDC_RULE_LOWER_THEN_HIGHER, R::BWSearchRule, kRuleCodes)
        .Touched(Page::T_RULE),
    binding::Limited(Ids::IDC_MORE_LIMIT, Ids::IDC_MORE, R::HigherBWDeltaLimit, -1)
        .Spin(Ids::IDC_MORE_SPIN)
        .SpinRange(0, kSpinMax)
        .OnValue(kFirstLimit)
        .Touched(Page::T_MORE),
    binding::Limited(Ids::IDC_LESS_LIMIT, Ids::IDC_LESS, R::LowerBWDeltaLimit, -1)
        .Spin(Ids::IDC_LESS_SPIN)
        .SpinRange(0, kSpinMax)
        .OnValue(kFirstLimit)
        .Touched(Page::T_LESS),
};
const binding::Binding& kRule = kBindings[1];
const binding::Binding& kMore = kBindings[2];
const binding::Binding& kLess = kBindings[3];

bool UsesMore(int32_t rule)
{
    return rule != kExact && rule != kLower;
}

bool UsesLess(int32_t rule)
{
    return rule != kExact && rule != kHigher;
}

bool IsGWServiceGroupType(uint64_t type)
{
    return type == MakeMask(0, 0x2);
}

} // namespace

const PageClass CGWServicesPage::kClass = MakePageClass<CGWServicesPage>("CGWServicesPage");
const PageRegistration registered(CGWServicesPage::kClass);

CGWServicesPage::CGWServicesPage() : CNodeBasePropertyPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

void CGWServicesPage::OnLoad()
{
    // A stored 0 is no limit either: its box shows unchecked and its edit empty.
    for (const binding::Binding* b : {&kMore, &kLess})
        if (Bindings().HasRecords(*b) && Bindings().MergedInt(*b) == 0) {
            if (auto* box = GetDlgItemAs<CButton>(b->box))
                box->SetCheck(BST_UNCHECKED);
            SetDlgItemText(b->id, "");
        }
}

void CGWServicesPage::FillControls(const std::vector<uint8_t*>& records)
{
    CKernelData* server = GetKernelData(0);
    const CBaseData* rules = server ? server->GetTable(R::kId) : nullptr;
    m_allHaveRules = !records.empty() && rules;
    m_moreForbidden = m_lessForbidden = false;
    uint64_t kinds = 0;
    // Each node with its own rules, found by its key: a node without them is not another's.
    for (const std::string& key : GetSelectionKeys()) {
        const uint8_t* row = rules ? server->FindRecord(key.c_str(), R::kId) : nullptr;
        if (!row) {
            m_allHaveRules = false;
            continue;
        }
        int64_t rule = 0;
        CBindingEngine::ReadInt(*rules, row, R::BWSearchRule, rule);
        m_moreForbidden = m_moreForbidden || !UsesMore(int32_t(rule));
        m_lessForbidden = m_lessForbidden || !UsesLess(int32_t(rule));
    }
    if (m_pSheet)
        for (const SelectionInfo::Item& item : m_pSheet->GetSelection().GetItems())
            kinds |= item.kind;
    SetHelpID(kinds == NODE_KIND_ZONE ? Ids::kZoneHelpId : Ids::kHelpId);
    ApplyRules();
}

void CGWServicesPage::ApplyRules()
{
    // While a selected node lacks its rules nothing of them can be written: none is offered.
    if (!m_allHaveRules) {
        for (int32_t id = Ids::IDC_RULE_SAME; id <= Ids::IDC_RULE_LOWER_THEN_HIGHER; ++id)
            EnableControl(id, FALSE);
        for (const binding::Binding* b : {&kMore, &kLess})
            for (int32_t id : {b->box, b->id, b->spin})
                EnableControl(id, FALSE);
        return;
    }
    const int32_t checked = GetCheckedRadioButton(Ids::IDC_RULE_SAME, Ids::IDC_RULE_LOWER_THEN_HIGHER);
    bool moreAllowed = !m_moreForbidden, lessAllowed = !m_lessForbidden;
    if (checked != 0) {
        const int32_t rule = kRuleCodes[checked - Ids::IDC_RULE_SAME];
        moreAllowed = UsesMore(rule);
        lessAllowed = UsesLess(rule);
    } else if (Bindings().MergedInt(kRule) != MERGE_MIXED) {
        moreAllowed = lessAllowed = false;
    }
    for (auto [b, allowed] : {std::pair{&kMore, moreAllowed}, std::pair{&kLess, lessAllowed}}) {
        auto* box = GetDlgItemAs<CButton>(b->box);
        const bool on = allowed && box && box->GetCheck() == BST_CHECKED;
        EnableControl(b->box, allowed);
        EnableControl(b->id, on);
        EnableControl(b->spin, on);
    }
}

BOOL CGWServicesPage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading() || code != BN_CLICKED)
        return FALSE;
    if ((id >= Ids::IDC_RULE_SAME && id <= Ids::IDC_RULE_LOWER_THEN_HIGHER) || id == kMore.box || id == kLess.box) {
        ApplyRules();
        return TRUE;
    }
    return FALSE;
}

void CGWServicesPage::OnValidate(CDataExchange* pDX)
{
    for (const binding::Binding* b : {&kMore, &kLess}) {
        CWnd* spin = GetDlgItem(b->spin);
        if (!(m_nModifiedGroups & b->touched) || !spin || !spin->IsWindowEnabled())
            continue;
        int64_t v = 0;
        if (!DDX_Text(pDX, b->id, v) || !DDV_MinMaxInt(pDX, v, kLimitMin, kLimitMax))
            return;
    }
}

bool CGWServicesPage::OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
{
    // The kernel searches the list of a rule downwards for lower and upwards for higher
    // bandwidths; a changed rule goes with that order (not a change by itself).
    if (tableId == R::kId) {
        CBindingEngine::WriteInt(changeTable, copy, R::LowerBWSearchOrder, 1);
        CBindingEngine::WriteInt(changeTable, copy, R::HigherBWSearchOrder, 0);
    }
    return false;
}

void CGWServicesPage::OnKernelUpdate(const DocHint& hint)
{
    CNodeBasePropertyPage::OnKernelUpdate(hint);
    if (m_bInvalid || !m_pSheet || hint.code != HINT_DB_APPLIED || !m_pSheet->IsSelectedServer(hint.server))
        return;
    // A gateway service group added, renamed or removed: the list of groups follows.
    const CDataSet& applied = hint.server->GetReceivedSet();
    if (const CBaseData* nodes = applied.GetTable(N::kId)) {
        RecordField type(nodes, N::NodeTypeMask);
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
            if (IsGWServiceGroupType(uint64_t(type.Get(nodes->GetRow(r))))) {
                LoadData();
                return;
            }
    }
    // A node's rules added or removed change what can be edited.
    if (applied.GetTable(R::kId) && applied.GetAction() != DB_UPDATE)
        LoadData();
}
