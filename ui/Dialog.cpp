/*
 * Runs a dialog from its template to its teardown: it builds a ControlState with a default wrapper
 * for each template control, has the DialogHost show the dialog, and frees the controls
 * afterwards. The list m_controls, in template order, is what lookup, focus, tab order and data
 * exchange work on. A control's notification goes to its own handler first and then to OnCmdMsg,
 * which routes OK, Cancel and Help. CreateControls has to succeed before the host gets the dialog,
 * and normal teardown drops m_view before the states are freed.
 */
#include "ui/Dialog.h"

#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"
#include "ui/DialogHost.h"
#include "ui/GridControls.h"
#include "ui/ModalState.h"
#include "ui/UiServices.h"

#include <cstdlib>

namespace {

std::unique_ptr<CWnd> MakeWrapper(CtrlKind kind)
{
    switch (kind) {
    case CtrlKind::PushButton:
    case CtrlKind::CheckBox:
    case CtrlKind::RadioButton: return std::make_unique<CButton>();
    case CtrlKind::Edit: return std::make_unique<CEdit>();
    case CtrlKind::ComboBox: return std::make_unique<CComboBox>();
    case CtrlKind::ListBox: return std::make_unique<CCheckListBox>(); // a plain box uses its CListBox part
    case CtrlKind::Spin: return std::make_unique<CSpinButtonCtrl>();
    case CtrlKind::Slider: return std::make_unique<CSliderCtrl>();
    case CtrlKind::Progress: return std::make_unique<CProgressCtrl>();
    case CtrlKind::DateTime: return std::make_unique<CDateTimeCtrl>();
    case CtrlKind::ListCtrl: return std::make_unique<CListCtrl>();
    case CtrlKind::TreeCtrl: return std::make_unique<CTreeCtrl>();
    case CtrlKind::Grid: return std::make_unique<CGXGridWnd>();
    case CtrlKind::TabCtrl: return std::make_unique<CTabCtrl>();
    // Labels and group boxes leave the switch and get the CStatic below.
    case CtrlKind::Static:
    case CtrlKind::GroupBox: break;
    }
    return std::make_unique<CStatic>();
}

void AttachWrapper(ControlState& s)
{
    s.wrapper = MakeWrapper(s.kind);
    s.wrapper->SubclassWindow(&s);
    s.attached = nullptr; // the wrapper is the default object, not a subclass
}

// Decides the initial focus by kind and state alone; moving with the Tab key goes by IsTabStop
// instead.
bool TakesFocus(const ControlState& s)
{
    return s.kind != CtrlKind::Static && s.kind != CtrlKind::GroupBox && s.kind != CtrlKind::Progress && s.enabled &&
           s.visible;
}

} // namespace

CDialog::CDialog(int32_t templateId) : m_templateId(templateId), m_self(this, nullptr)
{
}

// A null template leaves the id at 0, which CreateControls takes as a dialog without controls.
CDialog::CDialog(const DialogTemplate* tmpl)
    : m_templateId(tmpl ? tmpl->id : 0), m_template(tmpl), m_self(this, nullptr)
{
}

CDialog::~CDialog()
{
    // A modeless dialog destroyed with its window still up takes the window along.
    if (m_created && !m_modal)
        if (DialogHost* host = GetDialogHost())
            host->CloseModeless(*this);
    m_view = nullptr;
    DestroyControls();
}

bool CDialog::CreateControls()
{
    if (m_created)
        return true;
    if (!m_template && m_templateId != 0)
        m_template = FindDialogTemplate(m_templateId);
    // Only an unknown nonzero id fails, and it does so before any state is changed.
    if (!m_template && m_templateId != 0)
        return false;
    m_controls.clear();
    if (m_template) {
        for (const auto& t : m_template->controls) {
            auto s = std::make_unique<ControlState>(this, &t);
            AttachWrapper(*s);
            // A combo that accepts typing gets a child edit state pointing back to it. The child
            // is owned by the combo and is not in m_controls, so FindState cannot return it. Of
            // the combo's styles only CS_UPPERCASE carries over.
            if (s->kind == CtrlKind::ComboBox && !(s->style & CS_DROPLIST)) {
                auto edit = std::make_unique<ControlState>(this, nullptr, s.get());
                edit->id = IDC_COMBO_EDIT;
                edit->kind = CtrlKind::Edit;
                edit->style = s->style & CS_UPPERCASE;
                AttachWrapper(*edit);
                s->editChild = std::move(edit);
            }
            if (s->kind == CtrlKind::Grid) {
                // The in-place edit of the cell being edited.
                auto edit = std::make_unique<ControlState>(this, nullptr, s.get());
                edit->id = 0;
                edit->kind = CtrlKind::Edit;
                s->editChild = std::move(edit);
                CreateGridModel(*s);
            }
            // The list holds pointers, so its growth does not move states that wrappers and child
            // edits already refer to.
            m_controls.push_back(std::move(s));
        }
        m_self.text = m_template->caption;
    }
    m_self.visible = true;
    m_hWnd = &m_self;
    m_focus = nullptr;
    // The end flag and the result are reset so that the same object can be shown again.
    m_ended = false;
    m_result = 0;
    m_created = true;
    return true;
}

void CDialog::DestroyControls()
{
    // The focus points into m_controls, so it is dropped before they are freed.
    m_focus = nullptr;
    KillAllTimers(); // a window's timers go with it
    // A list control going away announced each of its rows, so that whoever keeps
    // something per row (item data objects) lets it go.
    for (const auto& s : m_controls)
        if (s->kind == CtrlKind::ListCtrl)
            if (auto* list = dynamic_cast<CListCtrl*>(s->Handler()))
                list->DeleteAllItems();
    // Cleared only after the loop, so that handlers run by the row deletions can still look up
    // controls.
    m_controls.clear();
    if (m_hWnd == &m_self)
        m_hWnd = nullptr;
    m_created = false;
}

// Returns -1 without a host, when the dialog is already up, or when its template is not found;
// otherwise the host's result.
int32_t CDialog::DoModal()
{
    DialogHost* host = GetDialogHost();
    if (!host || m_created || !CreateControls())
        return -1;
    m_modal = true;
    int32_t result;
    {
        // The inner block ends the modal scope before the controls are torn down.
        ModalScope modal;
        result = host->RunModal(*this);
    }
    m_view = nullptr;
    DestroyControls();
    m_modal = false;
    return result;
}

BOOL CDialog::Create(CWnd*)
{
    DialogHost* host = GetDialogHost();
    if (!host || m_created || !CreateControls())
        return FALSE;
    // DestroyWindow and the destructor close the dialog through the host only when this is false.
    m_modal = false;
    if (!host->ShowModeless(*this)) {
        // Undoing the creation clears m_created, so a later attempt is not refused.
        DestroyControls();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::CreatePopup(CWnd& anchor)
{
    DialogHost* host = GetDialogHost();
    if (!host || m_created || !CreateControls())
        return FALSE;
    m_modal = false;
    if (!host->ShowPopup(*this, anchor)) {
        DestroyControls();
        return FALSE;
    }
    return TRUE;
}

void CDialog::DestroyWindow()
{
    if (!m_created)
        return;
    if (!m_modal)
        if (DialogHost* host = GetDialogHost())
            host->CloseModeless(*this);
    m_view = nullptr;
    DestroyControls();
    // Has to stay last: as in MFC, an override may delete the dialog here, so no member may be
    // used after it.
    PostNcDestroy();
}

void CDialog::InitDialog()
{
    // An override of OnInitDialog returns FALSE when it has placed the focus itself; the default
    // focus would undo that.
    if (OnInitDialog())
        SetFocusTo(FirstTabStop());
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

// The base exchanges nothing, so UpdateData succeeds for a dialog that does not override this.
void CDialog::DoDataExchange(CDataExchange*)
{
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    if (!dx.Failed())
        return TRUE;
    // The message comes before the focus change, because the box takes the focus away.
    if (!dx.FailedMessage().empty())
        AfxMessageBox(dx.FailedMessage(), MB_OK | MB_ICONEXCLAMATION);
    if (ControlState* s = FindState(dx.FailedControl())) {
        // The box took the focus: the view gets it back on the field also where the
        // dialog still holds it there (the user was typing in it).
        if (s == m_focus && m_view)
            m_view->OnFocusChanged(s);
        SetFocusTo(s);
        // Picks the edit whose text gets selected: the field itself or a combo's child edit. A
        // drop-down list has no such child and only gets the focus.
        ControlState* edit = s->kind == CtrlKind::Edit       ? s
                             : s->kind == CtrlKind::ComboBox ? s->editChild.get()
                                                             : nullptr;
        if (edit) {
            // Selects the whole text, 0 to 3 for "12a", so that typing replaces the refused entry.
            edit->selStart = 0;
            edit->selEnd = static_cast<int32_t>(edit->text.size());
            edit->Changed(CH_CARET);
        }
    }
    return FALSE;
}

void CDialog::OnOK()
{
    // A failed check leaves the dialog open with the focus on the field.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::FitToContent()
{
    if (m_view)
        m_view->OnStateChanged(m_self, CH_PLACE);
}

// Frees nothing itself. The result and the flag are set before the view is told, so they are
// already valid in its callback.
void CDialog::EndDialog(int32_t result)
{
    m_result = result;
    m_ended = true;
    if (m_view)
        m_view->OnDialogEnded(result);
}

void CDialog::OnHelp()
{
    GetUiServices().ShowHelp(m_helpId);
}

BOOL CDialog::OnCmdMsg(int32_t id, int32_t code)
{
    if (code != BN_CLICKED)
        return FALSE;
    if (id == IDHELP || id == int32_t(ID_HELP)) {
        OnHelp();
        return TRUE;
    }
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CDialog::NotifyFromControl(ControlState& state, int32_t code)
{
    // A nonzero return from the control's own object consumes the notification, and the dialog's
    // OnCmdMsg does not see it.
    if (CWnd* h = state.Handler())
        if (h->OnChildNotify(code))
            return;
    OnCmdMsg(state.id, code);
}

// With duplicate ids the first control in template order wins.
ControlState* CDialog::FindState(int32_t id) const
{
    for (const auto& s : m_controls)
        if (s->id == id)
            return s.get();
    return nullptr;
}

CWnd* CDialog::GetDlgItem(int32_t id) const
{
    ControlState* s = FindState(id);
    return s ? s->Handler() : nullptr;
}

ControlState* CDialog::PreviousControl(const ControlState* state) const
{
    // Starts at 1 because the first control has no predecessor; it gives nullptr, as an unknown
    // state does.
    for (size_t i = 1; i < m_controls.size(); ++i)
        if (m_controls[i].get() == state)
            return m_controls[i - 1].get();
    return nullptr;
}

void CDialog::SetDlgItemText(int32_t id, const std::string& text)
{
    if (CWnd* w = GetDlgItem(id))
        w->SetWindowText(text);
}

std::string CDialog::GetDlgItemText(int32_t id) const
{
    CWnd* w = GetDlgItem(id);
    return w ? w->GetWindowText() : std::string();
}

void CDialog::SetDlgItemInt(int32_t id, int64_t value, BOOL isSigned)
{
    // The unsigned form keeps the low 32 bits: -1 is shown as 4294967295.
    SetDlgItemText(id, isSigned ? std::to_string(value) : std::to_string(static_cast<uint32_t>(value)));
}

int64_t CDialog::GetDlgItemInt(int32_t id, BOOL* translated, BOOL isSigned) const
{
    const std::string text = GetDlgItemText(id);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be a number: "12 " fails on its trailing blank. Failure returns 0, so
    // translated is what tells it from a real 0.
    const bool ok = !text.empty() && end && *end == '\0' && errno == 0 && (isSigned || v >= 0);
    if (translated)
        *translated = ok ? TRUE : FALSE;
    return ok ? v : 0;
}

void CDialog::CheckDlgButton(int32_t id, int32_t check)
{
    if (auto* b = GetDlgItemAs<CButton>(id))
        b->SetCheck(check);
}

int32_t CDialog::IsDlgButtonChecked(int32_t id) const
{
    auto* b = GetDlgItemAs<CButton>(id);
    return b ? b->GetCheck() : 0;
}

// Only ids from first to last are touched. With 101 to 103 and check 102, the second is checked
// and the others are cleared; a check outside the range clears all of them.
void CDialog::CheckRadioButton(int32_t first, int32_t last, int32_t check)
{
    for (const auto& s : m_controls)
        if (s->id >= first && s->id <= last && (s->kind == CtrlKind::RadioButton || s->kind == CtrlKind::CheckBox))
            if (auto* b = dynamic_cast<CButton*>(s->Handler()))
                b->SetCheck(s->id == check ? BST_CHECKED : BST_UNCHECKED);
}

int32_t CDialog::GetCheckedRadioButton(int32_t first, int32_t last) const
{
    for (const auto& s : m_controls)
        if (s->id >= first && s->id <= last && s->check == BST_CHECKED)
            return s->id;
    return 0;
}

void CDialog::GotoDlgCtrl(CWnd* ctrl)
{
    if (!ctrl || !ctrl->GetSafeHwnd())
        return;
    ControlState* s = ctrl->GetSafeHwnd();
    // An edit inside a combo or grid has a parent state, and the focus goes to that. s still names
    // the inner edit, whose text is selected below.
    SetFocusTo(s->parent ? s->parent : s);
    ControlState* edit = s->kind == CtrlKind::Edit ? s : s->kind == CtrlKind::ComboBox ? s->editChild.get() : nullptr;
    if (edit) {
        edit->selStart = 0;
        edit->selEnd = static_cast<int32_t>(edit->text.size());
        edit->Changed(CH_CARET);
    }
}

void CDialog::SetFocusTo(ControlState* state)
{
    // Setting the same focus again tells nobody, which is why UpdateData calls the view itself in
    // that case.
    if (state == m_focus)
        return;
    ControlState* old = m_focus;
    // Stored before any callback, so handlers already see the new focus.
    m_focus = state;
    auto focusCode = [](const ControlState* s, bool gained) -> int32_t {
        if (s->kind == CtrlKind::Edit)
            return gained ? EN_SETFOCUS : EN_KILLFOCUS;
        if (s->kind == CtrlKind::ComboBox)
            return gained ? CBN_SETFOCUS : CBN_KILLFOCUS;
        if (s->kind == CtrlKind::DateTime)
            return gained ? NM_SETFOCUS : NM_KILLFOCUS;
        // 0 means that this kind of control sends no focus notification.
        return 0;
    };
    if (state)
        CDateTimeCtrl::OnFocusTaken(*state);
    if (m_view)
        m_view->OnFocusChanged(state);
    if (old)
        if (int32_t code = focusCode(old, false))
            NotifyFromControl(*old, code);
    // The kill-focus handler may have moved the focus elsewhere. That nested call has then sent
    // its own notifications, so this one must not announce a control that no longer has the focus.
    if (state && m_focus == state)
        if (int32_t code = focusCode(state, true))
            NotifyFromControl(*state, code);
}

ControlState* CDialog::NextTabStop(const ControlState* from, bool forward) const
{
    const size_t n = m_controls.size();
    if (n == 0)
        return nullptr;
    size_t start = n; // none: begin at the first (or last)
    for (size_t i = 0; i < n; ++i)
        if (m_controls[i].get() == from)
            start = i;
    // A radio takes the tab when it is its group's checked one, or the group's first when
    // none is checked.
    auto radioStop = [&](size_t i) {
        // Widens from i to the whole group: back to the radio with CS_GROUP or the first of the
        // run, and forward to just before the next CS_GROUP. With radios 3 to 5 and 4 checked,
        // only 4 takes the tab.
        size_t first = i;
        while (first > 0 && !(m_controls[first]->style & CS_GROUP) &&
               m_controls[first - 1]->kind == CtrlKind::RadioButton)
            --first;
        size_t last = i;
        while (last + 1 < n && m_controls[last + 1]->kind == CtrlKind::RadioButton &&
               !(m_controls[last + 1]->style & CS_GROUP))
            ++last;
        // A checked radio that is no tab stop is passed over; otherwise the group could not be
        // reached by Tab.
        for (size_t k = first; k <= last; ++k)
            if (m_controls[k]->check == BST_CHECKED && m_controls[k]->IsTabStop())
                return k == i;
        for (size_t k = first; k <= last; ++k)
            if (m_controls[k]->IsTabStop())
                return k == i;
        return false;
    };
    // Running to n makes the starting control the last candidate, so a sole tab stop returns
    // itself.
    for (size_t step = 1; step <= n; ++step) {
        // Wraps at both ends: with 5 controls, forward from 4 gives 0 and backward from 0 gives 4.
        // Adding n before subtracting keeps the unsigned index from going below zero. Without a
        // start, the first candidate is 0 or 4.
        const size_t i =
            start == n ? (forward ? step - 1 : n - step) : (forward ? (start + step) % n : (start + n - step) % n);
        const ControlState& s = *m_controls[i];
        if (s.IsTabStop() && (s.kind != CtrlKind::RadioButton || radioStop(i)))
            return m_controls[i].get();
    }
    return nullptr;
}

ControlState* CDialog::FirstTabStop() const
{
    for (const auto& s : m_controls)
        if (TakesFocus(*s))
            return s.get();
    return nullptr;
}
