// One adapter per control kind: how the mirror makes a control's widget, hands the
// widget's user acts to the model, and shows the model's changes on it. The mirror itself
// holds nothing per kind; a new kind is one adapter and one line in the table.
#pragma once

#include "ui/Wnd.h"
#include "ui/wx/DialogMirror.h"

#include <wx/gdicmn.h>

class wxWindow;

// What a widget's handler holds of its mirror. A window is destroyed later than its
// mirror (wx deletes windows when idle) and may still raise events then; the handler
// does nothing once the mirror is gone.
class MirrorRef {
public:
    explicit MirrorRef(DialogMirror& m) : m_mirror(&m), m_alive(m.AliveToken()) {}
    DialogMirror* Get() const { return m_alive.expired() ? nullptr : m_mirror; }
    template <class Act>
    bool UserAct(Act&& act) const
    {
        DialogMirror* m = Get();
        return m && m->UserAct(std::forward<Act>(act));
    }
    bool Pushing() const
    {
        DialogMirror* m = Get();
        return !m || m->Pushing();
    }
    void Push(ControlState& s, uint32_t what) const
    {
        if (DialogMirror* m = Get())
            m->Push(s, what);
    }

private:
    DialogMirror* m_mirror;
    std::weak_ptr<int> m_alive;
};

class ControlAdapter {
public:
    virtual ~ControlAdapter() = default;
    // The widget of the control under parent; pos and size are given for templates with
    // rectangles, else wxDefaultPosition and wxDefaultSize.
    virtual wxWindow* Create(DialogMirror& m, ControlState& s, wxWindow* parent, const wxPoint& pos,
                             const wxSize& size) const = 0;
    // Binds the widget's user acts to the model (UserInput).
    virtual void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const = 0;
    // Shows the parts of the state that changed (CH_* bits). Enabled, visible and the
    // tooltip are shown by the mirror for every kind.
    virtual void Push(DialogMirror& m, ControlState& s, wxWindow* w, uint32_t what) const = 0;
    // One step of the entries; kinds without entries never get it.
    virtual void PushItems(DialogMirror& m, ControlState& s, wxWindow* w, const ItemDelta&) const
    {
        Push(m, s, w, CH_ITEMS);
    }
};

const ControlAdapter& AdapterFor(CtrlKind kind);

// The one instance of an adapter class.
template <class Impl>
const ControlAdapter& AdapterInstance()
{
    static const Impl adapter;
    return adapter;
}

// The adapters, one per file group; AdapterFor keeps them in one table by kind.
const ControlAdapter& StaticAdapter();
const ControlAdapter& GroupBoxAdapter();
const ControlAdapter& PushButtonAdapter();
const ControlAdapter& CheckBoxAdapter();
const ControlAdapter& RadioButtonAdapter();
const ControlAdapter& EditAdapter();
const ControlAdapter& ComboBoxAdapter();
const ControlAdapter& ListBoxAdapter();
const ControlAdapter& SpinAdapter();
const ControlAdapter& SliderAdapter();
const ControlAdapter& DateTimeAdapter();
const ControlAdapter& ListCtrlAdapter();
const ControlAdapter& TreeCtrlAdapter();
const ControlAdapter& ProgressAdapter();
const ControlAdapter& GridAdapter();
const ControlAdapter& TabCtrlAdapter();
