// Report-style list controls.
#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/DialogMirror.h"
#include "ui/wx/WxText.h"

#include <wx/listctrl.h>

namespace {

class ListCtrlAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState&, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        return new wxListCtrl(parent, wxID_ANY, pos, size, wxLC_REPORT);
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        DialogMirror* mirror = &m;
        w->Bind(wxEVT_LIST_ITEM_SELECTED, [mirror, state](wxListEvent& e) {
            mirror->UserAct([&] { UserInput::Select(*state, static_cast<int32_t>(e.GetIndex())); });
        });
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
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
    }
};

} // namespace

const ControlAdapter& ListCtrlAdapter()
{
    static const ListCtrlAdapterImpl a;
    return a;
}
