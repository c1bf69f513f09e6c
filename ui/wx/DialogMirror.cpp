#include "ui/wx/DialogMirror.h"

#include "ui/UserInput.h"
#include "ui/wx/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>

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

wxArrayString Entries(const ControlState& s)
{
    wxArrayString a;
    for (const auto& e : s.items)
        a.Add(FromAnsi(e.text));
    return a;
}

// Our key codes for the keys the model handles itself.
int32_t ModelKey(int wxKey)
{
    switch (wxKey) {
    case WXK_LEFT: return VK_LEFT;
    case WXK_RIGHT: return VK_RIGHT;
    case WXK_HOME: return VK_HOME;
    case WXK_END: return VK_END;
    case WXK_DELETE: return VK_DELETE;
    default: return 0;
    }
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
    const wxString label = FromAnsi(s.tmpl ? s.tmpl->label : std::string());
    wxWindow* w = nullptr;
    switch (s.kind) {
    case CtrlKind::Static: w = new wxStaticText(parent, wxID_ANY, label, pos, size); break;
    case CtrlKind::GroupBox: w = new wxStaticBox(parent, wxID_ANY, label, pos, size); break;
    case CtrlKind::PushButton: {
        const wxWindowID id = s.id == IDOK ? wxID_OK : s.id == IDCANCEL ? wxID_CANCEL : wxID_ANY;
        auto* b = new wxButton(parent, id, label, pos, size);
        if (s.style & CS_DEFAULT)
            b->SetDefault();
        w = b;
        break;
    }
    case CtrlKind::CheckBox:
        w = new wxCheckBox(parent, wxID_ANY, label, pos, size,
                           (s.style & CS_3STATE) ? (wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER) : wxCHK_2STATE);
        break;
    case CtrlKind::RadioButton: w = new wxRadioButton(parent, wxID_ANY, label, pos, size, (s.style & CS_GROUP) ? wxRB_GROUP : 0); break;
    case CtrlKind::Edit: {
        long style = 0;
        if (s.style & CS_PASSWORD)
            style |= wxTE_PASSWORD;
        if (s.style & CS_MULTILINE)
            style |= wxTE_MULTILINE;
        w = new wxTextCtrl(parent, wxID_ANY, wxString(), pos, size, style);
        break;
    }
    case CtrlKind::ComboBox:
        w = new wxComboBox(parent, wxID_ANY, wxString(), pos, size, 0, nullptr,
                           (s.style & CS_DROPLIST) ? wxCB_READONLY : (s.style & CS_SIMPLE) ? wxCB_SIMPLE : wxCB_DROPDOWN);
        break;
    case CtrlKind::ListBox:
        w = new wxListBox(parent, wxID_ANY, pos, size, 0, nullptr, (s.style & CS_MULTISEL) ? wxLB_MULTIPLE : wxLB_SINGLE);
        break;
    case CtrlKind::Spin:
        w = new wxSpinButton(parent, wxID_ANY, pos, size, (s.style & CS_VERTICAL) ? wxSP_VERTICAL : wxSP_VERTICAL);
        break;
    case CtrlKind::Slider:
        w = new wxSlider(parent, wxID_ANY, 0, 0, 100, pos, size, (s.style & CS_VERTICAL) ? wxSL_VERTICAL : wxSL_HORIZONTAL);
        break;
    case CtrlKind::Progress: w = new wxGauge(parent, wxID_ANY, 100, pos, size); break;
    case CtrlKind::DateTime:
        if (s.style & CS_TIMEFORMAT)
            w = new wxTimePickerCtrl(parent, wxID_ANY, wxDefaultDateTime, pos, size);
        else
            w = new wxDatePickerCtrl(parent, wxID_ANY, wxDefaultDateTime, pos, size);
        break;
    case CtrlKind::ListCtrl: w = new wxListCtrl(parent, wxID_ANY, pos, size, wxLC_REPORT); break;
    case CtrlKind::TreeCtrl: w = new wxTreeCtrl(parent, wxID_ANY, pos, size); break;
    }
    w->SetName(wxString::Format("ctrl_%d", static_cast<int>(s.id)));
    m_widgets[&s] = w;
    if (s.editChild)
        m_widgets[s.editChild.get()] = w;
    Bind(s, w);
    return w;
}

void DialogMirror::BindText(ControlState& top, ControlState& edit, wxWindow* w)
{
    auto* entry = dynamic_cast<wxTextEntry*>(w);
    if (!entry)
        return;
    const bool multiline = (edit.style & CS_MULTILINE) != 0;
    // The model's caret follows clicks and wx's own moves before each key.
    auto pullSelection = [&edit, entry] {
        long from = 0, to = 0;
        entry->GetSelection(&from, &to);
        edit.selStart = static_cast<int32_t>(from);
        edit.selEnd = static_cast<int32_t>(to);
    };
    w->Bind(wxEVT_KEY_DOWN, [this, &top, pullSelection](wxKeyEvent& e) {
        const int32_t key = ModelKey(e.GetKeyCode());
        if (m_pushing || key == 0 || e.ControlDown() || e.AltDown()) {
            e.Skip();
            return;
        }
        pullSelection();
        UserInput::Key(top, static_cast<uint32_t>(key), e.ShiftDown());
    });
    w->Bind(wxEVT_CHAR, [this, &top, multiline, pullSelection](wxKeyEvent& e) {
        const int key = e.GetKeyCode();
        const wxChar uc = e.GetUnicodeKey();
        if (m_pushing || key == WXK_TAB || key == WXK_ESCAPE || (key == WXK_RETURN && !multiline) ||
            (e.ControlDown() && key != WXK_BACK) || e.AltDown()) {
            e.Skip();
            return;
        }
        uint8_t ch = 0;
        if (key == WXK_BACK)
            ch = VK_BACK;
        else if (key == WXK_RETURN)
            ch = '\r';
        else if (uc == WXK_NONE || uc < 32) {
            e.Skip();
            return;
        } else if (!CharToAnsi(uc, ch)) {
            MessageBeep(MB_ICONEXCLAMATION); // no byte for it in our code page
            return;
        }
        pullSelection();
        UserInput::Type(top, std::string(1, static_cast<char>(ch)));
    });
    w->Bind(wxEVT_TEXT_PASTE, [this, &top, pullSelection](wxClipboardTextEvent&) {
        if (m_pushing)
            return;
        pullSelection();
        UserInput::Paste(top);
    });
    // A change the model did not see (a cut, an input method): the model takes it, or
    // the widget shows the model again when the text has no place in our code page.
    auto onText = [this, &top, &edit, entry](wxCommandEvent& e) {
        e.Skip();
        if (m_pushing)
            return;
        std::string text;
        if (!ToAnsi(entry->GetValue(), text)) {
            MessageBeep(MB_ICONEXCLAMATION);
            Push(edit, CH_TEXT | CH_CARET);
            return;
        }
        if (text != edit.text)
            UserInput::ReplaceText(top, text);
    };
    w->Bind(wxEVT_TEXT, onText);
}

void DialogMirror::Bind(ControlState& s, wxWindow* w)
{
    ControlState* state = &s;
    w->Bind(wxEVT_SET_FOCUS, [this, state](wxFocusEvent& e) {
        e.Skip();
        if (m_pushing)
            return;
        m_focusFromWidget = true;
        m_dialog.SetFocusTo(state);
        m_focusFromWidget = false;
    });
    switch (s.kind) {
    case CtrlKind::PushButton:
        w->Bind(wxEVT_BUTTON, [this, state](wxCommandEvent&) {
            if (!m_pushing)
                UserInput::Click(*state);
        });
        break;
    case CtrlKind::CheckBox:
        w->Bind(wxEVT_CHECKBOX, [this, state](wxCommandEvent&) {
            if (m_pushing)
                return;
            UserInput::Click(*state);
            Push(*state, CH_CHECK); // a box the model did not toggle shows its old state
        });
        break;
    case CtrlKind::RadioButton:
        w->Bind(wxEVT_RADIOBUTTON, [this, state](wxCommandEvent&) {
            if (m_pushing)
                return;
            UserInput::Click(*state);
            for (const auto& c : m_dialog.Controls())
                if (c->kind == CtrlKind::RadioButton)
                    Push(*c, CH_CHECK);
        });
        break;
    case CtrlKind::Edit: BindText(s, s, w); break;
    case CtrlKind::ComboBox:
        if (s.editChild)
            BindText(s, *s.editChild, w);
        w->Bind(wxEVT_COMBOBOX, [this, state](wxCommandEvent& e) {
            if (!m_pushing)
                UserInput::Select(*state, e.GetSelection());
        });
        break;
    case CtrlKind::ListBox:
        w->Bind(wxEVT_LISTBOX, [this, state](wxCommandEvent& e) {
            if (!m_pushing)
                UserInput::Select(*state, e.GetSelection());
        });
        break;
    case CtrlKind::Spin:
        w->Bind(wxEVT_SPIN_UP, [this, state](wxSpinEvent& e) {
            e.Veto();
            if (!m_pushing)
                UserInput::Spin(*state, +1);
        });
        w->Bind(wxEVT_SPIN_DOWN, [this, state](wxSpinEvent& e) {
            e.Veto();
            if (!m_pushing)
                UserInput::Spin(*state, -1);
        });
        break;
    case CtrlKind::Slider:
        w->Bind(wxEVT_SLIDER, [this, state](wxCommandEvent& e) {
            if (!m_pushing)
                UserInput::SetSliderPos(*state, e.GetInt());
        });
        break;
    case CtrlKind::DateTime: {
        auto onDate = [this, state](wxDateEvent& e) {
            if (!m_pushing && e.GetDate().IsValid())
                UserInput::SetTime(*state, static_cast<int64_t>(e.GetDate().GetTicks()));
        };
        w->Bind(wxEVT_DATE_CHANGED, onDate);
        w->Bind(wxEVT_TIME_CHANGED, onDate);
        break;
    }
    case CtrlKind::ListCtrl:
        w->Bind(wxEVT_LIST_ITEM_SELECTED, [this, state](wxListEvent& e) {
            if (!m_pushing)
                UserInput::Select(*state, static_cast<int32_t>(e.GetIndex()));
        });
        break;
    case CtrlKind::TreeCtrl:
        w->Bind(wxEVT_TREE_SEL_CHANGED, [this, state](wxTreeEvent& e) {
            if (m_pushing)
                return;
            for (const auto& [handle, id] : m_treeIds)
                if (id == e.GetItem().GetID())
                    UserInput::SelectTreeItem(*state, handle);
        });
        break;
    default: break;
    }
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
            m_widgets[&s] = box->GetStaticBox();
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
    m_pushing = true;
    for (const auto& s : m_dialog.Controls()) {
        Push(*s, CH_ALL);
        if (s->editChild)
            Push(*s->editChild, CH_ALL);
    }
    m_pushing = false;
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

void DialogMirror::PushTree(ControlState& s, wxWindow* w)
{
    auto* tree = static_cast<wxTreeCtrl*>(w);
    tree->DeleteAllItems();
    m_treeIds.clear();
    const wxTreeItemId root = tree->AddRoot(wxString());
    std::map<HTREEITEM, wxTreeItemId> ids;
    for (const auto& n : s.nodes) {
        const wxTreeItemId parent = n.parent ? ids[n.parent] : root;
        const wxTreeItemId id = tree->AppendItem(parent.IsOk() ? parent : root, FromAnsi(n.text));
        ids[n.handle] = id;
        m_treeIds[n.handle] = id.GetID();
    }
    for (const auto& n : s.nodes)
        if (n.expanded)
            tree->Expand(ids[n.handle]);
}

void DialogMirror::Push(ControlState& s, uint32_t what)
{
    wxWindow* w = FindWidget(&s);
    if (&s == m_dialog.SelfState()) {
        if (auto* tl = dynamic_cast<wxTopLevelWindow*>(m_parent); tl && (what & CH_TEXT))
            tl->SetTitle(FromAnsi(s.text));
        return;
    }
    if (!w)
        return;
    const bool wasPushing = m_pushing;
    m_pushing = true;
    const bool isEditPart = s.parent != nullptr;
    if (!isEditPart) {
        if (what & CH_ENABLED)
            w->Enable(s.enabled);
        if ((what & CH_VISIBLE) && w->IsShown() != s.visible) {
            w->Show(s.visible);
            if (what != CH_ALL)
                Relayout();
        }
    }
    switch (s.kind) {
    case CtrlKind::Static:
    case CtrlKind::GroupBox:
    case CtrlKind::PushButton:
        if (what & CH_TEXT)
            w->SetLabel(FromAnsi(s.text));
        break;
    case CtrlKind::CheckBox:
        if (what & CH_TEXT)
            w->SetLabel(FromAnsi(s.text));
        if (what & CH_CHECK) {
            auto* c = static_cast<wxCheckBox*>(w);
            const wxCheckBoxState v = s.check == BST_CHECKED ? wxCHK_CHECKED
                                      : s.check == BST_INDETERMINATE && c->Is3State() ? wxCHK_UNDETERMINED
                                                                                       : wxCHK_UNCHECKED;
            c->Set3StateValue(v);
        }
        break;
    case CtrlKind::RadioButton:
        if (what & CH_TEXT)
            w->SetLabel(FromAnsi(s.text));
        if (what & CH_CHECK)
            static_cast<wxRadioButton*>(w)->SetValue(s.check == BST_CHECKED);
        break;
    case CtrlKind::Edit: {
        auto* entry = dynamic_cast<wxTextEntry*>(w);
        if (!entry)
            break;
        if (what & CH_TEXT)
            entry->ChangeValue(FromAnsi(s.text));
        if (what & (CH_TEXT | CH_CARET))
            entry->SetSelection(s.selStart, s.selEnd);
        if ((what & CH_READONLY) && !isEditPart)
            entry->SetEditable(!s.readOnly);
        break;
    }
    case CtrlKind::ComboBox: {
        auto* c = static_cast<wxComboBox*>(w);
        if (what & CH_ITEMS)
            c->Set(Entries(s));
        if (what & (CH_ITEMS | CH_SELECTION)) {
            if (s.editChild) {
                Push(*s.editChild, CH_TEXT | CH_CARET); // the edit part holds the text
            } else {
                c->SetSelection(s.curSel >= 0 ? s.curSel : wxNOT_FOUND);
            }
        }
        break;
    }
    case CtrlKind::ListBox: {
        auto* l = static_cast<wxListBox*>(w);
        if (what & CH_ITEMS)
            l->Set(Entries(s));
        if (what & (CH_ITEMS | CH_SELECTION)) {
            if (s.style & CS_MULTISEL) {
                for (size_t i = 0; i < s.items.size(); ++i)
                    l->SetSelection(static_cast<int>(i), s.items[i].selected);
            } else {
                l->SetSelection(s.curSel >= 0 ? s.curSel : wxNOT_FOUND);
            }
        }
        break;
    }
    case CtrlKind::Spin: {
        auto* sp = static_cast<wxSpinButton*>(w);
        if (what & CH_RANGE)
            sp->SetRange(std::min(s.rangeMin, s.rangeMax), std::max(s.rangeMin, s.rangeMax));
        if (what & (CH_RANGE | CH_POS))
            sp->SetValue(s.pos);
        break;
    }
    case CtrlKind::Slider: {
        auto* sl = static_cast<wxSlider*>(w);
        if (what & CH_RANGE)
            sl->SetRange(s.rangeMin, std::max(s.rangeMin, s.rangeMax));
        if (what & (CH_RANGE | CH_POS))
            sl->SetValue(s.pos);
        break;
    }
    case CtrlKind::Progress: {
        auto* g = static_cast<wxGauge*>(w);
        if (what & CH_RANGE)
            g->SetRange(std::max(1, s.rangeMax - s.rangeMin));
        if (what & (CH_RANGE | CH_POS))
            g->SetValue(std::max(0, s.pos - s.rangeMin));
        break;
    }
    case CtrlKind::DateTime:
        if (what & CH_POS) {
            const wxDateTime t(static_cast<time_t>(s.time));
            if (auto* d = dynamic_cast<wxDatePickerCtrl*>(w))
                d->SetValue(t);
            else if (auto* tp = dynamic_cast<wxTimePickerCtrl*>(w))
                tp->SetValue(t);
        }
        break;
    case CtrlKind::ListCtrl: {
        auto* l = static_cast<wxListCtrl*>(w);
        if (what & CH_ITEMS) {
            l->ClearAll();
            for (size_t c = 0; c < s.columns.size(); ++c)
                l->InsertColumn(static_cast<long>(c), FromAnsi(s.columns[c].heading), wxLIST_FORMAT_LEFT,
                                s.columns[c].width);
            for (size_t r = 0; r < s.rows.size(); ++r) {
                const auto& row = s.rows[r];
                l->InsertItem(static_cast<long>(r), FromAnsi(row.texts.empty() ? std::string() : row.texts[0]));
                for (size_t c = 1; c < row.texts.size() && c < s.columns.size(); ++c)
                    l->SetItem(static_cast<long>(r), static_cast<int>(c), FromAnsi(row.texts[c]));
            }
        }
        if (what & (CH_ITEMS | CH_SELECTION))
            for (size_t r = 0; r < s.rows.size(); ++r)
                l->SetItemState(static_cast<long>(r), s.rows[r].selected ? wxLIST_STATE_SELECTED : 0,
                                wxLIST_STATE_SELECTED);
        break;
    }
    case CtrlKind::TreeCtrl:
        if (what & CH_ITEMS)
            PushTree(s, w);
        if ((what & (CH_ITEMS | CH_SELECTION)) && s.selectedNode) {
            auto it = m_treeIds.find(s.selectedNode);
            if (it != m_treeIds.end())
                static_cast<wxTreeCtrl*>(w)->SelectItem(wxTreeItemId(it->second));
        }
        break;
    }
    m_pushing = wasPushing;
}

void DialogMirror::OnStateChanged(ControlState& state, uint32_t what)
{
    Push(state, what);
}

void DialogMirror::OnFocusChanged(ControlState* state)
{
    if (m_focusFromWidget || !state)
        return;
    if (wxWindow* w = FindWidget(state)) {
        const bool wasPushing = m_pushing;
        m_pushing = true;
        w->SetFocus();
        m_pushing = wasPushing;
    }
}

void DialogMirror::OnDialogEnded(int32_t result)
{
    if (onEnded)
        onEnded(result);
}
