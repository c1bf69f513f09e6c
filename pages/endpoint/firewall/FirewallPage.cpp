#include "pages/endpoint/firewall/FirewallPage.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/firewall/FirewallPageIds.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/DataExchange.h"

#include <algorithm>

namespace {

using F = FirewallPageIds;
using T = tables::TARN;
using P = CFirewallPage;

// The highest ports' spins start 6 ports up; what is typed is checked from the lowest port
// on, and the range then.
const binding::Binding kBindings[] = {
    binding::Int(F::IDC_RTP_LOW, T::RTPLowPort)
        .Spin(F::IDC_RTP_LOW_SPIN)
        .Range(P::kLowestPort, P::kHighestPort)
        .Accel(2)
        .Touched(P::T_RTP_LOW),
    binding::Int(F::IDC_RTP_HIGH, T::RTPHighPort)
        .Spin(F::IDC_RTP_HIGH_SPIN)
        .SpinRange(P::kLowestPort + P::kMinimumPorts, P::kHighestPort)
        .Accel(2)
        .Touched(P::T_RTP_HIGH),
    binding::Check(F::IDC_SAME_PORT, T::UseSameRTPPortNumber).Touched(P::T_SAME),
    binding::Int(F::IDC_H245_LOW, T::H245LowPort)
        .Spin(F::IDC_H245_LOW_SPIN)
        .Range(P::kLowestPort, P::kHighestPort)
        .Touched(P::T_H245_LOW),
    binding::Int(F::IDC_H245_HIGH, T::H245HighPort)
        .Spin(F::IDC_H245_HIGH_SPIN)
        .SpinRange(P::kLowestPort + P::kMinimumPorts, P::kHighestPort)
        .Touched(P::T_H245_HIGH),
};

// The kinds whose units take an H.245 range (NodeTypeMask): Kivo, Corsa, the conference
// bridge and Zephra in the low word, Brisa and Kivo HD in the high one.
constexpr uint32_t kH245Low = 0x1b000, kH245High = 0x80001;

struct HelpOfKind {
    uint64_t kind;
    uint32_t help;
};
constexpr HelpOfKind kHelps[] = {
    {NODE_KIND_BRISA, F::kHelpBrisa},     {NODE_KIND_KIVO_HD, F::kHelpKivoHD}, {NODE_KIND_ZEPHRA, F::kHelpZephra},
    {NODE_KIND_DESKTOP, F::kHelpDesktop}, {NODE_KIND_KIVO, F::kHelpKivo},      {NODE_KIND_CORSA, F::kHelpCorsa},
};

} // namespace

const PageClass CFirewallPage::kClass = MakePageClass<CFirewallPage>("CFirewallPage");
const PageRegistration registered(CFirewallPage::kClass);

CFirewallPage::CFirewallPage() : CBaseTARNSystemsPage(F::IDD, F::kHelpId, kBindings)
{
}

BOOL CFirewallPage::OnInitDialog()
{
    // Locked while a set-top or Zephra unit of the selection is in a call.
    SetApplicabilityForAllControls(&m_applicability);
    return CBaseTARNSystemsPage::OnInitDialog();
}

void CFirewallPage::OnLoad()
{
    // The flag stays the unit's own: this page never offers it.
    ShowControlGroup(F::IDC_SAME_PORT, F::IDC_H245_GROUP, FALSE, &m_sameShown);

    std::vector<uint8_t*> nodes;
    GetRecordsByKeys(GetSelectionKeys(), tables::NodeBase::kId, nodes);
    const CBaseData* table = GetCachedTable(tables::NodeBase::kId);
    bool h245 = !nodes.empty() && table;
    for (const uint8_t* node : nodes) {
        int64_t type = 0;
        if (!table || !CBindingEngine::ReadInt(*table, node, tables::NodeBase::NodeTypeMask, type) ||
            !((MaskLow(uint64_t(type)) & kH245Low) || (MaskHigh(uint64_t(type)) & kH245High)))
            h245 = false;
    }
    ShowControlGroup(F::IDC_H245_GROUP, 0, h245, &m_h245Shown);

    const uint64_t kinds = m_pSheet ? m_pSheet->GetSelection().GetKindMask() : 0;
    for (const HelpOfKind& h : kHelps)
        if (kinds == h.kind)
            SetHelpID(h.help);
}

bool CFirewallPage::RangeHolds(const AnyField& lowField, const AnyField& highField, int32_t lowEdit, int32_t highEdit,
                               uint32_t lowBit, uint32_t highBit)
{
    if (!(m_nModifiedGroups & (lowBit | highBit)))
        return true;
    std::vector<uint8_t*> records;
    GetBoundRecords(lowField.table, records);
    const CBaseData* table = GetCachedTable(lowField.table);
    int64_t low = kLowestPort, high = kHighestPort;
    bool first = true;
    for (const uint8_t* r : records) {
        int64_t l = 0, h = 0;
        if (!table || !CBindingEngine::ReadInt(*table, r, lowField, l) ||
            !CBindingEngine::ReadInt(*table, r, highField, h))
            continue;
        low = first ? l : std::max(low, l);
        high = first ? h : std::min(high, h);
        first = false;
    }
    low = std::max<int64_t>(low, kLowestPort);
    high = std::min<int64_t>(high, kHighestPort);
    // The bindings' own checks passed: what was typed reads as a port.
    const auto typed = [this](int32_t id, int64_t& value) {
        CWnd* edit = GetDlgItem(id);
        const std::string text = edit ? edit->GetWindowText() : std::string();
        if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 10)
            value = std::stoll(text);
    };
    if (m_nModifiedGroups & lowBit)
        typed(lowEdit, low);
    if (m_nModifiedGroups & highBit)
        typed(highEdit, high);
    return high >= low && high - low + 1 >= kMinimumPorts;
}

void CFirewallPage::OnValidate(CDataExchange* pDX)
{
    // The highest ports are checked against the full range here, as their spins start
    // higher up.
    for (const auto& [edit, bit] : {std::pair{F::IDC_RTP_HIGH, T_RTP_HIGH}, std::pair{F::IDC_H245_HIGH, T_H245_HIGH}}) {
        if (!(m_nModifiedGroups & bit))
            continue;
        int64_t value = 0;
        if (!DDX_Text(pDX, edit, value) || !DDV_MinMaxInt(pDX, value, kLowestPort, kHighestPort))
            return;
    }
    const std::string tooSmall = FormatResString(IDS_PORT_RANGE_TOO_SMALL, {std::to_string(kMinimumPorts)});
    if (!RangeHolds(T::RTPLowPort, T::RTPHighPort, F::IDC_RTP_LOW, F::IDC_RTP_HIGH, T_RTP_LOW, T_RTP_HIGH)) {
        pDX->FailOn(F::IDC_RTP_HIGH, tooSmall);
        return;
    }
    if (!RangeHolds(T::H245LowPort, T::H245HighPort, F::IDC_H245_LOW, F::IDC_H245_HIGH, T_H245_LOW, T_H245_HIGH))
        pDX->FailOn(F::IDC_H245_HIGH, tooSmall);
}
