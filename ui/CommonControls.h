// Spin buttons, sliders, progress bars and date-time pickers; list and tree controls
// have files of their own.
#pragma once

#include "ui/Controls.h"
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
    // One press of the up (+1) or down (-1) button, as the user made it; it moves the
    // position by the acceleration step.
    void OnSpin(int32_t delta);
    // The step of one press (1 unless set): a spin over values in steps of 10 moves by 10.
    void SetAccelStep(int32_t step) { m_accel = step > 0 ? step : 1; }
    int32_t GetAccelStep() const { return m_accel; }

private:
    int32_t m_accel = 1;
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

class CDateTimeCtrl : public CWnd {
public:
    BOOL SetTime(int64_t secondsSince1970);
    BOOL GetTime(int64_t& out) const;
};
