/*
 * Edits the system record's SysMode value as an open or close choice plus one checkbox per
 * admitted type. OnLoad reads the value into m_mode, and from then on a zero or nonzero m_mode
 * decides whether the type boxes can be used. Switching the radios resets m_mode, redraws the
 * boxes and touches group 0x01. The bindings cover the separate bits, while OnWriteRecord stores 0
 * for close mode. m_mode has to be set before controls are enabled, because EnableControl reads
 * it.
 */
#include "pages/system/SystemRootPages.h"

#include "res/StringTable.h"
#include "res/dialogs/SystemSecurityPageIds.h"
#include "ui/DataExchange.h"

#include <algorithm>

namespace {

using Ids = SystemSecurityPageIds;
using S = tables::System;

// The type boxes are usable in open mode only (EnableControl); close mode stores 0.
const binding::Binding kBindings[] = {
    binding::Bit(Ids::IDC_OWN_END_POINTS, S::SysMode, 0x01).Touched(0x01),
    binding::Bit(Ids::IDC_OTHER_END_POINTS, S::SysMode, 0x02).Touched(0x01),
    binding::Bit(Ids::IDC_MCUS, S::SysMode, 0x04).Touched(0x01),
    binding::Bit(Ids::IDC_ZONES, S::SysMode, 0x08).Touched(0x01),
    binding::Bit(Ids::IDC_SIP_AGENTS, S::SysMode, 0x10).Touched(0x01),
    binding::Check(Ids::IDC_UNKNOWN_VERSIONS, S::SysAllowUnknownVersionToLogin).Touched(0x02),
};

struct TypeBox {
    int32_t id;
    int32_t bit;
};
// Repeats the ids and bits that kBindings has for SysMode. A type added there must be added here
// too, or the mode switch and OnValidate will miss it.
constexpr TypeBox kTypeBoxes[] = {
    {Ids::IDC_OWN_END_POINTS, 0x01}, {Ids::IDC_OTHER_END_POINTS, 0x02}, {Ids::IDC_MCUS, 0x04},
    {Ids::IDC_ZONES, 0x08},          {Ids::IDC_SIP_AGENTS, 0x10},
};

} // namespace

const PageClass CSystemSecurityPage::kClass = MakePageClass<CSystemSecurityPage>("CSystemSecurityPage");
// Objects at namespace scope in one file are initialised in order of definition, so kClass stays
// above the registration that takes it.
const PageRegistration registered(CSystemSecurityPage::kClass);

CSystemSecurityPage::CSystemSecurityPage() : CBaseSystemPage(Ids::IDD, Ids::kHelpId, kBindings) {}

void CSystemSecurityPage::OnLoad()
{
    const uint8_t* record = GetSystemRecord();
    // The cast through uint8_t keeps m_mode within 0 to 255. Without a record the mode is 0, which
    // shows as close.
    m_mode = record ? int32_t(uint8_t(RecordField(GetCachedTable(S::kId), S::SysMode).Get(record))) : 0;
    CheckRadioButton(Ids::IDC_OPEN, Ids::IDC_CLOSE, m_mode != 0 ? Ids::IDC_OPEN : Ids::IDC_CLOSE);
    const BOOL usable = record && IsEditable();
    EnableControl(Ids::IDC_OPEN, usable);
    EnableControl(Ids::IDC_CLOSE, usable);
}

BOOL CSystemSecurityPage::EnableControl(CWnd* control, BOOL enable)
{
    const int32_t id = control ? control->GetDlgCtrlID() : 0;
    const bool typeBox = std::any_of(std::begin(kTypeBoxes), std::end(kTypeBoxes), [&](const TypeBox& t) { return t.id == id; });
    // A type box needs both the caller's consent and a nonzero m_mode; other controls get just
    // what the caller asked for.
    return CBaseSystemPage::EnableControl(control, enable && !(typeBox && m_mode == 0));
}

// Draws m_mode into the boxes: 0x05 checks own end points and MCUs and clears the other three. The
// enables are renewed last because they depend on the new mode.
void CSystemSecurityPage::ShowModeChecks()
{
    for (const TypeBox& t : kTypeBoxes)
        if (auto* box = GetDlgItemAs<CButton>(t.id))
            box->SetCheck((m_mode & t.bit) ? BST_CHECKED : BST_UNCHECKED);
    Bindings().ApplyEnables();
}

BOOL CSystemSecurityPage::OnPageNotify(int32_t id, int32_t code)
{
    if (code == STN_CLICKED && id == Ids::IDC_LOGIN_STATUS_LINK) {
        OpenLinkedView("Login Status");
        return TRUE;
    }
    if (code != BN_CLICKED || IsLoading())
        return FALSE;
    // Only a real change of mode acts, so a repeated click on the checked radio keeps the boxes as
    // the user set them. Clicks on the type boxes leave m_mode alone, so clearing the last box
    // does not switch the page to close mode.
    if (id == Ids::IDC_OPEN && m_mode == 0) {
        m_mode = kDefaultOpenMode;
        ShowModeChecks();
        Touch(0x01);
        return TRUE;
    }
    if (id == Ids::IDC_CLOSE && m_mode != 0) {
        m_mode = 0;
        ShowModeChecks();
        Touch(0x01);
        return TRUE;
    }
    return FALSE;
}

// Open mode with no type checked is refused, because a stored mode of 0 would load again as close.
void CSystemSecurityPage::OnValidate(CDataExchange* pDX)
{
    if (!GetSystemRecord() || !IsEditable() || GetCheckedRadioButton(Ids::IDC_OPEN, Ids::IDC_CLOSE) != Ids::IDC_OPEN)
        return;
    for (const TypeBox& t : kTypeBoxes)
        if (auto* box = GetDlgItemAs<CButton>(t.id); box && box->GetCheck() == BST_CHECKED)
            return;
    pDX->FailOn(Ids::IDC_OWN_END_POINTS, LoadResString(IDS_SELECT_AUTO_ADD_TYPE));
}

bool CSystemSecurityPage::OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
{
    // Close mode admits no type, whatever the boxes held.
    if (tableId != S::kId || !(m_nModifiedGroups & 0x01) ||
        GetCheckedRadioButton(Ids::IDC_OPEN, Ids::IDC_CLOSE) != Ids::IDC_CLOSE)
        return false;
    const RecordField mode(&changeTable, S::SysMode);
    if (mode.Get(copy) == 0)
        return false;
    // Clears the whole field, including bits that have no box on the page.
    return mode.Set(copy, 0);
}
