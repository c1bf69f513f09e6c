/*
 * Sets how the nodes confirm the update, whether it is required, and when it runs. A date and its
 * time of day are kept as two separate time values, of which only the day of one and the clock
 * time of the other count; GetWindowStart and GetWindowEnd join them. SetRunValues loads the
 * members, OnSetActive adjusts them to the node type and the pickers' range, and the control
 * handlers keep m_runMode and m_confirmMode current so that UpdateRunControls can enable what
 * applies.
 */
#include "swupdate/SUwPages.h"

#include "kernel/tables/RecordFields.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "swupdate/SUwSheet.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"

#include <algorithm>
#include <ctime>
#include <tuple>

namespace {

// The order matters: m_confirmMode is an index into this array and into the combo box filled from
// it, and kNever must stay the index of the last entry.
constexpr const char* kModes[] = {"Always", "Only when in a call", "Never"};
constexpr int32_t kNever = 2;
// The console's own package always asks; a bridge never does.
constexpr uint64_t kAdministrator = 0x1;
constexpr uint64_t kZrbBit = 0x8000;

// Splits a time in the computer's local time zone, so days and hours match what the user sees.
std::tm Local(int64_t t)
{
    const std::time_t at = std::time_t(t);
    std::tm tm{};
    localtime_r(&at, &tm);
    return tm;
}

// The tuple compares year first, then month, then day, which makes < and == work on calendar days
// whatever the time of day.
std::tuple<int, int, int> Day(int64_t t)
{
    const std::tm tm = Local(t);
    return {tm.tm_year, tm.tm_mon, tm.tm_mday};
}

std::tuple<int, int, int> TimeOfDay(int64_t t)
{
    const std::tm tm = Local(t);
    return {tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// A day and a time of day as the kernel stores it, signed 32-bit: a late time on the last
// day that fits stops at the last second.
uint32_t Combine(int64_t date, int64_t time)
{
    const uint32_t t = ScheduleTime(Local(date), Local(time));
    // The comparison is unsigned, so a value past the signed range counts as large, not negative,
    // and is cut to the limit.
    return std::min<uint32_t>(t, uint32_t(CDateTimeCtrl::kLastTime32));
}

} // namespace

// The three run buttons share one handler, which asks the dialog which of them is checked.
const MsgEntry<SUw4RunPage> SUw4RunPage::kMessageMap[4] = {
    OnNotify(BN_CLICKED, IDC_RUN_NOW, &SUw4RunPage::OnRunMode),
    OnNotify(BN_CLICKED, IDC_SCHEDULE, &SUw4RunPage::OnRunMode),
    OnNotify(BN_CLICKED, IDC_RUN_LATER, &SUw4RunPage::OnRunMode),
    OnNotify(CBN_SELCHANGE, IDC_CONFIRMATION, &SUw4RunPage::OnConfirmationChosen),
};

SUw4RunPage::SUw4RunPage() : CPropertyPage(IDD)
{
    SetTitle(LoadResString(IDS_SU_CAPTION_4));
    SetHeaderTitle(LoadResString(IDS_SU_RUN_TITLE));
    SetHeaderSubTitle(LoadResString(IDS_SU_RUN_SUBTITLE));
}

SUwSheet& SUw4RunPage::Sheet() const
{
    return *static_cast<SUwSheet*>(GetSheet());
}

BOOL SUw4RunPage::OnCmdMsg(int32_t id, int32_t code)
{
    return RouteMessage(*this, kMessageMap, id, code) || CPropertyPage::OnCmdMsg(id, code);
}

void SUw4RunPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_CONFIRMATION, m_confirmMode);
    DDX_Text(pDX, IDC_QUESTION, m_question);
    DDX_Check(pDX, IDC_REQUIRED, m_required);
    // Stores the position of the checked button in its group, so the buttons must keep the order
    // of the Mode enum: 0 now, 1 schedule, 2 later.
    DDX_Radio(pDX, IDC_RUN_NOW, m_runMode);
    DDX_DateTimeCtrl(pDX, IDC_START_DATE, m_startDate);
    DDX_DateTimeCtrl(pDX, IDC_START_TIME, m_startTime);
    DDX_DateTimeCtrl(pDX, IDC_END_DATE, m_endDate);
    DDX_DateTimeCtrl(pDX, IDC_END_TIME, m_endTime);
}

BOOL SUw4RunPage::OnInitDialog()
{
    SetHelpID(kHelpId);
    // The entries must be in the list before DDX_CBIndex selects one by its index.
    if (auto* list = GetDlgItemAs<CComboBox>(IDC_CONFIRMATION))
        for (const char* mode : kModes)
            list->AddString(mode);
    LimitToField(*this, IDC_QUESTION, tables::AppUpgrade::UpgradePrompt.size);
    return CPropertyPage::OnInitDialog();
}

void SUw4RunPage::SetRunValues(int64_t start, int64_t end, bool schedule, int32_t updateMode,
                               const std::string& question, bool required)
{
    // Both halves get the full value; Combine later takes the day from one and the time from the
    // other. While m_timesFromNow is still true, the next OnSetActive replaces all four with the
    // present moment.
    m_startDate = m_startTime = start;
    m_endDate = m_endTime = end;
    m_runMode = schedule ? Schedule : RunNow;
    // Stored modes count from 1, the list from 0: 2 becomes 1, 3 becomes 2, and anything higher is
    // held at 2. Values below 2 become 0.
    m_confirmMode = updateMode >= 2 ? std::min(updateMode - 1, kNever) : 0;
    m_question = FieldText(question, tables::AppUpgrade::UpgradePrompt.size);
    m_required = required ? 1 : 0;
}

BOOL SUw4RunPage::OnSetActive()
{
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    const int64_t now = int64_t(std::time(nullptr));
    // Done once, so that times the user picked survive going back and forth between pages.
    if (m_timesFromNow) {
        m_startDate = m_startTime = m_endDate = m_endTime = now;
        m_timesFromNow = false;
    }
    for (int32_t id : {IDC_START_DATE, IDC_END_DATE})
        if (auto* picker = GetDlgItemAs<CDateTimeCtrl>(id))
            picker->SetRange(std::min(now, CDateTimeCtrl::kLastTime32), CDateTimeCtrl::kLastTime32);
    const uint64_t type = Sheet().GetNodeTypeMask();
    // The console's type must be the whole mask, while a bridge is recognised by its bit among
    // others.
    const bool fixed = type == kAdministrator || (type & kZrbBit);
    if (type == kAdministrator)
        m_confirmMode = 0;
    else if (type & kZrbBit)
        m_confirmMode = kNever;
    // Must follow the range and the forced mode above, since both affect what the controls take on
    // here.
    UpdateData(FALSE);
    // What the date pickers kept inside their range is what the page holds.
    UpdateData(TRUE);
    GetDlgItem(IDC_CONFIRMATION)->EnableWindow(!fixed);
    UpdateRunControls();
    if (CWnd* first = GetDlgItem((type & kZrbBit) ? IDC_REQUIRED : IDC_CONFIRMATION))
        first->SetFocus();
    return CPropertyPage::OnSetActive();
}

void SUw4RunPage::UpdateRunControls()
{
    for (int32_t id : {IDC_START_DATE, IDC_START_TIME, IDC_END_DATE, IDC_END_TIME})
        GetDlgItem(id)->EnableWindow(m_runMode == Schedule);
    // The question stays open to edits in the first two modes; with Never no node is asked.
    if (auto* question = GetDlgItemAs<CEdit>(IDC_QUESTION))
        question->SetReadOnly(m_confirmMode == kNever);
}

void SUw4RunPage::OnRunMode()
{
    // Reads the buttons directly instead of exchanging the whole page. With none checked the
    // result is RunNow.
    const int32_t checked = GetCheckedRadioButton(IDC_RUN_NOW, IDC_RUN_LATER);
    m_runMode = checked == IDC_SCHEDULE ? Schedule : checked == IDC_RUN_LATER ? RunLater : RunNow;
    UpdateRunControls();
}

void SUw4RunPage::OnConfirmationChosen()
{
    if (const auto* list = GetDlgItemAs<CComboBox>(IDC_CONFIRMATION))
        m_confirmMode = list->GetCurSel();
    UpdateRunControls();
}

std::string SUw4RunPage::GetModeText() const
{
    // The index can be -1 when the combo box has no selection; that or any other value outside the
    // array gives an empty text.
    return m_confirmMode >= 0 && m_confirmMode <= kNever ? kModes[m_confirmMode] : std::string();
}

uint32_t SUw4RunPage::GetWindowStart() const
{
    // With a date value of 5 March 09:00 and a time value of 1 March 14:30, the window starts on 5
    // March at 14:30.
    return Combine(m_startDate, m_startTime);
}

uint32_t SUw4RunPage::GetWindowEnd() const
{
    return Combine(m_endDate, m_endTime);
}

int32_t SUw4RunPage::OnWizardBack()
{
    UpdateData(TRUE);
    return 0;
}

int32_t SUw4RunPage::OnWizardNext()
{
    if (m_runMode == Schedule) {
        const auto startDay = Day(m_startDate), endDay = Day(m_endDate);
        // Days are compared before times, so 22:00 to 06:00 the next day passes. On the same day
        // the end must be strictly later: 10:00:00 to 10:00:00 is refused. The other run modes
        // skip the check, as their pickers are disabled.
        if (endDay < startDay || (endDay == startDay && !(TimeOfDay(m_startTime) < TimeOfDay(m_endTime)))) {
            AfxMessageBox(IDS_SU_SCHEDULE_ORDER, MB_OK | MB_ICONEXCLAMATION);
            return -1;
        }
    }
    return 0;
}
