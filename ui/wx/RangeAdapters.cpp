// Spin buttons, sliders, progress bars and date-time pickers.
#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/DialogMirror.h"

#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/timectrl.h>

#include <algorithm>
#include <cstdint>

namespace {

class SpinAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState&, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        // Up-down buttons beside a buddy are always vertical in our dialogs.
        return new wxSpinButton(parent, wxID_ANY, pos, size, wxSP_VERTICAL);
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        for (auto [type, delta] : {std::pair{wxEVT_SPIN_UP, +1}, {wxEVT_SPIN_DOWN, -1}})
            w->Bind(type, [mirror, state, delta = delta](wxSpinEvent& e) {
                e.Veto(); // the model moves the position
                mirror.UserAct([&] { UserInput::Spin(*state, delta); });
            });
        // The keys the toolkit's spin binds (arrows and Page Up/Down, with Ctrl to its
        // ends) are the model's steps, taken here before the toolkit sees them: its own
        // handling re-reads the value it moved while the model sets it back, and the two
        // went on setting it for ever.
        w->Bind(wxEVT_KEY_DOWN, [mirror, state](wxKeyEvent& e) {
            int32_t delta = 0;
            switch (e.GetKeyCode()) {
            case WXK_UP:
            case WXK_NUMPAD_UP:
            case WXK_PAGEUP:
            case WXK_NUMPAD_PAGEUP: delta = +1; break;
            case WXK_DOWN:
            case WXK_NUMPAD_DOWN:
            case WXK_PAGEDOWN:
            case WXK_NUMPAD_PAGEDOWN: delta = -1; break;
            default: e.Skip(); return;
            }
            mirror.UserAct([&] { UserInput::Spin(*state, delta); });
        });
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        auto* sp = static_cast<wxSpinButton*>(w);
        if (what & CH_RANGE)
            sp->SetRange(std::min(s.rangeMin, s.rangeMax), std::max(s.rangeMin, s.rangeMax));
        if (what & (CH_RANGE | CH_POS))
            sp->SetValue(s.pos);
    }
};

class SliderAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        return new wxSlider(parent, wxID_ANY, 0, 0, 100, pos, size,
                            ((s.style & CS_VERTICAL) ? wxSL_VERTICAL : wxSL_HORIZONTAL) |
                                ((s.style & CS_AUTOTICKS) ? wxSL_AUTOTICKS : 0));
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        w->Bind(wxEVT_SLIDER, [mirror, state](wxCommandEvent& e) {
            mirror.UserAct([&] { UserInput::SetSliderPos(*state, e.GetInt()); });
        });
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        auto* sl = static_cast<wxSlider*>(w);
        if (what & CH_RANGE)
            sl->SetRange(s.rangeMin, std::max(s.rangeMin, s.rangeMax));
        if (what & (CH_RANGE | CH_POS))
            sl->SetValue(s.pos);
        if (what & CH_TICKS) {
            if (s.tickFreq > 0)
                sl->SetTickFreq(s.tickFreq);
            else
                sl->ClearTicks();
        }
    }
};

class ProgressAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState&, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        return new wxGauge(parent, wxID_ANY, 100, pos, size);
    }
    void Bind(DialogMirror&, ControlState&, wxWindow*) const override {}
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        auto* g = static_cast<wxGauge*>(w);
        if (what & CH_RANGE)
            g->SetRange(std::max(1, s.rangeMax - s.rangeMin));
        if (what & (CH_RANGE | CH_POS))
            g->SetValue(std::max(0, s.pos - s.rangeMin));
    }
};

// The time a picker itself has just reported. The model showing that time back is no
// reason to set the picker: that would write its text anew while the user types it.
struct ReportedTime : wxClientData {
    explicit ReportedTime(int64_t t) : time(t) {}
    int64_t time;
};

// A picker is a panel of two: the date or time picker, and an "N/A" text shown in its place
// while the model holds no value. The text taking the focus ends the "no value" state
// in the model, which then shows the picker.
wxWindow* PickerOf(wxWindow* w)
{
    return w->GetChildren().size() == 2 ? w->GetChildren()[0] : nullptr;
}

wxWindow* NoValueTextOf(wxWindow* w)
{
    return w->GetChildren().size() == 2 ? w->GetChildren()[1] : nullptr;
}

wxDateTime PickerTime(int64_t t)
{
    return wxDateTime(static_cast<time_t>(t));
}

class DateTimeAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        auto* panel = new wxPanel(parent, wxID_ANY, pos, size, wxTAB_TRAVERSAL | wxNO_BORDER);
        wxWindow* picker;
        if (s.style & CS_TIMEFORMAT)
            picker = new wxTimePickerCtrl(panel, wxID_ANY, wxDefaultDateTime);
        else
            picker = new wxDatePickerCtrl(panel, wxID_ANY, wxDefaultDateTime);
        auto* none = new wxTextCtrl(panel, wxID_ANY, "N/A", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(picker, 1, wxEXPAND);
        sizer->Add(none, 1, wxEXPAND);
        none->Hide();
        panel->SetSizer(sizer);
        panel->SetMinSize(picker->GetBestSize());
        return panel;
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        wxWindow* picker = PickerOf(w);
        auto onDate = [mirror, state, picker](wxDateEvent& e) {
            // A date the model cannot hold is a text typed halfway ("12/15/2" reads as the
            // year 2): the picker keeps its text and the model its time until the date is whole.
            const wxDateTime date = e.GetDate();
            if (!date.IsValid() || date.GetTicks() == static_cast<time_t>(-1))
                return;
            const int64_t time = static_cast<int64_t>(date.GetTicks());
            picker->SetClientObject(new ReportedTime(time));
            mirror.UserAct([&] { UserInput::SetTime(*state, time); });
        };
        picker->Bind(wxEVT_DATE_CHANGED, onDate);
        picker->Bind(wxEVT_TIME_CHANGED, onDate);
        NoValueTextOf(w)->Bind(wxEVT_SET_FOCUS, [mirror, state](wxFocusEvent& e) {
            e.Skip();
            mirror.UserAct([&] { UserInput::Focus(*state); });
        });
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        wxWindow* picker = PickerOf(w);
        wxWindow* none = NoValueTextOf(w);
        if (what & CH_RANGE)
            if (auto* d = dynamic_cast<wxDatePickerCtrl*>(picker)) {
                const wxDateTime lo = s.timeMin > INT64_MIN ? PickerTime(s.timeMin) : wxDefaultDateTime;
                const wxDateTime hi = s.timeMax < INT64_MAX ? PickerTime(s.timeMax) : wxDefaultDateTime;
                d->SetRange(lo, hi);
            }
        if (!(what & CH_POS))
            return;
        if (none->IsShown() != s.noValue) {
            const bool hadFocus = wxWindow::FindFocus() == none;
            none->Show(s.noValue);
            picker->Show(!s.noValue);
            w->Layout();
            if (hadFocus && !s.noValue)
                picker->SetFocus();
        }
        const auto* reported = dynamic_cast<ReportedTime*>(picker->GetClientObject());
        const bool echo = reported && reported->time == s.time;
        picker->SetClientObject(nullptr);
        if (echo)
            return;
        // A picker must always show a date: a time it cannot show leaves it as it is.
        const wxDateTime t = PickerTime(s.time);
        if (!t.IsValid())
            return;
        if (auto* d = dynamic_cast<wxDatePickerCtrl*>(picker))
            d->SetValue(t);
        else if (auto* tp = dynamic_cast<wxTimePickerCtrl*>(picker))
            tp->SetValue(t);
    }
};

} // namespace

const ControlAdapter& SpinAdapter()
{
    return AdapterInstance<SpinAdapterImpl>();
}

const ControlAdapter& SliderAdapter()
{
    return AdapterInstance<SliderAdapterImpl>();
}

const ControlAdapter& ProgressAdapter()
{
    return AdapterInstance<ProgressAdapterImpl>();
}

const ControlAdapter& DateTimeAdapter()
{
    return AdapterInstance<DateTimeAdapterImpl>();
}
