// Edits, combo boxes and list boxes.
#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/DialogMirror.h"
#include "ui/wx/TextBinding.h"
#include "ui/wx/WxText.h"

#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

namespace {

wxArrayString Entries(const ControlState& s)
{
    wxArrayString a;
    for (const auto& e : s.items)
        a.Add(FromAnsi(e.text));
    return a;
}

class EditAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        long style = 0;
        if (s.style & CS_PASSWORD)
            style |= wxTE_PASSWORD;
        if (s.style & CS_MULTILINE)
            style |= wxTE_MULTILINE;
        return new wxTextCtrl(parent, wxID_ANY, wxString(), pos, size, style);
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override { BindTextEntry(m, s, s, w); }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override { PushTextEntry(s, w, what); }
};

class ComboBoxAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror& m, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        auto* w = new wxComboBox(parent, wxID_ANY, wxString(), pos, size, 0, nullptr,
                                 (s.style & CS_DROPLIST) ? wxCB_READONLY : (s.style & CS_SIMPLE) ? wxCB_SIMPLE : wxCB_DROPDOWN);
        if (s.editChild)
            m.Register(*s.editChild, w);
        return w;
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        if (s.editChild)
            BindTextEntry(m, s, *s.editChild, w);
        ControlState* state = &s;
        DialogMirror* mirror = &m;
        w->Bind(wxEVT_COMBOBOX, [mirror, state](wxCommandEvent& e) {
            mirror->UserAct([&] { UserInput::Select(*state, e.GetSelection()); });
        });
    }
    void Push(DialogMirror& m, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        auto* c = static_cast<wxComboBox*>(w);
        if (what & CH_ITEMS)
            c->Set(Entries(s));
        if (what & (CH_ITEMS | CH_SELECTION)) {
            if (s.editChild)
                m.Push(*s.editChild, CH_TEXT | CH_CARET); // the edit part holds the text
            else
                c->SetSelection(s.curSel >= 0 ? s.curSel : wxNOT_FOUND);
        }
    }
};

class ListBoxAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        return new wxListBox(parent, wxID_ANY, pos, size, 0, nullptr, (s.style & CS_MULTISEL) ? wxLB_MULTIPLE : wxLB_SINGLE);
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        DialogMirror* mirror = &m;
        w->Bind(wxEVT_LISTBOX, [mirror, state](wxCommandEvent& e) {
            mirror->UserAct([&] { UserInput::Select(*state, e.GetSelection()); });
        });
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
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
    }
};

} // namespace

const ControlAdapter& EditAdapter()
{
    static const EditAdapterImpl a;
    return a;
}

const ControlAdapter& ComboBoxAdapter()
{
    static const ComboBoxAdapterImpl a;
    return a;
}

const ControlAdapter& ListBoxAdapter()
{
    static const ListBoxAdapterImpl a;
    return a;
}
