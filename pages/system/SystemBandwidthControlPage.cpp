#include "pages/system/SystemPages.h"

#include "res/dialogs/SystemBandwidthControlPageIds.h"
#include "ui/DataExchange.h"
#include "ui/SpinSteps.h"

namespace {

using Ids = SystemBandwidthControlPageIds;
using S = tables::System;

// The network bandwidth is shown in the page's unit (UnitOf) and compared in it, so a
// switch of units alone writes nothing.
const binding::Binding kBindings[] = {
    binding::Int(Ids::IDC_BANDWIDTH, S::SysMaxBandwidth).Spin(Ids::IDC_BANDWIDTH_SPIN).Touched(0x01).ComparedInShownUnit(),
    binding::Limited(Ids::IDC_LIMIT_PERCENT, Ids::IDC_PERCENT, S::SysPercentOfTotalBandwidth).Spin(Ids::IDC_PERCENT_SPIN)
        .Range(1, 100).Touched(0x02),
    binding::Limited(Ids::IDC_LIMIT_CALLS, Ids::IDC_CALLS, S::SysMaxNumberOfCalls).Spin(Ids::IDC_CALLS_SPIN)
        .Range(0, 32767).Touched(0x04),
};

} // namespace

const PageClass CSystemBandwidthControlPage::kClass =
    MakePageClass<CSystemBandwidthControlPage>("CSystemBandwidthControlPage");
const PageRegistration registered(CSystemBandwidthControlPage::kClass);

CSystemBandwidthControlPage::CSystemBandwidthControlPage() : CBaseSystemPage(Ids::IDD, Ids::kHelpId, kBindings) {}

binding::UnitScale CSystemBandwidthControlPage::UnitOf(const binding::Binding& binding) const
{
    if (binding.id != Ids::IDC_BANDWIDTH)
        return binding::UnitScale::Of(binding);
    // The spin moves in the unit's steps, but a typed value need only lie within the bounds.
    return {m_units.Factor(), true, m_units.lower, m_units.upper, 1};
}

BOOL CSystemBandwidthControlPage::OnInitDialog()
{
    const BOOL result = CBaseSystemPage::OnInitDialog();
    ScaleSpinAccel(GetDlgItemAs<CSpinButtonCtrl>(Ids::IDC_BANDWIDTH_SPIN), m_units.step,
                   GetDlgItemAs<CSpinButtonCtrl>(Ids::IDC_PERCENT_SPIN));
    return result;
}

void CSystemBandwidthControlPage::LoadData()
{
    // The record shows in Kbps first, then in the unit the workspace keeps.
    if (m_units.unit == CBandwidthUnits::Mbps)
        m_units = {CBandwidthUnits::Kbps, 100, 0, 1000000, m_units.lastKbps, m_units.lastMbps};
    CBaseSystemPage::LoadData();
}

void CSystemBandwidthControlPage::OnLoad()
{
    int32_t scale = 1;
    ReadSettingInt(kScaleSetting, &scale, 1);
    m_savedUnit = scale == 0 ? CBandwidthUnits::Kbps : CBandwidthUnits::Mbps;
    CheckRadioButton(Ids::IDC_KBPS, Ids::IDC_MBPS, m_savedUnit == CBandwidthUnits::Kbps ? Ids::IDC_KBPS : Ids::IDC_MBPS);
    SwitchUnit(m_savedUnit);
}

void CSystemBandwidthControlPage::SwitchUnit(CBandwidthUnits::Unit unit)
{
    if (unit == m_units.unit)
        return;
    BOOL number = FALSE;
    const int64_t shown = GetDlgItemInt(Ids::IDC_BANDWIDTH, &number);
    const int32_t now = m_units.SwitchTo(unit, number ? int32_t(shown) : 0);
    auto* spin = GetDlgItemAs<CSpinButtonCtrl>(Ids::IDC_BANDWIDTH_SPIN);
    if (spin) {
        spin->SetRange32(m_units.lower, m_units.upper);
        ScaleSpinAccel(spin, m_units.step, GetDlgItemAs<CSpinButtonCtrl>(Ids::IDC_PERCENT_SPIN));
    }
    // An empty or mixed value stays as it is shown. The spin steps from the value in the new
    // unit: left at the old one it would sit outside its new range, where the first press
    // starts from the old unit's value (or, at the bound, does nothing).
    if (number) {
        SetDlgItemText(Ids::IDC_BANDWIDTH, std::to_string(now));
        if (spin)
            spin->SetPos32(now);
    }
}

BOOL CSystemBandwidthControlPage::OnPageNotify(int32_t id, int32_t code)
{
    if ((id != Ids::IDC_KBPS && id != Ids::IDC_MBPS) || code != BN_CLICKED || IsLoading())
        return FALSE;
    const auto unit = id == Ids::IDC_KBPS ? CBandwidthUnits::Kbps : CBandwidthUnits::Mbps;
    SwitchUnit(unit);
    if (unit != m_savedUnit)
        Touch(0x08);
    return TRUE;
}

void CSystemBandwidthControlPage::OnValidate(CDataExchange*)
{
    m_savedUnit = m_units.unit;
}

void CSystemBandwidthControlPage::OnOK()
{
    CBaseSystemPage::OnOK();
    // The unit is the console's own choice: it goes into the workspace, not to the kernel.
    if (m_nModifiedGroups & 0x08)
        WriteSettingInt(kScaleSetting, m_units.unit == CBandwidthUnits::Mbps ? 1 : 0);
}
