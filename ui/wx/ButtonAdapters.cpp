// Labels, group boxes, push buttons, check boxes and radio buttons.
#include "ui/Dialog.h"
#include "ui/DialogGeometry.h"
#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/DialogMirror.h"
#include "ui/wx/WxIcons.h"
#include "ui/wx/WxText.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
// After wx/stattext.h, which it needs.
#include <wx/generic/stattextg.h>

namespace {

// Reads the template's label, not the current text, so a text set since then shows only after a
// push with CH_TEXT. A state without a template gives an empty label.
wxString Label(const ControlState& s)
{
    return FromAnsiLabel(s.tmpl ? s.tmpl->label : std::string());
}

void PushLabel(const ControlState& s, wxWindow* w, uint32_t what)
{
    if (what & CH_TEXT)
        w->SetLabel(FromAnsiLabel(s.text));
}

// In device-independent pixels; the users below pass it through FromDIP before asking for a
// bitmap.
constexpr int kIconSize = 16;

// A label: text, or an icon (CS_ICON); a notifying one (CS_NOTIFY) reports clicks and a
// link (CS_LINK) looks like one.
class StaticAdapterImpl : public ControlAdapter {
public:
    // The order of the tests matters: CS_ICON wins over CS_SAMPLE, and both win over CS_NOTIFY and
    // CS_LINK. The icon starts with an empty bitmap, which Push fills in on CH_IMAGES.
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        if (s.style & CS_ICON)
            return new wxStaticBitmap(parent, wxID_ANY, wxBitmap(), pos, size);
        if (s.style & CS_SAMPLE) {
            auto* sample = new wxPanel(parent, wxID_ANY, pos, size, wxBORDER_SIMPLE);
            sample->SetMinSize(sample->FromDIP(wxSize(48, 16)));
            return sample;
        }
        if (s.style & (CS_NOTIFY | CS_LINK)) // a window of its own, so that it hears the mouse
            return new wxGenericStaticText(parent, wxID_ANY, Label(s), pos, size);
        return new wxStaticText(parent, wxID_ANY, Label(s), pos, size);
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        // Every label gets this handler, and CS_NOTIFY is read at the click, because ModifyStyle
        // may change it after the widget is made. Skip lets the widget's own mouse handling run as
        // well.
        w->Bind(wxEVT_LEFT_UP, [mirror, state](wxMouseEvent& e) {
            e.Skip();
            // The state goes with its mirror; the widget may still hear the mouse after it.
            if (mirror.Get() && (state->style & CS_NOTIFY))
                mirror.UserAct([&] { UserInput::Click(*state); });
        });
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        // The widget's type tells an icon label from the rest. It has no text or link look, so the
        // other bits are ignored.
        if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(w)) {
            if (what & CH_IMAGES)
                bitmap->SetBitmap(IconBitmap(s.image, w->FromDIP(wxSize(kIconSize, kIconSize)), w));
            return;
        }
        if (s.style & CS_SAMPLE) {
            // The colour while enabled, the dialog's face while not.
            const auto c = uint32_t(s.sample);
            if (what & (CH_IMAGES | CH_ENABLED)) {
                // The lowest byte is red, then green, then blue: a sample of 0xFF80 gives red 128,
                // green 255, blue 0. The test for a negative value is made on the signed field,
                // since -1 cast to unsigned would read as white. wxNullColour brings back the
                // default background.
                w->SetBackgroundColour(s.enabled && s.sample >= 0 ? wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)
                                                                  : wxNullColour);
                w->Refresh();
            }
            return;
        }
        // The label is set before it is wrapped, since Wrap puts its line breaks into the label it
        // finds. The wrap width is the template's width less a margin on both sides, turned from
        // dialog units into pixels.
        PushLabel(s, w, what);
        // A message of one long line is wrapped to its dialog's width rather than cut off
        // at the edge of the page.
        if ((what & CH_TEXT) && (s.style & CS_MULTILINE))
            if (auto* text = dynamic_cast<wxStaticText*>(w))
                if (const DialogTemplate* t = s.dialog ? s.dialog->GetTemplate() : nullptr; t && t->cx > 0)
                    text->Wrap(w->GetParent()->ConvertDialogToPixels(wxSize(t->cx - 2 * kDlgMargin, 0)).x);
        if (what & CH_STYLE) {
            const bool link = (s.style & CS_LINK) != 0;
            // Starting from the parent's font, and not the widget's own, lets one pass serve both
            // ways: when CS_LINK is removed the underline goes, and the null colour and cursor
            // restore the defaults.
            wxFont font = w->GetParent()->GetFont();
            font.SetUnderlined(link);
            w->SetFont(font);
            w->SetForegroundColour(link ? *wxBLUE : wxNullColour);
            w->SetCursor(link || (s.style & CS_NOTIFY) ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
            w->Refresh();
        }
    }
};

// Replaces all three steps of the label adapter, so the icon, sample and link styles have no
// effect on a group box. The empty Bind keeps the label's click handler off it.
class GroupBoxAdapterImpl : public StaticAdapterImpl {
public:
    void Bind(DialogMirror&, ControlState&, wxWindow*) const override {}
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override { PushLabel(s, w, what); }
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        return new wxStaticBox(parent, wxID_ANY, Label(s), pos, size);
    }
};

class PushButtonAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        // The stock ids let wxWidgets treat these buttons in its standard way, such as Esc
        // pressing the one with wxID_CANCEL. Both help ids of the model map to the same stock id.
        const wxWindowID id = s.id == IDOK       ? wxID_OK
                              : s.id == IDCANCEL ? wxID_CANCEL
                              : (s.id == IDHELP || s.id == int32_t(ID_HELP)) ? wxID_HELP
                                                                    : wxID_ANY;
        // A picture button shows its picture alone; its label names it to the keyboard's
        // readers and its tooltip to the eye.
        wxButton* b = (s.style & CS_ICON) ? new wxBitmapButton(parent, id, ImageOf(s, parent), pos, size)
                                          : new wxButton(parent, id, Label(s), pos, size);
        if (s.style & CS_ICON)
            b->SetName(Label(s));
        if (s.style & CS_DEFAULT)
            b->SetDefault();
        return b;
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        // The event is not skipped, so the stock handling of wxID_OK and wxID_CANCEL, which would
        // close a wxDialog by itself, does not run after it. The model decides what the click
        // does.
        w->Bind(wxEVT_BUTTON, [mirror, state](wxCommandEvent&) { mirror.UserAct([&] { UserInput::Click(*state); }); });
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        // A picture button is given no visible label, so text changes are not shown on it.
        if (!(s.style & CS_ICON))
            PushLabel(s, w, what);
        // An image of 0 is passed over, which leaves the present picture in place. The cast holds
        // for both kinds of button, as wxBitmapButton derives from wxButton.
        if ((what & CH_IMAGES) && s.image)
            static_cast<wxButton*>(w)->SetBitmap(ImageOf(s, w));
    }

private:
    // Shared by Create and Push so that a replaced picture has the same size as the first.
    static wxBitmap ImageOf(const ControlState& s, wxWindow* w)
    {
        return IconBitmap(s.image, w->FromDIP(wxSize(kIconSize, kIconSize)), w);
    }
};

class CheckBoxAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        // With CS_3STATE the user's own clicks can reach the third state too, not just the
        // program.
        return new wxCheckBox(parent, wxID_ANY, Label(s), pos, size,
                              (s.style & CS_3STATE) ? (wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER) : wxCHK_2STATE);
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        w->Bind(wxEVT_CHECKBOX, [mirror, state](wxCommandEvent&) {
            // The widget has already toggled itself when this event arrives, so the model's answer
            // is pushed back over it.
            if (mirror.UserAct([&] { UserInput::Click(*state); }))
                mirror.Push(*state, CH_CHECK); // a box the model did not toggle shows its old state
        });
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        PushLabel(s, w, what);
        if (what & CH_CHECK) {
            auto* c = static_cast<wxCheckBox*>(w);
            // The undetermined value is only valid for a box created with three states. On a
            // two-state box BST_INDETERMINATE shows as unchecked.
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
        // wxRB_GROUP starts a new group, and radios created after it without the flag join that
        // group, so the order of creation decides the grouping.
        return new wxRadioButton(parent, wxID_ANY, Label(s), pos, size, (s.style & CS_GROUP) ? wxRB_GROUP : 0);
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        w->Bind(wxEVT_RADIOBUTTON, [mirror, state](wxCommandEvent&) {
            // Nothing of state is read after a false result; the loop below needs its dialog.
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
        // SetValue raises no wxEVT_RADIOBUTTON, so a push from the model does not come back as a
        // click.
        if (what & CH_CHECK)
            static_cast<wxRadioButton*>(w)->SetValue(s.check == BST_CHECKED);
    }
};

} // namespace

// The adapters have no fields: the control's state and widget are arguments of each call, so one
// const object can serve many controls.
const ControlAdapter& StaticAdapter()
{
    return AdapterInstance<StaticAdapterImpl>();
}

const ControlAdapter& GroupBoxAdapter()
{
    return AdapterInstance<GroupBoxAdapterImpl>();
}

const ControlAdapter& PushButtonAdapter()
{
    return AdapterInstance<PushButtonAdapterImpl>();
}

const ControlAdapter& CheckBoxAdapter()
{
    return AdapterInstance<CheckBoxAdapterImpl>();
}

const ControlAdapter& RadioButtonAdapter()
{
    return AdapterInstance<RadioButtonAdapterImpl>();
}
