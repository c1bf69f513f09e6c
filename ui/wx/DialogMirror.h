// The wx mirror of a headless dialog: builds real widgets from the dialog's template,
// shows every change of the model and hands every user act to the model, which decides
// (filters, masks, limits, routing) and is then shown again. The same code serves every
// dialog and page; nothing here knows a particular dialog.
#pragma once

#include "ui/Dialog.h"

#include <functional>
#include <map>

class wxWindow;
class wxSizer;
class wxFlexGridSizer;
class wxTreeItemId;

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
    void OnFocusChanged(ControlState* state) override;
    void OnDialogEnded(int32_t result) override;

private:
    wxWindow* Create(ControlState& s, wxWindow* parent, bool absolute);
    void Bind(ControlState& s, wxWindow* w);
    void BindText(ControlState& top, ControlState& edit, wxWindow* w);
    void LayoutWithSizers();
    void LayoutAbsolute();
    bool AllRectsGiven() const;
    void Push(ControlState& s, uint32_t what);
    void PushTree(ControlState& s, wxWindow* w);
    void Relayout();

    CDialog& m_dialog;
    wxWindow* m_parent;
    bool m_attached = false;
    bool m_pushing = false;         // model to widget: widget events are echoes
    bool m_focusFromWidget = false; // the widget took the focus itself
    std::map<const ControlState*, wxWindow*> m_widgets;
    std::map<HTREEITEM, void*> m_treeIds; // tree handles to wx item ids
};
