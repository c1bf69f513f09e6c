// Spin buttons, sliders, progress bars and date-time pickers; list and tree controls
// have files of their own.
#pragma once

#include "ui/Controls.h"
#include "ui/ListControls.h"
#include "ui/ListCtrl.h"
#include "ui/TreeCtrl.h"

class CSpinButtonCtrl : public CWnd {
public:
    void SetRange32(int32_t lower, int32_t upper);
    void SetRange(int32_t lower, int32_t upper) { SetRange32(lower, upper); }
    void GetRange32(int32_t& lower, int32_t& upper) const;
    int32_t SetPos32(int32_t pos); // previous position
    int32_t SetPos(int32_t pos) { return SetPos32(pos); }
    int32_t GetPos32() const { return m_hWnd ? m_hWnd->pos : 0; }
    int32_t GetPos() const { return GetPos32(); }
    // The buddy: the control before it in dialog order, with the auto-buddy style.
    ControlState* GetBuddy() const;
    // The acceleration steps: a press moves by the first step's increment (holding the
    // button is not told apart from pressing it). Without steps set, the system's
    // default ones: 1, after 2 seconds 5, after 5 seconds 20.
    BOOL SetAccel(int32_t count, const UDACCEL* accel);
    // Copies up to count steps and returns how many the spin has.
    uint32_t GetAccel(int32_t count, UDACCEL* accel) const;
    // One press of the up (+1) or down (-1) button, as the user made it.
    void OnSpin(int32_t delta);
};

// A tab control: its tabs are entries with texts; the program's SetCurSel tells no one,
// the user's choice (UserInput::Select) raises TCN_SELCHANGING, which may refuse it,
// then TCN_SELCHANGE.
class CTabCtrl : public CListBase {
public:
    int32_t InsertItem(int32_t index, const std::string& text) { return InsertString(index, text); }
    int32_t GetItemCount() const { return GetCount(); }
    BOOL DeleteAllItems()
    {
        ResetContent();
        return TRUE;
    }
    // The previous tab, -1 for none; an index out of range selects none.
    int32_t SetCurSel(int32_t index);
};

class CSliderCtrl : public CWnd {
public:
    void SetRange(int32_t minPos, int32_t maxPos, BOOL redraw = FALSE);
    int32_t GetRangeMin() const { return m_hWnd ? m_hWnd->rangeMin : 0; }
    int32_t GetRangeMax() const { return m_hWnd ? m_hWnd->rangeMax : 0; }
    void SetPos(int32_t pos);
    int32_t GetPos() const { return m_hWnd ? m_hWnd->pos : 0; }
    // A tick every freq positions (0: none); the slider shows them with CS_AUTOTICKS.
    void SetTicFreq(int32_t freq);
    void ClearTics(BOOL redraw = FALSE);
    int32_t GetTicFreq() const { return m_hWnd ? m_hWnd->tickFreq : 0; }
    // The thumb, in dialog units from the slider's top-left.
    DlgRect GetThumbRect() const;
    // From now on the label's left follows the thumb (its top stays where the layout
    // puts it).
    void PlaceLabelAtThumb(CWnd* label);
};

class CProgressCtrl : public CSliderCtrl {};

// A date or time picker. It may hold no value (a value mixed over several records): it
// shows "N/A" until it takes the focus, and from then on its time. A range keeps its time
// between two moments; kLastTime32 is the last one a signed 32-bit time value holds.
class CDateTimeCtrl : public CWnd {
public:
    static constexpr int64_t kLastTime32 = INT32_MAX;

    // Takes the time, kept inside the range; the picker then has a value.
    BOOL SetTime(int64_t secondsSince1970);
    // FALSE while the picker holds no value.
    BOOL GetTime(int64_t& out) const;
    void SetNoValue();
    bool HasValue() const { return m_hWnd && !m_hWnd->noValue; }
    // The earliest and latest times taken; the time is moved inside.
    BOOL SetRange(int64_t earliest, int64_t latest);
    void GetRange(int64_t& earliest, int64_t& latest) const;
    // The focus came: a picker without a value shows its time from now on.
    static void OnFocusTaken(ControlState& s);
};
