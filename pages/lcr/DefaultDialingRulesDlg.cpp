/*
 * Asks which default dialing rules to create (local, long distance, international), with a cost
 * for each and a provider for the last two. OnInitDialog attaches filtering edits that keep out
 * unwanted characters as they are typed. DoDataExchange moves values between controls and members
 * and, when saving, also checks them. OnOK runs that exchange first and closes the dialog only if
 * it succeeds, so after IDOK the caller finds checked values in the members.
 */
#include "pages/lcr/LcrPages.h"

#include "res/StringTable.h"
#include "res/dialogs/LcrIds.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"

namespace {

using Ids = LcrDefaultDialingRulesDlgIds;

// No minus sign and no exponent: a cost is typed as plain digits with a point.
constexpr const char* kCostChars = ".0123456789";
constexpr const char* kProviderChars = "0123456789*#";
constexpr uint32_t kProviderLength = 16;

} // namespace

CLCRDefaultDialingRulesDlg::CLCRDefaultDialingRulesDlg() : CDialog(Ids::IDD) {}

BOOL CLCRDefaultDialingRulesDlg::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    for (auto [edit, id] : {std::pair{&m_localCostEdit, int32_t(Ids::IDC_LOCAL_COST)},
                            {&m_longDistanceCostEdit, int32_t(Ids::IDC_LONG_DISTANCE_COST)},
                            {&m_internationalCostEdit, int32_t(Ids::IDC_INTERNATIONAL_COST)}}) {
        // The edit has to be attached to its control before a filter or a limit is set on it.
        edit->SubclassDlgItem(id, this);
        edit->SetAllowedChars(kCostChars);
    }
    for (auto [edit, id] : {std::pair{&m_internationalProviderEdit, int32_t(Ids::IDC_INTERNATIONAL_PROVIDER)},
                            {&m_longDistanceProviderEdit, int32_t(Ids::IDC_LONG_DISTANCE_PROVIDER)}}) {
        edit->SubclassDlgItem(id, this);
        edit->SetAllowedChars(kProviderChars);
        edit->LimitText(kProviderLength);
    }
    SetHelpID(Ids::kHelpId);
    return result;
}

void CLCRDefaultDialingRulesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, Ids::IDC_LOCAL, m_bLocal);
    DDX_Check(pDX, Ids::IDC_LONG_DISTANCE, m_bLongDistance);
    DDX_Check(pDX, Ids::IDC_INTERNATIONAL, m_bInternational);
    DDX_Text(pDX, Ids::IDC_INTERNATIONAL_COST, m_internationalCost);
    // Each range check directly follows the exchange of its own field, because a failed check
    // points the user to the control exchanged last.
    DDV_MinMaxDouble(pDX, m_internationalCost, 0, 1000000);
    DDX_Text(pDX, Ids::IDC_LOCAL_COST, m_localCost);
    DDV_MinMaxDouble(pDX, m_localCost, 0, 1000000);
    DDX_Text(pDX, Ids::IDC_LONG_DISTANCE_COST, m_longDistanceCost);
    DDV_MinMaxDouble(pDX, m_longDistanceCost, 0, 1000000);
    DDX_Text(pDX, Ids::IDC_LONG_DISTANCE_PROVIDER, m_longDistanceProvider);
    DDX_Text(pDX, Ids::IDC_INTERNATIONAL_PROVIDER, m_internationalProvider);
    // The provider checks apply only to saving, and not after an earlier failure, so the user gets
    // one message at a time.
    if (!pDX->m_bSaveAndValidate || pDX->Failed())
        return;
    // A provider is required only for a ticked rule; an unticked one may leave it empty.
    if (m_bLongDistance && m_longDistanceProvider.empty()) {
        pDX->PrepareEditCtrl(Ids::IDC_LONG_DISTANCE_PROVIDER);
        pDX->Fail(LoadResString(IDS_LCR_TYPE_PROVIDER));
    } else if (m_bInternational && m_internationalProvider.empty()) {
        pDX->PrepareEditCtrl(Ids::IDC_INTERNATIONAL_PROVIDER);
        pDX->Fail(LoadResString(IDS_LCR_TYPE_PROVIDER));
    }
}

void CLCRDefaultDialingRulesDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // With no rule ticked, any answer but Yes keeps the dialog open. The boxes are read after
    // UpdateData, which has just refreshed them.
    if (!m_bLocal && !m_bLongDistance && !m_bInternational &&
        AfxMessageBox(IDS_LCR_NO_DEFAULT_RULES, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    EndDialog(IDOK);
}
