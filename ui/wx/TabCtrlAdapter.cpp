// Tab controls: the toolkit's notebook with an empty page per tab, so only its row of
// tabs shows; the dialog's controls stay where the template puts them.
#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/DialogMirror.h"
#include "ui/wx/WxText.h"

#include <wx/notebook.h>
#include <wx/panel.h>

namespace {

// Keeps one page per model item in the same order, so that a page's index is also the item's index
// in both directions.
class TabCtrlAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState&, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        return new wxNotebook(parent, wxID_ANY, pos, size);
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        w->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [mirror, state](wxBookCtrlEvent& e) {
            // Adding and deleting pages can fire this event as well; during a push it is no choice
            // of the user's and must not reach the model.
            if (mirror.Pushing())
                return;
            if (mirror.UserAct([&] { UserInput::Select(*state, e.GetSelection()); }))
                mirror.Push(*state, CH_SELECTION); // a refused choice shows the tab that stays
        });
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        auto* book = static_cast<wxNotebook*>(w);
        if (what & CH_ITEMS) {
            book->DeleteAllPages();
            for (size_t i = 0; i < s.items.size(); ++i)
                Insert(book, s, i);
        }
        // Rebuilding the pages loses the selected tab, so CH_ITEMS restores it too.
        // ChangeSelection, unlike SetSelection, sends no page events. A curSel of -1 leaves the
        // current tab alone.
        if ((what & (CH_ITEMS | CH_SELECTION)) && s.curSel >= 0 && s.curSel < int32_t(book->GetPageCount()) &&
            book->GetSelection() != s.curSel)
            book->ChangeSelection(size_t(s.curSel));
    }
    void PushItems(DialogMirror& m, ControlState& s, wxWindow* w, const ItemDelta& d) const override
    {
        auto* book = static_cast<wxNotebook*>(w);
        // An insert may name the place just past the end, a delete may not: with three pages, 3
        // appends a tab, while only 0 to 2 can be deleted.
        if (d.op == ItemDelta::Insert && d.first >= 0 && size_t(d.first) <= book->GetPageCount())
            Insert(book, s, size_t(d.first));
        else if (d.op == ItemDelta::Delete && d.first >= 0 && size_t(d.first) < book->GetPageCount())
            book->DeletePage(size_t(d.first));
        else if (d.op == ItemDelta::Reset)
            Push(m, s, w, CH_ITEMS);
    }

private:
    // Reads the label from the model, which must therefore hold the new item before the step
    // arrives here. The notebook owns the page and deletes it.
    static void Insert(wxNotebook* book, const ControlState& s, size_t i)
    {
        if (i >= s.items.size())
            return;
        auto* page = new wxPanel(book);
        page->SetMinSize(wxSize(1, 1));
        book->InsertPage(i, page, FromAnsiLabel(s.items[i].text), false);
    }
};

} // namespace

const ControlAdapter& TabCtrlAdapter()
{
    return AdapterInstance<TabCtrlAdapterImpl>();
}
