/*
 * Implements spin buttons, sliders, tabs and date pickers on top of the ControlState behind
 * m_hWnd, where their values live; the classes here add no fields of their own. A typical setter
 * brings its value into range, stores it and calls Changed with flags naming what moved. While
 * m_hWnd is null, the methods do nothing or return a neutral result. A spin press takes the
 * longest path: OnSpin reads the buddy's number, adds a step, lets SetPos32 store it and write it
 * back to the buddy, then raises UDN_DELTAPOS.
 */
#include "ui/CommonControls.h"

#include "ui/Dialog.h"
#include "ui/DialogGeometry.h"

#include <algorithm>
#include <climits>
#include <iterator>

void CSpinButtonCtrl::SetRange32(int32_t lower, int32_t upper)
{
    if (!m_hWnd)
        return;
    // The limits are kept in the order given, since lower above upper reverses the direction in
    // OnSpin. The position is not moved into the new range until the next SetPos32.
    m_hWnd->rangeMin = lower;
    m_hWnd->rangeMax = upper;
    Changed(CH_RANGE);
}

void CSpinButtonCtrl::GetRange32(int32_t& lower, int32_t& upper) const
{
    lower = m_hWnd ? m_hWnd->rangeMin : 0;
    upper = m_hWnd ? m_hWnd->rangeMax : 0;
}

ControlState* CSpinButtonCtrl::GetBuddy() const
{
    if (!m_hWnd || !(m_hWnd->style & CS_AUTOBUDDY) || !m_hWnd->dialog)
        return nullptr;
    return m_hWnd->dialog->PreviousControl(m_hWnd);
}

int32_t CSpinButtonCtrl::SetPos32(int32_t pos)
{
    if (!m_hWnd)
        return 0;
    // std::clamp needs its bounds in order, so a reversed range is sorted first: with 100 to 0, a
    // position of 120 becomes 100.
    const int32_t lo = std::min(m_hWnd->rangeMin, m_hWnd->rangeMax);
    const int32_t hi = std::max(m_hWnd->rangeMin, m_hWnd->rangeMax);
    const int32_t old = m_hWnd->pos;
    m_hWnd->pos = std::clamp(pos, lo, hi);
    Changed(CH_POS);
    if (m_hWnd->style & CS_SETBUDDYINT)
        if (ControlState* buddy = GetBuddy())
            if (CWnd* w = buddy->Handler())
                w->SetWindowText(std::to_string(m_hWnd->pos));
    return old;
}

namespace {

constexpr UDACCEL kDefaultAccel[] = {{0, 1}, {2, 5}, {5, 20}};

} // namespace

BOOL CSpinButtonCtrl::SetAccel(int32_t count, const UDACCEL* accel)
{
    // A refused call leaves the steps set earlier in place.
    if (!m_hWnd || count <= 0 || !accel)
        return FALSE;
    m_hWnd->accel.assign(accel, accel + count);
    return TRUE;
}

uint32_t CSpinButtonCtrl::GetAccel(int32_t count, UDACCEL* accel) const
{
    if (!m_hWnd)
        return 0;
    const UDACCEL* steps = m_hWnd->accel.empty() ? kDefaultAccel : m_hWnd->accel.data();
    const size_t size = m_hWnd->accel.empty() ? std::size(kDefaultAccel) : m_hWnd->accel.size();
    // A null accel or a count of zero or less copies nothing, yet the full number of steps is
    // still returned, so a caller can ask for the size first.
    for (size_t i = 0; accel && i < size && i < size_t(std::max(count, 0)); ++i)
        accel[i] = steps[i];
    return uint32_t(size);
}

void CSpinButtonCtrl::OnSpin(int32_t delta)
{
    if (!m_hWnd || !m_hWnd->enabled)
        return;
    // With a number in the buddy the step starts from what the user typed there.
    if (m_hWnd->style & CS_SETBUDDYINT)
        if (ControlState* buddy = GetBuddy()) {
            char* end = nullptr;
            // The text counts only if all of it is a number: "12" makes the step start from 12,
            // while "12x" or an empty text keeps the stored position.
            const long v = std::strtol(buddy->text.c_str(), &end, 10);
            if (end && *end == '\0' && !buddy->text.empty())
                m_hWnd->pos = static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
        }
    UDACCEL first{};
    GetAccel(1, &first);
    // Worked out in 64 bits so that a large increment cannot overflow before the clamp below. An
    // increment of 0 counts as 1, so a press still asks for a move.
    const int64_t increment = int64_t(delta) * std::max<uint32_t>(first.nInc, 1);
    // In a reversed range up means towards the smaller number: with 100 to 0 at position 40, a
    // delta of +1 gives 39.
    const int64_t step = m_hWnd->rangeMin > m_hWnd->rangeMax ? -increment : increment;
    SetPos32(int32_t(std::clamp<int64_t>(m_hWnd->pos + step, INT32_MIN, INT32_MAX)));
    m_hWnd->Notify(UDN_DELTAPOS);
}

void CSliderCtrl::SetRange(int32_t minPos, int32_t maxPos, BOOL)
{
    if (!m_hWnd)
        return;
    m_hWnd->rangeMin = minPos;
    m_hWnd->rangeMax = maxPos;
    // The upper bound is never below minPos, as std::clamp requires; a range of 10 to 5 pins the
    // position at 10.
    m_hWnd->pos = std::clamp(m_hWnd->pos, minPos, std::max(minPos, maxPos));
    Changed(CH_RANGE | CH_POS);
}

void CSliderCtrl::SetPos(int32_t pos)
{
    if (!m_hWnd)
        return;
    m_hWnd->pos = std::clamp(pos, m_hWnd->rangeMin, std::max(m_hWnd->rangeMin, m_hWnd->rangeMax));
    Changed(CH_POS);
}

int32_t CTabCtrl::SetCurSel(int32_t index)
{
    if (!m_hWnd)
        return -1;
    const int32_t old = GetCurSel();
    SetCurSelState(ValidIndex(index) ? index : -1);
    return old;
}

void CSliderCtrl::SetTicFreq(int32_t freq)
{
    // An unchanged frequency returns early, so it raises no CH_TICKS.
    if (!m_hWnd || freq < 0 || m_hWnd->tickFreq == freq)
        return;
    m_hWnd->tickFreq = freq;
    Changed(CH_TICKS);
}

void CSliderCtrl::ClearTics(BOOL)
{
    SetTicFreq(0);
}

DlgRect CSliderCtrl::GetThumbRect() const
{
    if (!m_hWnd)
        return DlgRect{};
    const DlgRect r = GetControlRect();
    const int32_t left = ThumbLeft(r.cx, kThumbWidth, m_hWnd->pos, m_hWnd->rangeMin, m_hWnd->rangeMax);
    return DlgRect{static_cast<int16_t>(left), 0, kThumbWidth, r.cy};
}

void CSliderCtrl::PlaceLabelAtThumb(CWnd* label)
{
    ControlState* s = label ? label->GetSafeHwnd() : nullptr;
    if (!m_hWnd || !s)
        return;
    s->placed = false;
    // The label remembers the slider by its id, not by a pointer. Nothing is moved here; CH_PLACE
    // only reports that the label's place has to follow.
    s->thumbOf = m_hWnd->id;
    s->Changed(CH_PLACE);
}

BOOL CDateTimeCtrl::SetTime(int64_t secondsSince1970)
{
    if (!m_hWnd)
        return FALSE;
    // The bounds are in order because SetRange refuses an earliest time after the latest.
    m_hWnd->time = std::clamp(secondsSince1970, m_hWnd->timeMin, m_hWnd->timeMax);
    m_hWnd->noValue = false;
    Changed(CH_POS);
    return TRUE;
}

BOOL CDateTimeCtrl::GetTime(int64_t& out) const
{
    // out is left untouched when there is no value.
    if (!m_hWnd || m_hWnd->noValue)
        return FALSE;
    out = m_hWnd->time;
    return TRUE;
}

void CDateTimeCtrl::SetNoValue()
{
    if (!m_hWnd || m_hWnd->noValue)
        return;
    // Only the flag changes; the time stays stored, and OnFocusTaken brings it back.
    m_hWnd->noValue = true;
    Changed(CH_POS);
}

BOOL CDateTimeCtrl::SetRange(int64_t earliest, int64_t latest)
{
    if (!m_hWnd || earliest > latest)
        return FALSE;
    m_hWnd->timeMin = earliest;
    m_hWnd->timeMax = latest;
    // Done even while the picker holds no value, so the time that appears on focus already lies in
    // the range.
    m_hWnd->time = std::clamp(m_hWnd->time, earliest, latest);
    Changed(CH_RANGE | CH_POS);
    return TRUE;
}

void CDateTimeCtrl::GetRange(int64_t& earliest, int64_t& latest) const
{
    earliest = m_hWnd ? m_hWnd->timeMin : INT64_MIN;
    latest = m_hWnd ? m_hWnd->timeMax : INT64_MAX;
}

void CDateTimeCtrl::OnFocusTaken(ControlState& s)
{
    // Takes the state of a control of any kind, hence the test. Once the flag is cleared, GetTime
    // succeeds with the stored time even if the user entered nothing.
    if (s.kind != CtrlKind::DateTime || !s.noValue)
        return;
    s.noValue = false;
    s.Changed(CH_POS);
}
