// The wx mirror of a headless dialog: builds real widgets from the dialog's template,
// shows every change of the model and hands every user act to the model, which decides
// (filters, masks, limits, routing) and is then shown again. The same code serves every
// dialog and page; what differs per control kind lives in its adapter (ControlAdapter).
#pragma once

#include "ui/Dialog.h"

#include <functional>
#include <map>
#include <memory>

class wxWindow;

// True when top is shown and one of the program's other windows is the active one. wx
// gives a widget the focus by activating its window, so a shown window the user is not in
// takes none.
bool AnotherWindowIsActive(const wxWindow* top);

class DialogMirror : public DialogView {
public:
    // Widgets go into parent (a wxDialog, or a page's panel in a notebook).
    DialogMirror(CDialog& dialog, wxWindow* parent);
    ~DialogMirror() override;
    DialogMirror(const DialogMirror&) = delete;
    DialogMirror& operator=(const DialogMirror&) = delete;

    // Creates and lays out the widgets, shows the model's state and starts mirroring.
    void Build();
    // Stops mirroring (before the widgets or the dialog go away).
    void Detach();

    // The widget of a control, by control id (nullptr when none).
    wxWindow* FindWidget(int32_t id) const;
    wxWindow* FindWidget(const ControlState* state) const;
    CDialog& Dialog() { return m_dialog; }
    wxWindow* Parent() { return m_parent; }

    // The dialog ended (the host closes its window).
    std::function<void(int32_t result)> onEnded;

    void OnStateChanged(ControlState& state, uint32_t what) override;
    void OnItemsChanged(ControlState& state, const ItemDelta& delta) override;
    void OnFocusChanged(ControlState* state) override;
    void OnDialogEnded(int32_t result) override;

    // For the adapters --------------------------------------------------------------
    // A user act from a widget: runs it unless the widget event is the echo of a push.
    // FALSE when it did not run or the mirror went away during it (the dialog closed),
    // so that the caller touches nothing after.
    template <class Act>
    bool UserAct(Act&& act)
    {
        if (m_pushing)
            return false;
        std::weak_ptr<int> alive = m_alive;
        act();
        return !alive.expired();
    }
    bool Pushing() const { return m_pushing; }
    // Expires when the mirror goes; widgets that read the model on their own (virtual
    // lists, grids) stop reading then.
    std::weak_ptr<int> AliveToken() const { return m_alive; }
    // Shows a state again (a widget the model refused to follow shows the model).
    void Push(ControlState& s, uint32_t what);
    // A visibility or size change: lays the parent out again.
    void Relayout();
    // Puts the controls placed outside the layout where the model says: at their
    // rectangle, or a label over its slider's thumb.
    void ApplyPlacements();
    // Another state shown by the same widget (a combo's edit part).
    void Register(const ControlState& s, wxWindow* w) { m_widgets[&s] = w; }

private:
    void FitFixedWindow();
    wxWindow* Create(ControlState& s, wxWindow* parent, bool absolute);
    // The control whose widget (or a widget inside it) has the focus.
    ControlState* FocusedState() const;
    // Tab and F1 when one of this dialog's widgets has the focus; TRUE when taken.
    bool OnKey(class wxKeyEvent& e);
    void LayoutWithSizers();
    void LayoutAbsolute();
    bool AllRectsGiven() const;

    // Model to widget: widget events raised meanwhile are echoes.
    class PushScope {
    public:
        explicit PushScope(DialogMirror& m) : m_m(m), m_was(m.m_pushing) { m.m_pushing = true; }
        ~PushScope() { m_m.m_pushing = m_was; }

    private:
        DialogMirror& m_m;
        bool m_was;
    };

    CDialog& m_dialog;
    wxWindow* m_parent;
    bool m_attached = false;
    bool m_pushing = false;
    bool m_focusFromWidget = false; // the widget took the focus itself
    // The model's focus while another of the program's windows is the active one: given
    // when this window becomes active, as taking it at once would activate this window.
    const ControlState* m_pendingFocus = nullptr;
    std::map<const ControlState*, wxWindow*> m_widgets;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
