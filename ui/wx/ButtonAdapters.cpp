// Labels, group boxes, push buttons, check boxes and radio buttons.
#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/DialogMirror.h"
#include "ui/wx/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

wxString Label(const ControlState& s)
{
    return FromAnsi(s.tmpl ? s.tmpl->label : std::string());
}

void PushLabel(const ControlState& s, wxWindow* w, uint32_t what)
{
    if (what & CH_TEXT)
        w->SetLabel(FromAnsi(s.text));
}

class StaticAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        return new wxStaticText(parent, wxID_ANY, Label(s), pos, size);
    }
    void Bind(DialogMirror&, ControlState&, wxWindow*) const override {}
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override { PushLabel(s, w, what); }
};

class GroupBoxAdapterImpl : public StaticAdapterImpl {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        return new wxStaticBox(parent, wxID_ANY, Label(s), pos, size);
    }
};

class PushButtonAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        const wxWindowID id = s.id == IDOK       ? wxID_OK
                              : s.id == IDCANCEL ? wxID_CANCEL
                              : (s.id == IDHELP || s.id == ID_HELP) ? wxID_HELP
                                                                    : wxID_ANY;
        auto* b = new wxButton(parent, id, Label(s), pos, size);
        if (s.style & CS_DEFAULT)
            b->SetDefault();
        return b;
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        w->Bind(wxEVT_BUTTON, [mirror, state](wxCommandEvent&) { mirror.UserAct([&] { UserInput::Click(*state); }); });
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override { PushLabel(s, w, what); }
};

class CheckBoxAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        return new wxCheckBox(parent, wxID_ANY, Label(s), pos, size,
                              (s.style & CS_3STATE) ? (wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER) : wxCHK_2STATE);
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        w->Bind(wxEVT_CHECKBOX, [mirror, state](wxCommandEvent&) {
            if (mirror.UserAct([&] { UserInput::Click(*state); }))
                mirror.Push(*state, CH_CHECK); // a box the model did not toggle shows its old state
        });
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        PushLabel(s, w, what);
        if (what & CH_CHECK) {
            auto* c = static_cast<wxCheckBox*>(w);
            const wxCheckBoxState v = s.check == BST_CHECKED ? wxCHK_CHECKED
                                      : s.check == BST_INDETERMINATE && c->Is3State() ? wxCHK_UNDETERMINED
                                                                                       : wxCHK_UNCHECKED;
            c->Set3StateValue(v);
        }
    }
};

class RadioButtonAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        return new wxRadioButton(parent, wxID_ANY, Label(s), pos, size, (s.style & CS_GROUP) ? wxRB_GROUP : 0);
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        w->Bind(wxEVT_RADIOBUTTON, [mirror, state](wxCommandEvent&) {
            if (!mirror.UserAct([&] { UserInput::Click(*state); }))
                return;
            // The widget group may differ from the model's: every radio shows the model.
            for (const auto& c : state->dialog->Controls())
                if (c->kind == CtrlKind::RadioButton)
                    mirror.Push(*c, CH_CHECK);
        });
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        PushLabel(s, w, what);
        if (what & CH_CHECK)
            static_cast<wxRadioButton*>(w)->SetValue(s.check == BST_CHECKED);
    }
};

} // namespace

const ControlAdapter& StaticAdapter()
{
    static const StaticAdapterImpl a;
    return a;
}

const ControlAdapter& GroupBoxAdapter()
{
    static const GroupBoxAdapterImpl a;
    return a;
}

const ControlAdapter& PushButtonAdapter()
{
    static const PushButtonAdapterImpl a;
    return a;
}

const ControlAdapter& CheckBoxAdapter()
{
    static const CheckBoxAdapterImpl a;
    return a;
}

const ControlAdapter& RadioButtonAdapter()
{
    static const RadioButtonAdapterImpl a;
    return a;
}
