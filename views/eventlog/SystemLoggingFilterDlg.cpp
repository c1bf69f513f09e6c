/*
 * Runs the filter dialog on a CFilterSchemes copy of the view's filters. LoadControls carries the
 * current scheme into the controls; UpdateData(TRUE) carries them back, with DoDataExchange
 * passing what ReadControls gathers to StoreFilterControls. Switching and creating schemes store
 * the controls first, while the old scheme is still current, and deleting stores nothing. All
 * three then end in ShowCurrentScheme, which reloads the controls from whichever scheme is now
 * current.
 */
#include "views/eventlog/SystemLoggingFilterDlg.h"

#include "document/archive/LogTables.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"
#include "ui/SpinSteps.h"

namespace {

constexpr int32_t kSpinAccelFactor = 5;

// The edit each compare combo enables.
struct ComparedField {
    int32_t combo;
    int32_t edit;
};
// EnableEdit looks its combo up here. The time combo is not listed because EnableTimeControls
// handles the two date controls it governs.
constexpr ComparedField kCompared[] = {
    {SystemLoggingFilterDlgIds::IDC_ADDRESS_COMBO, SystemLoggingFilterDlgIds::IDC_ADDRESS},
    {SystemLoggingFilterDlgIds::IDC_CODE_COMBO, SystemLoggingFilterDlgIds::IDC_CODE},
    {SystemLoggingFilterDlgIds::IDC_DESCRIPTION_COMBO, SystemLoggingFilterDlgIds::IDC_DESCRIPTION},
};

// Gives an invalid date when the control is missing, reports no time, or holds a time outside 32
// bits: 2147483647 is accepted, 2147483648 is not.
OleDateTime ReadDate(const CDateTimeCtrl* control)
{
    int64_t t = 0;
    if (!control || !control->GetTime(t) || t < INT32_MIN || t > INT32_MAX) {
        OleDateTime invalid;
        invalid.status = OleDateTime::kInvalid;
        return invalid;
    }
    return OleDateTime::FromTime(std::time_t(t));
}

} // namespace

// ---------------------------------------------------------------- CSaveScheme

void CSaveScheme::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_name);
}

// ---------------------------------------------------------------- CSystemLoggingFilterDlg

const MsgEntry<CSystemLoggingFilterDlg> CSystemLoggingFilterDlg::kMessageMap[9] = {
    OnNotify(CBN_SELCHANGE, IDC_SCHEME, &CSystemLoggingFilterDlg::OnSchemeSelChange),
    OnNotify(BN_CLICKED, IDC_NEW_SCHEME, &CSystemLoggingFilterDlg::OnCreateNewScheme),
    OnNotify(BN_CLICKED, IDC_DELETE_SCHEME, &CSystemLoggingFilterDlg::OnDeleteScheme),
    OnNotify(BN_CLICKED, IDC_ALL_TYPES, &CSystemLoggingFilterDlg::OnShowAllTypes),
    OnNotifyRange(BN_CLICKED, IDC_TIME_ANY, IDC_TIME_COMPARE, &CSystemLoggingFilterDlg::OnTimeRadio),
    OnNotify(CBN_SELENDOK, IDC_TIME_COMBO, &CSystemLoggingFilterDlg::EnableTimeControls),
    OnNotifyRange(CBN_SELENDOK, IDC_ADDRESS_COMBO, IDC_ADDRESS_COMBO, &CSystemLoggingFilterDlg::OnModeChosen),
    OnNotifyRange(CBN_SELENDOK, IDC_CODE_COMBO, IDC_CODE_COMBO, &CSystemLoggingFilterDlg::OnModeChosen),
    OnNotifyRange(CBN_SELENDOK, IDC_DESCRIPTION_COMBO, IDC_DESCRIPTION_COMBO, &CSystemLoggingFilterDlg::OnModeChosen),
};

CSystemLoggingFilterDlg::CSystemLoggingFilterDlg(const CTraceLogFilterArr& viewFilters)
    : CDialog(IDD), m_schemes(viewFilters)
{
}

BOOL CSystemLoggingFilterDlg::OnCmdMsg(int32_t id, int32_t code)
{
    // The base class gets a message only when the dialog's own map did not handle it.
    return RouteMessage(*this, kMessageMap, id, code) || CDialog::OnCmdMsg(id, code);
}

BOOL CSystemLoggingFilterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetHelpID(kHelpId);
    // LoadControls writes through these members, so they are attached to their controls before
    // ShowCurrentScheme runs at the end.
    m_severities.SubclassDlgItem(IDC_SEVERITIES, this);
    m_types.SubclassDlgItem(IDC_TYPES, this);
    m_rows.SubclassDlgItem(IDC_ROWS, this);
    m_lastDays.SubclassDlgItem(IDC_LAST_DAYS, this);
    m_address.SubclassDlgItem(IDC_ADDRESS, this);
    m_code.SubclassDlgItem(IDC_CODE, this);
    m_rows.SetAllowedChars("0123456789");
    m_lastDays.SetAllowedChars("0123456789");
    m_address.SetAllowedChars("0123456789.");
    m_code.SetAllowedChars("0123456789");
    // The names must be in the combo before ShowCurrentScheme, which finds the current one by its
    // text.
    if (auto* schemes = GetDlgItemAs<CComboBox>(IDC_SCHEME))
        for (const std::string& name : m_schemes.Filters().GetNames())
            schemes->AddString(name);
    ShowCurrentScheme();
    return TRUE;
}

void CSystemLoggingFilterDlg::ShowCurrentScheme()
{
    if (auto* schemes = GetDlgItemAs<CComboBox>(IDC_SCHEME))
        schemes->SetCurSel(schemes->FindStringExact(-1, m_schemes.CurrentName()));
    if (CWnd* remove = GetDlgItem(IDC_DELETE_SCHEME))
        remove->EnableWindow(m_schemes.CanDelete());
    LoadControls();
}

// Most controls are set directly here. The days and row counts only go into m_lastDaysValue and
// m_rowsValue, and the closing UpdateData(FALSE) writes them out through DoDataExchange.
void CSystemLoggingFilterDlg::LoadControls()
{
    const CTraceLogFilter& scheme = m_schemes.Current();
    const FilterControls shown = LoadFilterControls(scheme);
    m_severities.Fill();
    m_severities.SetCheckedMask(scheme.severityMask);

    CheckDlgButton(IDC_ALL_TYPES, shown.showAllTypes ? BST_CHECKED : BST_UNCHECKED);
    m_types.EnableWindow(!shown.showAllTypes);
    FillTypeList(scheme.appTypeMask);

    m_lastDaysValue = scheme.lastDays;
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_LAST_DAYS_SPIN))
        spin->SetRange32(1, 60);
    // A date control is set only when the scheme's date converts to a time; otherwise it keeps the
    // time it already shows.
    std::time_t t = 0;
    if (auto* from = GetDlgItemAs<CDateTimeCtrl>(IDC_FROM); from && scheme.from.ToTime(t))
        from->SetTime(t);
    if (auto* to = GetDlgItemAs<CDateTimeCtrl>(IDC_TO); to && scheme.to.ToTime(t))
        to->SetTime(t);
    // EnableTimeControls reads both the combo's selection and m_timeRadio, so both are set before
    // it is called.
    FillModes(IDC_TIME_COMBO, LogTimeModes(), scheme.timeMode);
    m_timeRadio = shown.timeRadio;
    // The radio is stored as an offset from the first button, so a value of 2 checks the id
    // IDC_TIME_ANY + 2. The ids of the group must stay consecutive.
    CheckRadioButton(IDC_TIME_ANY, IDC_TIME_COMPARE, IDC_TIME_ANY + m_timeRadio);
    EnableTimeControls();

    FillModes(IDC_ADDRESS_COMBO, LogAddressModes(), scheme.addressMode);
    m_address.SetWindowText(scheme.address);
    // Must follow FillModes, since the edit's state comes from the mode selected in the combo.
    EnableEdit(IDC_ADDRESS_COMBO);
    FillModes(IDC_CODE_COMBO, LogCodeModes(), scheme.codeMode);
    m_code.SetWindowText(shown.codeText);
    EnableEdit(IDC_CODE_COMBO);

    m_rowsValue = scheme.maxRows;
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_ROWS_SPIN)) {
        spin->SetRange32(CTraceLogFilter::kMinRows, CTraceLogFilter::kMaxRows);
        ScaleSpinAccel(spin, kSpinAccelFactor);
    }
    FillModes(IDC_DESCRIPTION_COMBO, LogDescriptionModes(), scheme.infoMode);
    SetDlgItemText(IDC_DESCRIPTION, scheme.info);
    EnableEdit(IDC_DESCRIPTION_COMBO);

    CheckRadioButton(IDC_HANDLED_ALL, IDC_HANDLED_ONLY, IDC_HANDLED_ALL + scheme.handledMode);
    UpdateData(FALSE);
}

// Rebuilds the list with each type's bit as its item data, which ReadControls later combines into
// a mask again. With a mask of 5, types valued 1 and 4 are ticked and one valued 2 is not.
// Redrawing is off meanwhile, so the list is not repainted for each item.
void CSystemLoggingFilterDlg::FillTypeList(uint64_t mask)
{
    m_types.SetRedraw(FALSE);
    m_types.ResetContent();
    for (const LogAppType& type : LogAppTypes()) {
        const int32_t index = m_types.AddString(type.name);
        m_types.SetItemData(index, type.value);
        if (mask & type.value)
            m_types.SetCheck(index, 1);
    }
    m_types.SetRedraw(TRUE);
}

// Refills a combo and selects the entry for the mode. When no choice has that mode, nothing is
// selected and ChosenMode returns nullopt.
void CSystemLoggingFilterDlg::FillModes(int32_t comboId, std::span<const LogModeChoice> modes, int32_t mode)
{
    auto* combo = GetDlgItemAs<CComboBox>(comboId);
    if (!combo)
        return;
    combo->ResetContent();
    for (const LogModeChoice& choice : modes) {
        const int32_t index = combo->AddString(choice.text);
        // The step through uint32_t stops a negative mode from being sign-extended to 64 bits: -1
        // is stored as 0xFFFFFFFF, and ChosenMode's cast to int32_t makes it -1 again.
        combo->SetItemData(index, uint64_t(uint32_t(choice.mode)));
        if (choice.mode == mode)
            combo->SetCurSel(index);
    }
}

// An empty result means that the combo is missing or has no selection, which keeps that case apart
// from a mode whose value is 0.
std::optional<int32_t> CSystemLoggingFilterDlg::ChosenMode(int32_t comboId) const
{
    auto* combo = GetDlgItemAs<CComboBox>(comboId);
    if (!combo || combo->GetCurSel() < 0)
        return std::nullopt;
    return int32_t(combo->GetItemData(combo->GetCurSel()));
}

// Turns the edit on only when a mode other than FILTER_ANY is chosen; a combo with no selection
// turns it off. A combo that is not in kCompared changes nothing.
void CSystemLoggingFilterDlg::EnableEdit(int32_t comboId)
{
    for (const ComparedField& f : kCompared)
        if (f.combo == comboId)
            if (CWnd* edit = GetDlgItem(f.edit)) {
                const std::optional<int32_t> mode = ChosenMode(comboId);
                edit->EnableWindow(mode && *mode != FILTER_ANY);
            }
}

// The message map registers each combo as a range of one id, because a range handler is passed the
// id. One method can so serve all three combos.
void CSystemLoggingFilterDlg::OnModeChosen(int32_t comboId)
{
    EnableEdit(comboId);
}

// Works from m_timeRadio, not from the buttons, so the member must be up to date first. Value 1
// opens the last-days controls, 2 opens the comparison, and anything else closes both.
void CSystemLoggingFilterDlg::EnableTimeControls()
{
    auto enable = [&](int32_t id, bool on) {
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    enable(IDC_LAST_DAYS, m_timeRadio == 1);
    enable(IDC_LAST_DAYS_SPIN, m_timeRadio == 1);
    enable(IDC_TIME_COMBO, m_timeRadio == 2);
    if (m_timeRadio != 2) {
        enable(IDC_FROM, false);
        enable(IDC_TO, false);
        return;
    }
    const std::optional<int32_t> mode = ChosenMode(IDC_TIME_COMBO);
    if (!mode)
        return; // from and to keep their state
    if (*mode == FILTER_BETWEEN) {
        enable(IDC_FROM, true);
        enable(IDC_TO, true);
    } else if (*mode >= FILTER_GREATER && *mode <= FILTER_GREATER_EQUAL) {
        // A one-sided comparison uses only the first date. A mode outside both branches leaves the
        // two date controls as they are.
        enable(IDC_FROM, true);
        enable(IDC_TO, false);
    }
}

// Collects raw contents without judging them: texts stay texts and unselected combos stay empty.
// The checks happen in StoreFilterControls.
FilterControls CSystemLoggingFilterDlg::ReadControls() const
{
    FilterControls c;
    c.checkedSeverities = m_severities.GetCheckedMask();
    c.showAllTypes = IsDlgButtonChecked(IDC_ALL_TYPES) == BST_CHECKED;
    for (int32_t i = 0; i < m_types.GetCount(); ++i)
        if (m_types.GetCheck(i) == 1)
            c.checkedTypes |= m_types.GetItemData(i);
    const int32_t radio = GetCheckedRadioButton(IDC_TIME_ANY, IDC_TIME_COMPARE);
    // GetCheckedRadioButton returns 0 when no button is checked, which becomes -1 here so that it
    // differs from offset 0, the first button.
    c.timeRadio = radio ? radio - IDC_TIME_ANY : -1;
    c.lastDaysText = GetDlgItemText(IDC_LAST_DAYS);
    c.timeMode = ChosenMode(IDC_TIME_COMBO);
    c.from = ReadDate(GetDlgItemAs<CDateTimeCtrl>(IDC_FROM));
    c.to = ReadDate(GetDlgItemAs<CDateTimeCtrl>(IDC_TO));
    c.addressMode = ChosenMode(IDC_ADDRESS_COMBO);
    c.addressText = GetDlgItemText(IDC_ADDRESS);
    c.codeMode = ChosenMode(IDC_CODE_COMBO);
    c.codeText = GetDlgItemText(IDC_CODE);
    c.rowsText = GetDlgItemText(IDC_ROWS);
    c.infoMode = ChosenMode(IDC_DESCRIPTION_COMBO);
    c.infoText = GetDlgItemText(IDC_DESCRIPTION);
    const int32_t handled = GetCheckedRadioButton(IDC_HANDLED_ALL, IDC_HANDLED_ONLY);
    c.handledRadio = handled ? handled - IDC_HANDLED_ALL : -1;
    return c;
}

void CSystemLoggingFilterDlg::DoDataExchange(CDataExchange* pDX)
{
    // During a click on a time radio only the radio is exchanged. Without this, choosing a radio
    // would run every check on fields the user may not have finished.
    if (m_busy) {
        DDX_Radio(pDX, IDC_TIME_ANY, m_timeRadio);
        return;
    }
    // On the way to the screen only the two numbers are left to write, as LoadControls has set the
    // other controls itself.
    if (!pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, IDC_LAST_DAYS, m_lastDaysValue);
        DDX_Text(pDX, IDC_ROWS, m_rowsValue);
        return;
    }
    DDX_Radio(pDX, IDC_TIME_ANY, m_timeRadio);
    CTraceLogFilter& scheme = m_schemes.Current();
    if (const std::optional<FilterCheckFailure> failed = StoreFilterControls(ReadControls(), scheme))
        pDX->FailOn(failed->controlId, failed->message);
    // Taken from the scheme rather than from the edits, so the members match what was stored.
    m_lastDaysValue = scheme.lastDays;
    m_rowsValue = scheme.maxRows;
}

void CSystemLoggingFilterDlg::OnSchemeSelChange()
{
    // A failed check is shown; the switch happens all the same.
    UpdateData(TRUE);
    auto* schemes = GetDlgItemAs<CComboBox>(IDC_SCHEME);
    if (!schemes || schemes->GetCurSel() < 0)
        return;
    // The combo already shows the new name, but UpdateData had to store into the scheme being
    // left. It therefore has to run before Select changes what Current returns.
    m_schemes.Select(schemes->GetItemText(schemes->GetCurSel()));
    ShowCurrentScheme();
}

void CSystemLoggingFilterDlg::OnCreateNewScheme()
{
    CSaveScheme ask;
    if (ask.DoModal() != IDOK)
        return;
    // The name is checked before the controls are stored, so a refused name leaves the current
    // scheme untouched.
    switch (m_schemes.CheckNewName(ask.m_name)) {
    case CFilterSchemes::NewScheme::kNothing: return;
    case CFilterSchemes::NewScheme::kInUse: AfxMessageBox(kNameInUse); return;
    case CFilterSchemes::NewScheme::kCreated: break;
    }
    // CreateNew copies the current scheme, so the controls have to be stored in it first.
    UpdateData(TRUE);
    m_schemes.CreateNew(ask.m_name);
    if (auto* schemes = GetDlgItemAs<CComboBox>(IDC_SCHEME))
        schemes->AddString(ask.m_name);
    ShowCurrentScheme();
}

// The controls are not stored: edits to the scheme being deleted are dropped when
// ShowCurrentScheme loads the default one.
void CSystemLoggingFilterDlg::OnDeleteScheme()
{
    auto* schemes = GetDlgItemAs<CComboBox>(IDC_SCHEME);
    if (!schemes || schemes->GetCurSel() < 0)
        return;
    const int32_t index = schemes->GetCurSel();
    // The name is copied out first, since it is needed before the entry is removed from the combo.
    const std::string name = schemes->GetItemText(index);
    if (name == CTraceLogFilterArr::kDefaultFilterName)
        return;
    m_schemes.Delete(name);
    schemes->DeleteString(index);
    ShowCurrentScheme();
}

void CSystemLoggingFilterDlg::OnShowAllTypes()
{
    const bool all = IsDlgButtonChecked(IDC_ALL_TYPES) == BST_CHECKED;
    // Writes straight into the current scheme without waiting for a store. Clearing the box sets
    // the mask to 0, so types ticked before it was checked do not come back.
    m_schemes.Current().appTypeMask = all ? CTraceLogFilter::kAllTypes : 0;
    m_types.EnableWindow(!all);
    FillTypeList(m_schemes.Current().appTypeMask);
}

void CSystemLoggingFilterDlg::OnTimeRadio(int32_t)
{
    // The flag limits UpdateData to reading the radio into m_timeRadio, which EnableTimeControls
    // then uses. It must be cleared again, or later stores would skip the rest of the controls.
    m_busy = true;
    if (UpdateData(TRUE))
        EnableTimeControls();
    m_busy = false;
}
