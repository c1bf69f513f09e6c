// Edits, combo boxes and list boxes.
#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/DialogMirror.h"
#include "ui/wx/TextBinding.h"
#include "ui/wx/WxIcons.h"
#include "ui/wx/WxText.h"

#include <algorithm>

#include <wx/bmpcbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

namespace {

// The texts in model order. No control here is created with a sort style, so an index in the
// widget is the same index in s.items.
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
        auto* edit = new wxTextCtrl(parent, wxID_ANY, wxString(), pos, size, style);
        // Room for a few lines, as the layout gives it: squeezed below its scroll bars, the
        // toolkit's text view complains.
        if ((s.style & CS_MULTILINE) && size == wxDefaultSize)
            edit->SetMinSize(parent->ConvertDialogToPixels(wxSize(60, 40)));
        return edit;
    }
    // The same state is passed twice because an edit is both the control and the holder of its
    // text; a combo passes its edit child as the second.
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override { BindTextEntry(m, s, s, w); }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override { PushTextEntry(s, w, what); }
};

// Entries of a combo, a choice or a list box, changed by the model's step.
void PushEntryStep(const ControlState& s, wxItemContainer* c, const ItemDelta& d)
{
    switch (d.op) {
    case ItemDelta::Insert:
        // The text comes from the model, so the item must already be in s.items when the step
        // arrives.
        if (d.first >= 0 && d.first < static_cast<int32_t>(s.items.size()))
            c->Insert(FromAnsi(s.items[d.first].text), static_cast<unsigned>(d.first));
        break;
    case ItemDelta::Delete:
        // The bound is the widget's own count, since its list is the one being cut.
        if (d.first >= 0 && static_cast<unsigned>(d.first) < c->GetCount())
            c->Delete(static_cast<unsigned>(d.first));
        break;
    // These steps leave the entry texts alone. The callers deal with what else they touch:
    // ComboBoxAdapterImpl renews pictures on Change, ListBoxAdapterImpl checks on State.
    case ItemDelta::Change:
    case ItemDelta::State: break;
    // Set drops the selection along with the old entries, so the callers push it again after a
    // Reset.
    case ItemDelta::Reset: c->Set(Entries(s)); break;
    }
}

// The pictures of entries first to first + count - 1 of a combo that shows them.
void ShowPictures(const ControlState& s, wxWindow* w, size_t first, size_t count)
{
    // A plain combo or a choice gives null here, so callers need not ask whether the control shows
    // pictures.
    auto* box = dynamic_cast<wxBitmapComboBox*>(w);
    if (!box)
        return;
    const int size = w->FromDIP(16);
    // The range is cut to both the model's and the widget's entries: first 3 and count 5 with six
    // entries in each covers 3, 4 and 5.
    for (size_t i = first; i < first + count && i < s.items.size() && i < box->GetCount(); ++i) {
        const int32_t image = s.items[i].image;
        if (image >= 0 && size_t(image) < s.images.size())
            box->SetItemBitmap(static_cast<unsigned>(i), SharedIconBitmap(s.images[size_t(image)], size));
    }
}

// A drop-down combo is a wxComboBox; a drop-list is the platform's own choice control,
// unless it shows pictures (a combo with bitmaps, read-only).
class ComboBoxAdapterImpl : public ControlAdapter {
public:
    // Create picks the widget by this answer and Bind the event to listen for, so the style bits
    // it reads must be the same at both calls. CS_DROPLIST alone gives a choice; together with
    // CS_IMAGES it gives a read-only bitmap combo.
    static bool IsChoice(const ControlState& s)
    {
        return (s.style & CS_DROPLIST) && !(s.style & (CS_SIMPLE | CS_IMAGES));
    }

    wxWindow* Create(DialogMirror& m, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        if (IsChoice(s))
            return new wxChoice(parent, wxID_ANY, pos, size);
        // CS_DROPLIST is tested first and so wins over CS_SIMPLE when both are set.
        const long style = (s.style & CS_DROPLIST) ? wxCB_READONLY
                           : (s.style & CS_SIMPLE) ? wxCB_SIMPLE
                                                   : wxCB_DROPDOWN;
        wxComboBox* w = (s.style & CS_IMAGES)
                            ? new wxBitmapComboBox(parent, wxID_ANY, wxString(), pos, size, 0, nullptr, style)
                            : new wxComboBox(parent, wxID_ANY, wxString(), pos, size, 0, nullptr, style);
        // The edit part has a state of its own but shares the combo's window, so that window is
        // registered for it as well.
        if (s.editChild)
            m.Register(*s.editChild, w);
        return w;
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        if (s.editChild)
            BindTextEntry(m, s, *s.editChild, w);
        ControlState* state = &s;
        const MirrorRef mirror(m);
        w->Bind(IsChoice(s) ? wxEVT_CHOICE : wxEVT_COMBOBOX, [mirror, state](wxCommandEvent& e) {
            mirror.UserAct([&] { UserInput::Select(*state, e.GetSelection()); });
        });
    }
    void Push(DialogMirror& m, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        // wxItemContainer is a second base of these controls, unrelated to wxWindow, so a
        // static_cast could not reach it.
        auto* c = dynamic_cast<wxItemContainer*>(w);
        if (what & CH_ITEMS)
            c->Set(Entries(s));
        // This must follow Set, which replaces the entries and their pictures with them.
        if (what & (CH_ITEMS | CH_IMAGES))
            ShowPictures(s, w, 0, s.items.size());
        // With an edit child the text is pushed instead of an index, as a typed text need not
        // match an entry.
        if (what & (CH_ITEMS | CH_SELECTION)) {
            if (s.editChild)
                m.Push(*s.editChild, CH_TEXT | CH_CARET); // the edit part holds the text
            else
                c->SetSelection(s.curSel >= 0 ? s.curSel : wxNOT_FOUND);
        }
    }
    void PushItems(DialogMirror& m, ControlState& s, wxWindow* w, const ItemDelta& d) const override
    {
        PushEntryStep(s, dynamic_cast<wxItemContainer*>(w), d);
        // A negative first counts as 0 and a count below 1 as 1, so the casts to size_t cannot
        // wrap round to a huge number.
        if (d.op == ItemDelta::Insert || d.op == ItemDelta::Change)
            ShowPictures(s, w, size_t(std::max(d.first, 0)), size_t(std::max(d.count, 1)));
        // PushEntryStep has already filled the entries; leaving out CH_ITEMS avoids filling them a
        // second time.
        if (d.op == ItemDelta::Reset)
            Push(m, s, w, CH_SELECTION | CH_IMAGES);
    }
};

// A list box; with CS_CHECKBOXES a check list box.
class ListBoxAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        const long style = (s.style & CS_MULTISEL) ? wxLB_EXTENDED : wxLB_SINGLE;
        if (s.style & CS_CHECKBOXES)
            return new wxCheckListBox(parent, wxID_ANY, pos, size, 0, nullptr, style);
        return new wxListBox(parent, wxID_ANY, pos, size, 0, nullptr, style);
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        // Holds for both kinds of box, since wxCheckListBox derives from wxListBox.
        auto* l = static_cast<wxListBox*>(w);
        w->Bind(wxEVT_LISTBOX, [mirror, state, l](wxCommandEvent& e) {
            // The state goes with its mirror; the widget may still be clicked after it.
            if (!mirror.Get())
                return;
            if (!(state->style & CS_MULTISEL)) {
                mirror.UserAct([&] { UserInput::Select(*state, e.GetSelection()); });
                return;
            }
            // Every entry whose selection differs from the model's goes to the model.
            const bool acted = mirror.UserAct([&] {
                // One event can stand for several changes. If the model has entry 1 selected and a
                // Shift click extends that to 3, Select is called for 2 and 3. Entries that lost
                // their selection go through the same call.
                for (size_t i = 0; i < state->items.size(); ++i)
                    if (l->IsSelected(static_cast<int>(i)) != state->items[i].selected)
                        UserInput::Select(*state, static_cast<int32_t>(i));
            });
            // Shows the selection the model settled on, which may differ from the click. The state
            // is used again only if UserAct returned true.
            if (acted)
                mirror.Push(*state, CH_SELECTION);
        });
        if (s.style & CS_CHECKBOXES)
            w->Bind(wxEVT_CHECKLISTBOX, [mirror, state](wxCommandEvent& e) {
                if (mirror.UserAct([&] { UserInput::ToggleListBoxCheck(*state, e.GetSelection()); }))
                    mirror.Push(*state, CH_CHECK); // a read-only box shows its checks again
            });
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        auto* l = static_cast<wxListBox*>(w);
        if (what & CH_ITEMS)
            l->Set(Entries(s));
        if (what & (CH_ITEMS | CH_SELECTION)) {
            if (s.style & CS_MULTISEL) {
                // Each entry is compared first, so SetSelection is called only for those that
                // differ from the model.
                for (size_t i = 0; i < s.items.size(); ++i)
                    if (l->IsSelected(static_cast<int>(i)) != s.items[i].selected)
                        l->SetSelection(static_cast<int>(i), s.items[i].selected);
            } else {
                // A negative curSel clears the selection.
                l->SetSelection(s.curSel >= 0 ? s.curSel : wxNOT_FOUND);
            }
        }
        // The checks come after Set, which leaves the new entries unchecked. A plain list box
        // fails the cast and is passed over.
        if (what & (CH_ITEMS | CH_CHECK))
            if (auto* c = dynamic_cast<wxCheckListBox*>(w))
                for (size_t i = 0; i < s.items.size(); ++i)
                    ShowCheck(c, s, i);
    }
    void PushItems(DialogMirror& m, ControlState& s, wxWindow* w, const ItemDelta& d) const override
    {
        PushEntryStep(s, static_cast<wxListBox*>(w), d);
        auto* c = dynamic_cast<wxCheckListBox*>(w);
        // A negative first turns into a huge size_t here, which the bounds test in ShowCheck
        // rejects.
        if (c && (d.op == ItemDelta::Insert || d.op == ItemDelta::State))
            ShowCheck(c, s, static_cast<size_t>(d.first));
        if (d.op == ItemDelta::Reset)
            Push(m, s, w, CH_SELECTION | CH_CHECK);
    }

private:
    // Brings one check mark in line with the model, where a value other than 0 shows as checked: 2
    // looks the same as 1. The bounds are tested before IsChecked, which needs a valid index.
    // Check sends no wxEVT_CHECKLISTBOX, so the change does not come back as a user's click.
    static void ShowCheck(wxCheckListBox* c, const ControlState& s, size_t i)
    {
        if (i < s.items.size() && i < c->GetCount() && c->IsChecked(static_cast<unsigned>(i)) != (s.items[i].check != 0))
            c->Check(static_cast<unsigned>(i), s.items[i].check != 0);
    }
};

} // namespace

const ControlAdapter& EditAdapter()
{
    return AdapterInstance<EditAdapterImpl>();
}

const ControlAdapter& ComboBoxAdapter()
{
    return AdapterInstance<ComboBoxAdapterImpl>();
}

const ControlAdapter& ListBoxAdapter()
{
    return AdapterInstance<ListBoxAdapterImpl>();
}
