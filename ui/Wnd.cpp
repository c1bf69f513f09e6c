/*
 * Changes the state of dialog controls for the program and carries the news both ways. A CWnd call
 * edits the ControlState it points to, then Changed passes CH_* bits to the dialog's view, or
 * gathers them in heldChanges while drawing is held. Notifications go from ControlState::Notify to
 * the dialog, and the handler's answer comes back in notify.result. A subclassing object and its
 * state point at each other, and each destructor clears the other's pointer, so either may go
 * first.
 */
#include "ui/Wnd.h"

#include "ui/Dialog.h"
#include "ui/DialogGeometry.h"
#include "ui/GridControls.h"
#include "ui/UiServices.h"

namespace {

bool TakesFocusKind(CtrlKind k)
{
    return k != CtrlKind::Static && k != CtrlKind::GroupBox && k != CtrlKind::Progress;
}

} // namespace

// With no template the fields keep their defaults, so id stays -1 and kind stays Static until
// someone sets them.
ControlState::ControlState(CDialog* dlg, const ControlTemplate* t, ControlState* parentState)
    : tmpl(t), dialog(dlg), parent(parentState)
{
    if (!t)
        return;
    id = t->id;
    kind = t->kind;
    style = t->style;
    enabled = !(t->style & CS_DISABLED);
    visible = !(t->style & CS_HIDDEN);
    readOnly = (t->style & CS_READONLY) != 0;
    // As in a resource script, a control that takes focus is a tab stop unless told not.
    if (TakesFocusKind(kind) && !(style & CS_NOTABSTOP))
        style |= CS_TABSTOP;
    image = t->image;
    // For these kinds the text is content rather than a caption, so the template's label is not
    // copied and they start empty.
    if (kind != CtrlKind::Edit && kind != CtrlKind::ComboBox && kind != CtrlKind::ListBox && kind != CtrlKind::ListCtrl &&
        kind != CtrlKind::TreeCtrl)
        text = t->label;
}

ControlState::~ControlState()
{
    // The wrapper is destroyed after this body, and its destructor would look into this state
    // through m_hWnd. Clearing the pointer first makes UnsubclassWindow skip that.
    if (attached)
        attached->m_hWnd = nullptr;
    if (wrapper)
        wrapper->m_hWnd = nullptr;
}

CWnd* ControlState::Handler() const
{
    return attached ? attached : wrapper.get();
}

void ControlState::Changed(uint32_t what)
{
    if (!redraw) {
        heldChanges |= what;
        return;
    }
    if (dialog && dialog->GetView())
        dialog->GetView()->OnStateChanged(*this, what);
}

void ControlState::ItemsChanged(const ItemDelta& delta)
{
    if (!redraw) {
        heldChanges |= CH_ITEMS; // shown as one reading of the whole content
        return;
    }
    if (dialog && dialog->GetView())
        dialog->GetView()->OnItemsChanged(*this, delta);
}

bool ControlState::IsTabStop() const
{
    // The kind is tested again here because ModifyStyle can add CS_TABSTOP to a control that never
    // takes focus.
    return TakesFocusKind(kind) && enabled && visible && (style & CS_TABSTOP);
}

int32_t ControlState::Notify(int32_t code, const NotifyInfo& info)
{
    const NotifyInfo previous = notify;
    notify = info;
    // Clears a result the caller left in info, so that a nonzero value returned below can only
    // come from this notification's handlers, for example through RefuseChange.
    notify.result = 0;
    Notify(code);
    const int32_t result = notify.result;
    notify = previous;
    return result;
}

void ControlState::Notify(int32_t code)
{
    if (!dialog)
        return;
    if (parent) {
        // The edit part of a combo speaks for the combo; a grid's in-place edit keeps its
        // notes to itself (the grid reports the cell).
        if (parent->kind != CtrlKind::ComboBox)
            return;
        // These two codes are raised again on the combo, which the dialog then sees as the sender.
        // Other codes of the edit part are dropped.
        if (code == EN_CHANGE)
            parent->Notify(CBN_EDITCHANGE);
        else if (code == EN_UPDATE)
            parent->Notify(CBN_EDITUPDATE);
        return;
    }
    dialog->NotifyFromControl(*this, code);
}

CWnd::~CWnd()
{
    // The timer callbacks hold a bare this, so they must be stopped before the object goes.
    KillAllTimers();
    UnsubclassWindow();
}

uint32_t CWnd::SetTimer(uint32_t id, uint32_t elapseMs)
{
    // 0 is the failure value, so it cannot serve as a timer id.
    if (id == 0)
        return 0;
    // Without this the new token would replace the old one in m_timers, and the old timer could no
    // longer be stopped.
    KillTimer(id);
    const uint32_t token = GetUiServices().StartTimer(elapseMs, [this, id] { OnTimer(id); });
    if (token == 0)
        return 0;
    m_timers[id] = token;
    return id;
}

BOOL CWnd::KillTimer(uint32_t id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return FALSE;
    GetUiServices().StopTimer(it->second);
    m_timers.erase(it);
    return TRUE;
}

void CWnd::KillAllTimers()
{
    for (const auto& [id, token] : m_timers)
        GetUiServices().StopTimer(token);
    m_timers.clear();
}

bool CWnd::SubclassDlgItem(int32_t id, CWnd* parent)
{
    auto* dlg = dynamic_cast<CDialog*>(parent);
    if (!dlg)
        return false;
    return SubclassWindow(dlg->FindState(id));
}

bool CWnd::SubclassWindow(ControlState* state)
{
    // An object holds one control at a time, and a control already taken by another object is not
    // taken from it. Call UnsubclassWindow first to move an object.
    if (!state || m_hWnd || (state->attached && state->attached != this))
        return false;
    state->attached = this;
    m_hWnd = state;
    return true;
}

void CWnd::UnsubclassWindow()
{
    // A default wrapper also has m_hWnd set without being the attached object, so it must not
    // detach the one that is.
    if (m_hWnd && m_hWnd->attached == this)
        m_hWnd->attached = nullptr;
    m_hWnd = nullptr;
}

void CWnd::ModifyStyle(uint32_t remove, uint32_t add)
{
    if (!m_hWnd)
        return;
    // Removal comes first, so a bit in both arguments ends up set. Style 6 with remove 2 and add 1
    // gives 5.
    m_hWnd->style = (m_hWnd->style & ~remove) | add;
    Changed(CH_STYLE);
}

DlgRect CWnd::GetTemplateRect() const
{
    return m_hWnd && m_hWnd->tmpl ? m_hWnd->tmpl->rect : DlgRect{};
}

DlgRect CWnd::GetControlRect() const
{
    if (!m_hWnd || !m_hWnd->dialog)
        return DlgRect{};
    return DialogGeometry(*m_hWnd->dialog).Rect(m_hWnd);
}

void CWnd::MoveWindow(const DlgRect& rect)
{
    if (!m_hWnd)
        return;
    m_hWnd->placed = true;
    m_hWnd->placedRect = rect;
    // An explicit rectangle ends any following of a slider's thumb.
    m_hWnd->thumbOf = 0;
    Changed(CH_PLACE);
}

void CWnd::SetWindowText(const std::string& text)
{
    ControlState* s = m_hWnd;
    if (!s)
        return;
    if (s->kind == CtrlKind::ComboBox) {
        if (ControlState* edit = s->editChild.get()) {
            // Only the edit part changes: curSel stays as it was, and no notification is raised,
            // unlike for a plain edit below.
            edit->text = text;
            edit->selStart = edit->selEnd = 0;
            edit->Changed(CH_TEXT | CH_CARET);
            return;
        }
        // A drop-list shows only its entries: select the matching one.
        for (size_t i = 0; i < s->items.size(); ++i)
            if (s->items[i].text == text) {
                s->curSel = static_cast<int32_t>(i);
                s->text = text;
                s->Changed(CH_SELECTION | CH_TEXT);
            }
        return;
    }
    // An edit goes on even with an equal text, so its notifications are still raised.
    if (s->text == text && s->kind != CtrlKind::Edit)
        return;
    s->text = text;
    const int32_t len = static_cast<int32_t>(text.size());
    // A selection reaching past the new text is dropped, not clipped: 2 to 8 in a text of 5
    // becomes 0 to 0.
    if (s->selStart > len || s->selEnd > len)
        s->selStart = s->selEnd = 0;
    s->Changed(CH_TEXT | CH_CARET);
    // An edit reports a text set by the program as a change, as the original did.
    if (s->kind == CtrlKind::Edit) {
        s->Notify(EN_UPDATE);
        s->Notify(EN_CHANGE);
    }
}

std::string CWnd::GetWindowText() const
{
    const ControlState* s = m_hWnd;
    if (!s)
        return std::string();
    if (s->kind == CtrlKind::ComboBox) {
        if (s->editChild)
            return s->editChild->text;
        // A curSel of -1, or one past the entries, reads as an empty text.
        return s->curSel >= 0 && s->curSel < static_cast<int32_t>(s->items.size()) ? s->items[s->curSel].text
                                                                                     : std::string();
    }
    return s->text;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    if (!m_hWnd)
        return FALSE;
    const BOOL wasDisabled = !m_hWnd->enabled;
    if (m_hWnd->enabled != (enable != FALSE)) {
        m_hWnd->enabled = enable != FALSE;
        Changed(CH_ENABLED);
    }
    return wasDisabled;
}

BOOL CWnd::ShowWindow(int32_t cmdShow)
{
    if (!m_hWnd)
        return FALSE;
    const BOOL wasVisible = m_hWnd->visible;
    // Every command other than SW_HIDE counts as showing.
    const bool show = cmdShow != SW_HIDE;
    if (m_hWnd->visible != show) {
        m_hWnd->visible = show;
        Changed(CH_VISIBLE);
    }
    return wasVisible;
}

void CWnd::SetRedraw(BOOL redraw)
{
    // Calls are not counted: after two calls with FALSE, one with TRUE resumes drawing.
    if (!m_hWnd || m_hWnd->redraw == (redraw != FALSE))
        return;
    m_hWnd->redraw = redraw != FALSE;
    if (m_hWnd->redraw && m_hWnd->heldChanges) {
        // redraw is already true here, or Changed would only hold the bits again. A text and a
        // check changed meanwhile arrive as one call with CH_TEXT | CH_CHECK, which is 3.
        const uint32_t held = m_hWnd->heldChanges;
        m_hWnd->heldChanges = 0;
        Changed(held);
    }
}

void CWnd::SetToolTipText(const std::string& text)
{
    if (!m_hWnd || m_hWnd->tooltip == text)
        return;
    m_hWnd->tooltip = text;
    Changed(CH_TIP);
}

const NotifyInfo& CWnd::GetNotifyInfo() const
{
    // Gives callers without a window a valid reference to default values.
    static const NotifyInfo none;
    return m_hWnd ? m_hWnd->notify : none;
}

void CWnd::RefuseChange()
{
    if (m_hWnd)
        m_hWnd->notify.result = 1;
}

void CWnd::SetFocus()
{
    // Focus is kept on the combo, never on its edit part, so a child passes the request to its
    // parent. HasFocus looks at the parent for the same reason.
    if (m_hWnd && m_hWnd->dialog)
        m_hWnd->dialog->SetFocusTo(m_hWnd->parent ? m_hWnd->parent : m_hWnd);
}

bool CWnd::HasFocus() const
{
    if (!m_hWnd || !m_hWnd->dialog)
        return false;
    const ControlState* f = m_hWnd->dialog->GetFocusState();
    return f == m_hWnd || (m_hWnd->parent && f == m_hWnd->parent);
}

CWnd* CWnd::GetDlgItem(int32_t id) const
{
    // Handler returns a subclassing object ahead of the default one, so callers reach whichever
    // handles the input.
    if (m_hWnd && m_hWnd->editChild && id == m_hWnd->editChild->id)
        return m_hWnd->editChild->Handler();
    return nullptr;
}

void CWnd::OnChar(uint32_t) {}
void CWnd::OnKeyDown(uint32_t, bool) {}
void CWnd::OnPaste() {}

BOOL CWnd::OnChildNotify(int32_t)
{
    return FALSE;
}
