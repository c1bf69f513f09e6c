#include "ui/wx/DialogMirror.h"

#include "ui/wx/ControlAdapter.h"
#include "ui/wx/WxText.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/toplevel.h>

namespace {

bool IsDialogButton(const ControlState& s)
{
    return s.kind == CtrlKind::PushButton && (s.id == IDOK || s.id == IDCANCEL || s.id == ID_HELP || s.id == IDHELP);
}

bool TakesLabel(CtrlKind k)
{
    switch (k) {
    case CtrlKind::Edit:
    case CtrlKind::ComboBox:
    case CtrlKind::ListBox:
    case CtrlKind::Slider:
    case CtrlKind::DateTime:
    case CtrlKind::ListCtrl:
    case CtrlKind::TreeCtrl:
    case CtrlKind::Progress: return true;
    default: return false;
    }
}

bool Grows(CtrlKind k)
{
    return k == CtrlKind::ListBox || k == CtrlKind::ListCtrl || k == CtrlKind::TreeCtrl;
}

} // namespace

DialogMirror::DialogMirror(CDialog& dialog, wxWindow* parent) : m_dialog(dialog), m_parent(parent) {}

DialogMirror::~DialogMirror()
{
    Detach();
}

void DialogMirror::Detach()
{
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
    auto it = m_widgets.find(state);
    return it == m_widgets.end() ? nullptr : it->second;
}

ControlState* DialogMirror::FindState(const wxWindow* widget) const
{
    for (const auto& s : m_dialog.Controls())
        if (FindWidget(s.get()) == widget)
            return s.get();
    return nullptr;
}

bool DialogMirror::AllRectsGiven() const
{
    const DialogTemplate* t = m_dialog.GetTemplate();
    if (!t || t->cx == 0 || t->cy == 0 || t->controls.empty())
        return false;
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
        pos = m_parent->ConvertDialogToPixels(wxPoint(s.tmpl->rect.x, s.tmpl->rect.y));
        size = m_parent->ConvertDialogToPixels(wxSize(s.tmpl->rect.cx, s.tmpl->rect.cy));
    }
    const ControlAdapter& adapter = AdapterFor(s.kind);
    wxWindow* w = adapter.Create(*this, s, parent, pos, size);
    w->SetName(wxString::Format("ctrl_%d", static_cast<int>(s.id)));
    Register(s, w);
    adapter.Bind(*this, s, w);
    ControlState* state = &s;
    const MirrorRef mirror(*this);
    w->Bind(wxEVT_SET_FOCUS, [mirror, state](wxFocusEvent& e) {
        e.Skip();
        DialogMirror* m = mirror.Get();
        if (!m || m->m_pushing)
            return;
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
    m_parent->SetClientSize(m_parent->ConvertDialogToPixels(wxSize(t->cx, t->cy)));
}

void DialogMirror::LayoutWithSizers()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto newGrid = [] {
        auto* g = new wxFlexGridSizer(2, wxSize(8, 6));
        g->AddGrowableCol(1, 1);
        return g;
    };
    wxFlexGridSizer* grid = newGrid();
    main->Add(grid, 0, wxEXPAND | wxALL, 8);
    wxWindow* parent = m_parent;
    const auto& all = m_dialog.Controls();
    for (size_t i = 0; i < all.size(); ++i) {
        ControlState& s = *all[i];
        if (IsDialogButton(s)) {
            buttons->Add(Create(s, m_parent, false), 0, wxALL, 4);
            continue;
        }
        if (s.kind == CtrlKind::GroupBox) {
            // The group box frames what follows it, up to the next group box.
            auto* box = new wxStaticBoxSizer(wxVERTICAL, m_parent, FromAnsi(s.tmpl->label));
            Register(s, box->GetStaticBox());
            box->GetStaticBox()->SetName(wxString::Format("ctrl_%d", static_cast<int>(s.id)));
            parent = box->GetStaticBox();
            grid = newGrid();
            box->Add(grid, 1, wxEXPAND | wxALL, 4);
            main->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
            continue;
        }
        // A spin sits beside its buddy.
        auto withBuddySpin = [&](wxWindow* control) -> wxSizer* {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(control, 1, wxEXPAND);
            if (i + 1 < all.size() && all[i + 1]->kind == CtrlKind::Spin && (all[i + 1]->style & CS_AUTOBUDDY)) {
                ++i;
                row->Add(Create(*all[i], parent, false), 0, wxEXPAND);
            }
            return row;
        };
        if (s.kind == CtrlKind::Static && i + 1 < all.size() && TakesLabel(all[i + 1]->kind) &&
            !IsDialogButton(*all[i + 1])) {
            grid->Add(Create(s, parent, false), 0, wxALIGN_CENTER_VERTICAL);
            ++i;
            const bool grows = Grows(all[i]->kind);
            grid->Add(withBuddySpin(Create(*all[i], parent, false)), grows ? 1 : 0, wxEXPAND);
            continue;
        }
        grid->AddSpacer(0);
        if (TakesLabel(s.kind))
            grid->Add(withBuddySpin(Create(s, parent, false)), Grows(s.kind) ? 1 : 0, wxEXPAND);
        else
            grid->Add(Create(s, parent, false), 0, wxALIGN_CENTER_VERTICAL);
    }
    main->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    // A size the template gives is the least the dialog gets.
    const DialogTemplate* t = m_dialog.GetTemplate();
    if (t && t->cx > 0 && t->cy > 0)
        main->SetMinSize(m_parent->ConvertDialogToPixels(wxSize(t->cx, t->cy)));
    m_parent->SetSizer(main);
    main->SetSizeHints(m_parent);
}

void DialogMirror::Build()
{
    if (AllRectsGiven())
        LayoutAbsolute();
    else
        LayoutWithSizers();
    {
        PushScope pushing(*this);
        for (const auto& s : m_dialog.Controls()) {
            Push(*s, CH_ALL);
            if (s->editChild)
                Push(*s->editChild, CH_ALL);
        }
    }
    if (auto* tl = dynamic_cast<wxTopLevelWindow*>(m_parent))
        tl->SetTitle(FromAnsi(m_dialog.SelfState()->text));
    m_dialog.SetView(this);
    m_attached = true;
    OnFocusChanged(m_dialog.GetFocusState());
}

void DialogMirror::Relayout()
{
    m_parent->Layout();
    if (wxWindow* top = wxGetTopLevelParent(m_parent))
        top->Layout();
}

void DialogMirror::Push(ControlState& s, uint32_t what)
{
    if (&s == m_dialog.SelfState()) {
        if (auto* tl = dynamic_cast<wxTopLevelWindow*>(m_parent); tl && (what & CH_TEXT))
            tl->SetTitle(FromAnsi(s.text));
        return;
    }
    wxWindow* w = FindWidget(&s);
    if (!w)
        return;
    PushScope pushing(*this);
    if (!s.parent) { // a combo's edit part shares its combo's widget
        if (what & CH_ENABLED)
            w->Enable(s.enabled);
        if ((what & CH_VISIBLE) && w->IsShown() != s.visible) {
            w->Show(s.visible);
            if (what != CH_ALL)
                Relayout();
        }
    }
    AdapterFor(s.kind).Push(*this, s, w, what);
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
        PushScope pushing(*this);
        w->SetFocus();
    }
}

void DialogMirror::OnDialogEnded(int32_t result)
{
    if (onEnded)
        onEnded(result);
}
