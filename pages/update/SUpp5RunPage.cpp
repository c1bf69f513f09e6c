/*
 * Edits when the upgrade runs: a choice between now and a schedule, and a start and an end time
 * that are each split over a date and a time picker. FillControls loads the selected records, lets
 * a template that has not yet ended replace the times, and blanks the pickers when the nodes
 * differ. Focus on a picker brings the held values back through ShowPickerValues. WriteRecord
 * joins the two halves of a touched time into one value, working in local time.
 */
#include "kernel/data/UpgradeRecords.h"
#include "kernel/tables/RecordFields.h"
#include "pages/update/SUppPages.h"
#include "res/dialogs/SoftwareUpdateIds.h"
#include "sheet/PageRegistry.h"
#include "ui/CommonControls.h"

#include <algorithm>
#include <ctime>

namespace {

using Ids = SUpp5RunPageIds;
using U = tables::AppUpgrade;

// These are shift counts for MarkTouched, although they look like masks: B_END = 4 sets the mask
// 16.
enum Bit : int { B_SCHEDULE = 1, B_START = 2, B_END = 4 };

constexpr int32_t kPickers[] = {Ids::IDC_START_DATE, Ids::IDC_START_TIME, Ids::IDC_END_DATE, Ids::IDC_END_TIME};

std::tm Local(int64_t t)
{
    const std::time_t at = std::time_t(t);
    std::tm tm{};
    localtime_r(&at, &tm);
    return tm;
}

// The first day the pickers offer, at local midnight.
int64_t FirstDay()
{
    std::tm day{};
    // Years count from 1900 and the month stays 0, so this is 1 January 1995. The -1 below lets
    // mktime work out whether daylight saving applies.
    day.tm_year = 95;
    day.tm_mday = 1;
    day.tm_isdst = -1;
    return int64_t(std::mktime(&day));
}

// A day and a time of day as the kernel stores them: a late time on the last day a
// signed 32-bit time holds stops at its last second.
uint32_t Combine(int64_t date, int64_t time)
{
    // The comparison is unsigned, so a time past the signed range counts as large and is cut to
    // the limit, not taken for a negative one.
    return std::min<uint32_t>(ScheduleTime(Local(date), Local(time)), uint32_t(CDateTimeCtrl::kLastTime32));
}

} // namespace

const PageClass SUpp5RunPage::kClass = MakePageClass<SUpp5RunPage>("SUpp5RunPage");
const PageRegistration registered(SUpp5RunPage::kClass);

SUpp5RunPage::SUpp5RunPage() : SUppBasePage(Ids::IDD, Ids::kHelpId)
{
}

void SUpp5RunPage::ShowPickersNoValue()
{
    for (int32_t id : kPickers)
        if (auto* picker = GetDlgItemAs<CDateTimeCtrl>(id))
            picker->SetNoValue();
}

void SUpp5RunPage::ShowPickerValues()
{
    // Setting the times may notify like a user's change. The scope keeps OnPageNotify from marking
    // them, so focus alone leaves the page unmodified.
    LoadingScope loading(*this);
    for (int32_t id : kPickers)
        if (auto* picker = GetDlgItemAs<CDateTimeCtrl>(id); picker && !picker->HasValue())
            picker->SetTime(picker->GetSafeHwnd()->time); // what it held before it lost its value
}

void SUpp5RunPage::EnablePickers(bool enable)
{
    for (int32_t id : kPickers)
        EnableControl(id, enable);
}

bool SUpp5RunPage::FillControls()
{
    std::vector<uint8_t*> records;
    GetUpgradeRecords(records);
    // Leaving here also protects the reads of records[0] below.
    if (records.empty()) {
        EnableAll(FALSE);
        ShowPickersNoValue();
        return false;
    }
    EnableAll(TRUE);
    const CBaseData* table = GetCachedTable(U::kId);
    const RecordField schedule(table, U::Schedule);
    const RecordField startField(table, U::ScheduleStartDate);
    const RecordField endField(table, U::ScheduleTerminateDate);
    int32_t scheduled = MERGE_UNSET;
    int64_t start = startField.Get(records[0]), end = endField.Get(records[0]);
    // One flag serves both times: two nodes with equal starts but different ends still blank all
    // four pickers.
    bool mixed = false;
    for (const uint8_t* record : records) {
        MergeIntValue(&scheduled, int32_t(schedule.Get(record)));
        mixed = mixed || startField.Get(record) != start || endField.Get(record) != end;
    }
    ShowRadioChoice(Ids::IDC_RUN_NOW, Ids::IDC_SCHEDULE, scheduled);
    // The state is read back from the buttons, so the pickers are enabled only if the schedule
    // button ended up checked.
    EnablePickers(GetCheckedRadioButton(Ids::IDC_RUN_NOW, Ids::IDC_SCHEDULE) == Ids::IDC_SCHEDULE);

    const uint8_t* tmpl = State().Template();
    // A template whose end has passed is ignored as a whole, its start included. With mixed nodes
    // both bits are marked without comparing, since start and end then hold just the first
    // record's values.
    if (tmpl && int64_t(endField.Get(tmpl)) > int64_t(std::time(nullptr))) {
        if (mixed || startField.Get(tmpl) != start)
            MarkTouched(B_START);
        if (mixed || endField.Get(tmpl) != end)
            MarkTouched(B_END);
        start = startField.Get(tmpl);
        end = endField.Get(tmpl);
        // The template gives one value for all nodes, so the pickers need no blanking.
        mixed = false;
    }
    // The pickers stay inside what a signed 32-bit time holds.
    for (int32_t id : {Ids::IDC_START_DATE, Ids::IDC_END_DATE})
        if (auto* picker = GetDlgItemAs<CDateTimeCtrl>(id))
            picker->SetRange(FirstDay(), CDateTimeCtrl::kLastTime32);
    for (int32_t id : {Ids::IDC_START_DATE, Ids::IDC_START_TIME})
        if (auto* picker = GetDlgItemAs<CDateTimeCtrl>(id))
            picker->SetTime(start);
    for (int32_t id : {Ids::IDC_END_DATE, Ids::IDC_END_TIME})
        if (auto* picker = GetDlgItemAs<CDateTimeCtrl>(id))
            picker->SetTime(end);
    // The times were set above even for mixed nodes, so that a picker gaining focus has the first
    // record's time to return to.
    if (mixed) {
        ShowPickersNoValue();
        return false;
    }
    return true;
}

BOOL SUpp5RunPage::OnPageNotify(int32_t id, int32_t code)
{
    if ((id == Ids::IDC_RUN_NOW || id == Ids::IDC_SCHEDULE) && code == BN_CLICKED) {
        EnablePickers(id == Ids::IDC_SCHEDULE);
        if (!IsLoading())
            MarkTouched(B_SCHEDULE);
        return TRUE;
    }
    const bool startPicker = id == Ids::IDC_START_DATE || id == Ids::IDC_START_TIME;
    const bool endPicker = id == Ids::IDC_END_DATE || id == Ids::IDC_END_TIME;
    if (!startPicker && !endPicker)
        return FALSE;
    // Any of the four pickers restores all that are blank, so a date does not stay without its
    // time of day.
    if (code == NM_SETFOCUS)
        ShowPickerValues();
    else if (code == DTN_DATETIMECHANGE && !IsLoading())
        MarkTouched(startPicker ? B_START : B_END);
    return TRUE;
}

void SUpp5RunPage::WriteRecord(CBaseData& table, uint8_t* copy, bool& changed)
{
    auto write = [&](const AnyField& field, int64_t value) {
        int64_t old = 0;
        if (CBindingEngine::ReadInt(table, copy, field, old) && old != value &&
            CBindingEngine::WriteInt(table, copy, field, value))
            changed = true;
    };
    if (IsTouched(B_SCHEDULE)) {
        const int32_t checked = GetCheckedRadioButton(Ids::IDC_RUN_NOW, Ids::IDC_SCHEDULE);
        // With neither button checked, nodes with different choices keep their own.
        if (checked == Ids::IDC_RUN_NOW || checked == Ids::IDC_SCHEDULE)
            write(U::Schedule, checked == Ids::IDC_SCHEDULE ? 1 : 0);
    }
    // Both halves must hold a value. If a control is missing or a picker is blank, the result is
    // false and the stored time stays. A day in one picker and 14:30 in the other give that day at
    // 14:30.
    auto time = [&](int32_t dateId, int32_t timeId, int64_t& out) {
        const auto* date = GetDlgItemAs<CDateTimeCtrl>(dateId);
        const auto* clock = GetDlgItemAs<CDateTimeCtrl>(timeId);
        int64_t d = 0, t = 0;
        if (!date || !clock || !date->GetTime(d) || !clock->GetTime(t))
            return false;
        out = Combine(d, t);
        return true;
    };
    int64_t at = 0;
    // Start and end are written independently: a changed start leaves each node its own end.
    if (IsTouched(B_START) && time(Ids::IDC_START_DATE, Ids::IDC_START_TIME, at))
        write(U::ScheduleStartDate, at);
    if (IsTouched(B_END) && time(Ids::IDC_END_DATE, Ids::IDC_END_TIME, at))
        write(U::ScheduleTerminateDate, at);
}
