/*
 * Keeps a dialog's model and its wx widgets in step, in both directions. Build makes the widgets,
 * shows the whole state on them and only then attaches as the dialog's view; from there model
 * changes arrive through the view callbacks and reach the widgets under a PushScope. While that
 * scope is open, m_pushing makes UserAct drop the events the widgets raise in answer, so a change
 * does not run in a circle. Handlers bound to windows go through a MirrorRef, since they can
 * outlive the mirror.
 */
#include "ui/wx/DialogMirror.h"

#include "ui/DialogGeometry.h"
#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/LayoutSizers.h"
#include "ui/wx/WxText.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/toplevel.h>

bool AnotherWindowIsActive(const wxWindow* top)
{
    // A window not shown yet takes its focus as it is made, to have it when it shows.
    if (!top || !top->IsShown())
        return false;
    // Hidden windows and top itself do not count, and when no window of this program is active the
    // answer is false.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* tl = dynamic_cast<wxTopLevelWindow*>(w); tl && tl != top && tl->IsShown() && tl->IsActive())
            return true;
    return false;
}

DialogMirror::DialogMirror(CDialog& dialog, wxWindow* parent) : m_dialog(dialog), m_parent(parent) {}

DialogMirror::~DialogMirror()
{
    Detach();
}

void DialogMirror::Detach()
{
    // The view is cleared only while it is still this mirror, so one attached later is left alone.
    // A second call does nothing, as m_attached is already false.
    if (m_attached && m_dialog.GetView() == this)
        m_dialog.SetView(nullptr);
    m_attached = false;
}

wxWindow* DialogMirror::FindWidget(int32_t id) const
{
    return FindWidget(m_dialog.FindState(id));
}

wxWindow* DialogMirror::FindWidget(const ControlState* state) const
{
    // A null state is never registered, so looking up an unknown control ends here with nullptr.
    auto it = m_widgets.find(state);
    return it == m_widgets.end() ? nullptr : it->second;
}

bool DialogMirror::AllRectsGiven() const
{
    const DialogTemplate* t = m_dialog.GetTemplate();
    if (!t || t->cx == 0 || t->cy == 0 || t->controls.empty())
        return false;
    // One control without a rectangle is enough to send the whole dialog to the sizer layout.
    for (const auto& c : t->controls)
        if (c.rect.IsEmpty())
            return false;
    return true;
}

wxWindow* DialogMirror::Create(ControlState& s, wxWindow* parent, bool absolute)
{
    wxPoint pos = wxDefaultPosition;
    wxSize size = wxDefaultSize;
    if (absolute && s.tmpl) {
        // Dialog units scale with the window's font, so positions, sizes and the client size are
        // all converted through m_parent.
        pos = m_parent->ConvertDialogToPixels(wxPoint(s.tmpl->rect.x, s.tmpl->rect.y));
        size = m_parent->ConvertDialogToPixels(wxSize(s.tmpl->rect.cx, s.tmpl->rect.cy));
    }
    const ControlAdapter& adapter = AdapterFor(s.kind);
    wxWindow* w = adapter.Create(*this, s, parent, pos, size);
    w->SetName(wxString::Format("ctrl_%d", static_cast<int>(s.id)));
    // Registered before any handler is bound, so an event that leads back to FindWidget already
    // finds the widget.
    Register(s, w);
    adapter.Bind(*this, s, w);
    ControlState* state = &s;
    const MirrorRef mirror(*this);
    w->Bind(wxEVT_SET_FOCUS, [mirror, state](wxFocusEvent& e) {
        e.Skip();
        DialogMirror* m = mirror.Get();
        if (!m || m->m_pushing)
            return;
        // The widget has the focus already; the flag makes OnFocusChanged return at once when the
        // model reports the change back.
        m->m_focusFromWidget = true;
        m->m_dialog.SetFocusTo(state);
        m->m_focusFromWidget = false;
    });
    return w;
}

void DialogMirror::LayoutAbsolute()
{
    for (const auto& s : m_dialog.Controls())
        Create(*s, m_parent, true);
    const DialogTemplate* t = m_dialog.GetTemplate();
    // The template's size is the least the window (or page) gets: its margins stay.
    const wxSize size = m_parent->ConvertDialogToPixels(wxSize(t->cx, t->cy));
    m_parent->SetMinClientSize(size);
    m_parent->SetClientSize(size);
}

void DialogMirror::LayoutWithSizers()
{
    const auto& all = m_dialog.Controls();
    wxSizer* sizer = BuildLayoutSizers(*m_dialog.GetTemplate(), m_parent, [&](int32_t index, wxWindow* parent) -> wxWindow* {
        // An index outside the control list gives the layout no widget instead of reading past the
        // end.
        return index >= 0 && static_cast<size_t>(index) < all.size() ? Create(*all[index], parent, false) : nullptr;
    });
    m_parent->SetSizer(sizer);
    sizer->SetSizeHints(m_parent);
    // After every layout the controls placed outside it go back to their places.
    const MirrorRef mirror(*this);
    m_parent->Bind(wxEVT_SIZE, [mirror](wxSizeEvent& e) {
        DialogMirror* m = mirror.Get();
        if (!m) {
            e.Skip();
            return;
        }
        // Layout comes first because it moves every control in the sizer; the placements then
        // override it. The event is not skipped, as the layout has been done here.
        m->m_parent->Layout();
        m->ApplyPlacements();
    });
}

void DialogMirror::Build()
{
    if (!m_dialog.GetTemplate())
        return;
    if (AllRectsGiven())
        LayoutAbsolute();
    else
        LayoutWithSizers();
    {
        // Spans the whole first showing. The scopes opened inside Push restore the value they
        // found, so m_pushing stays true until this one closes.
        PushScope pushing(*this);
        for (const auto& s : m_dialog.Controls()) {
            Push(*s, CH_ALL);
            if (s->editChild)
                Push(*s->editChild, CH_ALL);
        }
    }
    if (auto* tl = dynamic_cast<wxTopLevelWindow*>(m_parent))
        tl->SetTitle(FromAnsi(m_dialog.SelfState()->text));
    if (!AllRectsGiven())
        FitFixedWindow(); // without the controls that start hidden
    m_dialog.SetView(this);
    m_attached = true;
    // Tab goes by the model's tab stops; F1 asks for the dialog's help.
    if (wxWindow* top = wxGetTopLevelParent(m_parent)) {
        const MirrorRef mirror(*this);
        top->Bind(wxEVT_CHAR_HOOK, [mirror](wxKeyEvent& e) {
            DialogMirror* m = mirror.Get();
            if (!m || !m->OnKey(e))
                e.Skip();
        });
        // After the toolkit's own handling, which gives the window's last focus back.
        top->Bind(wxEVT_ACTIVATE, [mirror, top](wxActivateEvent& e) {
            e.Skip();
            if (e.GetActive())
                top->CallAfter([mirror] {
                    DialogMirror* m = mirror.Get();
                    // The focus is given only if the model still has it on the same control; if it
                    // moved on in the meantime, the waiting one is ignored.
                    if (m && m->m_pendingFocus && m->m_pendingFocus == m->m_dialog.GetFocusState())
                        m->OnFocusChanged(m->m_dialog.GetFocusState());
                });
        });
    }
    ApplyPlacements();
    OnFocusChanged(m_dialog.GetFocusState());
}

ControlState* DialogMirror::FocusedState() const
{
    // Walks up from the focused window, so the inner window of a composite widget still leads to
    // its control. An edit part answers with its owner: focus in a grid's cell editor counts as
    // the grid.
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        for (const auto& [state, widget] : m_widgets)
            if (widget == w)
                return const_cast<ControlState*>(state->parent ? state->parent : state);
    return nullptr;
}

bool DialogMirror::OnKey(wxKeyEvent& e)
{
    ControlState* focused = FocusedState();
    if (!focused || m_pushing || e.ControlDown() || e.AltDown())
        return false;
    if (e.GetKeyCode() == WXK_F1) {
        UserAct([&] { m_dialog.OnHelp(); });
        return true;
    }
    // A grid uses Tab itself, between its cells.
    if (e.GetKeyCode() != WXK_TAB || focused->kind == CtrlKind::Grid)
        return false;
    // Tab counts as taken whatever UserAct returns, even if the mirror went away during the act,
    // so wx does not move the focus a second time.
    return UserAct([&] { UserInput::Tab(m_dialog, e.ShiftDown()); }) || true;
}

void DialogMirror::FitFixedWindow()
{
    // A window the user cannot resize follows its content: what shows or hides takes or
    // gives back its room, so nothing is cut off and no gap stays.
    auto* tl = dynamic_cast<wxTopLevelWindow*>(m_parent);
    if (tl && m_parent->GetSizer() && !tl->HasFlag(wxRESIZE_BORDER))
        m_parent->GetSizer()->SetSizeHints(m_parent);
}

void DialogMirror::Relayout()
{
    m_parent->Layout();
    // When the parent is a page inside a larger window, that window is laid out too.
    if (wxWindow* top = wxGetTopLevelParent(m_parent); top && top != m_parent)
        top->Layout();
    ApplyPlacements();
}

void DialogMirror::ApplyPlacements()
{
    for (const auto& s : m_dialog.Controls()) {
        wxWindow* w = FindWidget(s.get());
        if (!w || (!s->placed && !s->thumbOf))
            continue;
        if (s->placed) {
            const DlgRect& r = s->placedRect;
            w->SetSize(wxRect(m_parent->ConvertDialogToPixels(wxPoint(r.x, r.y)),
                              m_parent->ConvertDialogToPixels(wxSize(r.cx, r.cy))));
            continue;
        }
        const ControlState* slider = m_dialog.FindState(s->thumbOf);
        wxWindow* sw = FindWidget(slider);
        if (!sw || !slider || !w->GetParent())
            continue;
        // The label's left at the thumb's; its top stays where the layout put it.
        const int thumb = sw->FromDIP(16);
        // The label may have another parent than the slider, so the slider's left is then carried
        // over through screen coordinates: a slider at screen x 300 and a label parent whose
        // client area starts at 250 give 50.
        const int sliderLeft = sw->GetParent() == w->GetParent()
                                   ? sw->GetPosition().x
                                   : w->GetParent()->ScreenToClient(sw->GetScreenPosition()).x;
        const int x = sliderLeft + ThumbLeft(sw->GetSize().x, thumb, slider->pos, slider->rangeMin, slider->rangeMax);
        w->Move(x, w->GetPosition().y);
    }
}

void DialogMirror::Push(ControlState& s, uint32_t what)
{
    // The dialog's own state has no entry in m_widgets; its text is the window title and its
    // CH_PLACE asks for a new fit and layout. With CH_ALL the layout is skipped, as Build does
    // that itself.
    if (&s == m_dialog.SelfState()) {
        if (auto* tl = dynamic_cast<wxTopLevelWindow*>(m_parent); tl && (what & CH_TEXT))
            tl->SetTitle(FromAnsi(s.text));
        if (what != CH_ALL && (what & CH_PLACE)) {
            FitFixedWindow();
            Relayout();
        }
        return;
    }
    wxWindow* w = FindWidget(&s);
    if (!w)
        return;
    PushScope pushing(*this);
    if (!s.parent) { // a combo's edit part shares its combo's widget
        if (what & CH_ENABLED)
            w->Enable(s.enabled);
        // In a full push an empty tooltip is skipped, as a new widget has none; in a later change
        // it clears the old one.
        if ((what & CH_TIP) && (what != CH_ALL || !s.tooltip.empty()))
            w->SetToolTip(s.tooltip.empty() ? wxString() : FromAnsi(s.tooltip));
        if ((what & CH_VISIBLE) && w->IsShown() != s.visible) {
            w->Show(s.visible);
            if (what != CH_ALL)
                Relayout();
        }
    }
    AdapterFor(s.kind).Push(*this, s, w, what);
    // A placed control, or a slider whose thumb a label follows, moved.
    if ((what & CH_PLACE) && what != CH_ALL && !s.placed && !s.thumbOf)
        Relayout(); // back into the layout
    else if ((what & CH_PLACE) || (s.kind == CtrlKind::Slider && (what & (CH_POS | CH_RANGE))))
        ApplyPlacements();
}

void DialogMirror::OnStateChanged(ControlState& state, uint32_t what)
{
    Push(state, what);
}

void DialogMirror::OnItemsChanged(ControlState& state, const ItemDelta& delta)
{
    wxWindow* w = FindWidget(&state);
    if (!w)
        return;
    PushScope pushing(*this);
    AdapterFor(state.kind).PushItems(*this, state, w, delta);
}

void DialogMirror::OnFocusChanged(ControlState* state)
{
    if (m_focusFromWidget || !state)
        return;
    if (wxWindow* w = FindWidget(state)) {
        // A sheet refilled as the user works in the main window must not take the keys.
        if (AnotherWindowIsActive(wxGetTopLevelParent(w))) {
            // Only remembered here; the activation handler from Build compares it with the model's
            // focus and then calls this method again.
            m_pendingFocus = state;
            return;
        }
        m_pendingFocus = nullptr;
        // Keeps the focus event raised by SetFocus from being reported to the model as a user act.
        PushScope pushing(*this);
        w->SetFocus();
    }
}

void DialogMirror::OnDialogEnded(int32_t result)
{
    if (onEnded)
        onEnded(result);
}
