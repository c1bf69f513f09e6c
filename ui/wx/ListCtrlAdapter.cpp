// List controls on a wxListCtrl. The report is virtual: the widget asks the model for the
// rows it draws, and a change of the model reaches it as the same step (a row inserted,
// deleted or changed), so its cost does not grow with the number of rows. The toolkit
// draws its icon, small-icon and list views only from rows it holds itself, so in those
// views the widget holds each row's first text and image, changed by the same steps.
#include "ui/CommonControls.h"
#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/DialogMirror.h"
#include "ui/wx/ShortcutList.h"
#include "ui/wx/WxIcons.h"
#include "ui/wx/WxText.h"

#include <algorithm>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

namespace {

constexpr int kIconSize = 16;
constexpr int kLargeIconSize = 32;
constexpr long kViewStyles = wxLC_REPORT | wxLC_VIRTUAL | wxLC_ICON | wxLC_SMALL_ICON | wxLC_LIST;

long ViewStyle(int32_t view)
{
    switch (view) {
    case LV_VIEW_ICON: return wxLC_ICON;
    case LV_VIEW_SMALLICON: return wxLC_SMALL_ICON;
    case LV_VIEW_LIST: return wxLC_LIST;
    default: return wxLC_REPORT | wxLC_VIRTUAL;
    }
}

class MirrorList : public wxListCtrl {
public:
    MirrorList(wxWindow* parent, const wxPoint& pos, const wxSize& size, ControlState& s, std::weak_ptr<int> alive)
        : wxListCtrl(parent, wxID_ANY, pos, size,
                     ViewStyle(s.listView) | ((s.style & CS_SINGLESEL) ? wxLC_SINGLE_SEL : 0)),
          m_state(&s), m_alive(std::move(alive))
    {
    }

    bool Holds() const { return !HasFlag(wxLC_VIRTUAL); }

protected:
    // A few rows high whatever the view: in an icon view the widget asks for room for every
    // item, which squeezes the page's other controls, and a list lower than its scroll bars
    // cannot lay them out.
    wxSize DoGetBestClientSize() const override
    {
        const wxSize best = wxListCtrl::DoGetBestClientSize();
        const int row = GetCharHeight() + 4;
        return wxSize(best.x, std::clamp(best.y, 4 * row, 8 * row));
    }

public:
    // Switches the widget to the model's view; true when it did (it then holds no rows).
    bool ShowView(const ControlState& s)
    {
        const long want = ViewStyle(s.listView);
        if ((GetWindowStyleFlag() & kViewStyles) == want)
            return false;
        // Emptied first in the view it had: a virtual list keeps a row of its own for
        // drawing, which must not stay behind as a held row.
        if (!Holds())
            SetItemCount(1);
        DeleteAllItems();
        SetWindowStyleFlag((GetWindowStyleFlag() & ~kViewStyles) | want);
        ShowImages(s);
        return true;
    }
    // The rows the widget holds, from the model's (the views other than the report).
    void InsertHeld(const ControlState& s, size_t first, size_t count)
    {
        for (size_t r = first; r < first + count && r < s.rows.size(); ++r)
            InsertItem(static_cast<long>(r), TextOf(s, r), ImageOf(s, r));
    }
    void UpdateHeld(const ControlState& s, size_t first, size_t last)
    {
        for (size_t r = first; r <= last && r < s.rows.size() && static_cast<long>(r) < GetItemCount(); ++r) {
            SetItemText(static_cast<long>(r), TextOf(s, r));
            SetItemImage(static_cast<long>(r), ImageOf(s, r));
        }
    }
    static wxString TextOf(const ControlState& s, size_t r)
    {
        return s.rows[r].texts.empty() ? wxString() : FromAnsi(s.rows[r].texts[0]);
    }

    // The model of the rows, while the mirror lives (the widget may outlive it briefly).
    const ControlState* Model() const { return m_alive.expired() ? nullptr : m_state; }

    wxString OnGetItemText(long item, long column) const override
    {
        const ControlState* s = Model();
        if (!s || item < 0 || item >= static_cast<long>(s->rows.size()))
            return wxString();
        const auto& texts = s->rows[item].texts;
        return column < static_cast<long>(texts.size()) ? FromAnsi(texts[column]) : wxString();
    }
    int OnGetItemImage(long item) const override
    {
        const ControlState* s = Model();
        if (!s || item < 0 || item >= static_cast<long>(s->rows.size()))
            return -1;
        return ImageOf(*s, static_cast<size_t>(item));
    }
    int ImageOf(const ControlState& s, size_t r) const
    {
        if (!m_hasImages)
            return -1;
        const ListRow& row = s.rows[r];
        if (m_paired)
            return PairedImageIndex(s.images.size(), std::min<uint32_t>(STATEIMAGEINDEX(row.state), m_stateCount),
                                    row.image);
        return row.image;
    }

    void ShowImages(const ControlState& s)
    {
        m_paired = !s.stateImages.empty();
        m_hasImages = m_paired || !s.images.empty();
        m_stateCount = static_cast<uint32_t>(s.stateImages.size());
        m_stateWidth = m_paired ? FromDIP(kIconSize) : 0;
        const wxSize size(FromDIP(kIconSize), FromDIP(kIconSize));
        if (!m_hasImages) {
            SetImageList(nullptr, wxIMAGE_LIST_SMALL);
            SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
        } else {
            AssignImageList(m_paired ? MakePairedImageList(s.stateImages, s.images, size, this)
                                     : MakeImageList(s.images, size, this),
                            wxIMAGE_LIST_SMALL);
            // The icon view draws the same pictures larger.
            if (s.listView == LV_VIEW_ICON) {
                const wxSize large(FromDIP(kLargeIconSize), FromDIP(kLargeIconSize));
                AssignImageList(m_paired ? MakePairedImageList(s.stateImages, s.images, large, this)
                                         : MakeImageList(s.images, large, this),
                                wxIMAGE_LIST_NORMAL);
            }
        }
        Refresh();
    }

    // LVHT_* of a point of the list's client area, and the row there (-1: none).
    int32_t HitTestModel(const wxPoint& pt, uint32_t& flags)
    {
        int wxFlags = 0;
        long column = 0;
        const long item = HitTest(pt, wxFlags, &column);
        if (item < 0 || !(wxFlags & wxLIST_HITTEST_ONITEM)) {
            flags = LVHT_NOWHERE;
            return -1;
        }
        flags = LVHT_ONITEMLABEL;
        wxRect icon;
        const bool found = InReportView() ? GetSubItemRect(item, 0, icon, wxLIST_RECT_ICON)
                                          : GetItemRect(item, icon, wxLIST_RECT_ICON);
        if (m_hasImages && found && pt.x >= icon.x && pt.x < icon.x + icon.width)
            flags = m_paired && pt.x < icon.x + m_stateWidth ? LVHT_ONITEMSTATEICON : LVHT_ONITEMICON;
        return static_cast<int32_t>(item);
    }

    // The child window that draws the rows and takes the clicks.
    wxWindow* RowArea()
    {
        // (The generic list's row window is a plain wxWindow to the outside: found by address.)
        for (wxWindow* child : GetChildren())
            if (static_cast<void*>(child) == static_cast<void*>(m_mainWin))
                return child;
        return this;
    }

    // Shows the model's selection and focus on the rows from first to last.
    void ShowStates(const ControlState& s, size_t first, size_t last)
    {
        for (size_t r = first; r <= last && r < s.rows.size(); ++r) {
            const long i = static_cast<long>(r);
            const long want = (s.rows[r].IsSelected() ? wxLIST_STATE_SELECTED : 0) |
                              ((s.rows[r].state & LVIS_FOCUSED) ? wxLIST_STATE_FOCUSED : 0);
            const long mask = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
            if (static_cast<long>(GetItemState(i, mask)) != want)
                SetItemState(i, want, mask);
        }
    }
    void ShowAllStates(const ControlState& s)
    {
        if (!s.rows.empty())
            ShowStates(s, 0, s.rows.size() - 1);
    }

private:
    ControlState* m_state;
    std::weak_ptr<int> m_alive;
    bool m_hasImages = false;
    bool m_paired = false;
    uint32_t m_stateCount = 0;
    int m_stateWidth = 0;
};

// A list with CS_SHORTCUTBAR is a shortcut bar (ShortcutList.h).
class ListCtrlAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror& m, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        if (s.style & CS_SHORTCUTBAR)
            return ShortcutListAdapter().Create(m, s, parent, pos, size);
        return new MirrorList(parent, pos, size, s, m.AliveToken());
    }

    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        if (s.style & CS_SHORTCUTBAR)
            return ShortcutListAdapter().Bind(m, s, w);
        ControlState* state = &s;
        const MirrorRef mirror(m);
        auto* list = static_cast<MirrorList*>(w);
        // The widget changed selection or focus (a click, a Ctrl+click, a Shift range, the
        // keys): every row whose state differs goes to the model, which may refuse; the
        // widget then shows the model again.
        auto reconcile = [mirror, state, list](wxListEvent& e) {
            e.Skip();
            const bool acted = mirror.UserAct([&] {
                const long mask = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
                for (size_t r = 0; r < state->rows.size(); ++r) {
                    const long shown = list->GetItemState(static_cast<long>(r), mask);
                    const uint32_t want = ((shown & wxLIST_STATE_SELECTED) ? uint32_t{LVIS_SELECTED} : 0u) |
                                          ((shown & wxLIST_STATE_FOCUSED) ? uint32_t{LVIS_FOCUSED} : 0u);
                    if ((state->rows[r].state & (LVIS_SELECTED | LVIS_FOCUSED)) != want)
                        UserInput::SetListItemState(*state, static_cast<int32_t>(r), want,
                                                    LVIS_SELECTED | LVIS_FOCUSED);
                    if (r >= state->rows.size())
                        break;
                }
            });
            if (acted)
                mirror.Push(*state, CH_SELECTION); // what the model refused shows as it was
        };
        for (auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED, wxEVT_LIST_ITEM_FOCUSED})
            w->Bind(type, reconcile);
        wxWindow* area = list->RowArea();
        area->Bind(wxEVT_LEFT_UP, [mirror, state, list](wxMouseEvent& e) {
            e.Skip();
            uint32_t flags = 0;
            const int32_t item = list->HitTestModel(e.GetPosition(), flags);
            mirror.UserAct([&] { UserInput::ListNotice(*state, NM_CLICK, item, flags); });
        });
        w->Bind(wxEVT_LIST_ITEM_ACTIVATED, [mirror, state](wxListEvent& e) {
            mirror.UserAct([&] { UserInput::ListNotice(*state, NM_DBLCLK, static_cast<int32_t>(e.GetIndex())); });
        });
        w->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [mirror, state](wxListEvent& e) {
            mirror.UserAct([&] { UserInput::ListNotice(*state, NM_RCLICK, static_cast<int32_t>(e.GetIndex())); });
        });
        w->Bind(wxEVT_LIST_COL_CLICK, [mirror, state](wxListEvent& e) {
            mirror.UserAct([&] {
                UserInput::ListNotice(*state, LVN_COLUMNCLICK, -1, LVHT_NOWHERE, static_cast<int32_t>(e.GetColumn()));
            });
        });
        w->Bind(wxEVT_LIST_KEY_DOWN, [mirror, state](wxListEvent& e) {
            e.Skip();
            const int key = e.GetKeyCode();
            // Letters, digits and the space bar are their own virtual keys.
            const uint32_t vk = key == WXK_DELETE ? uint32_t{VK_DELETE}
                                : key == WXK_INSERT ? uint32_t{VK_INSERT}
                                : key == WXK_F2     ? uint32_t{VK_F2}
                                : key < 128         ? static_cast<uint32_t>(std::toupper(key))
                                                    : 0u;
            if (vk)
                mirror.UserAct([&] { UserInput::ListKey(*state, vk); });
        });
    }

    void Push(DialogMirror& m, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        if (s.style & CS_SHORTCUTBAR)
            return ShortcutListAdapter().Push(m, s, w, what);
        auto* list = static_cast<MirrorList*>(w);
        if ((what & CH_STYLE) && list->ShowView(s))
            what |= CH_ITEMS;
        if (what & CH_IMAGES)
            list->ShowImages(s);
        if (what & CH_ITEMS)
            Reset(s, list);
        else if (what & CH_SELECTION)
            list->ShowAllStates(s);
        if ((what & CH_SCROLL) && s.scrollTo >= 0 && s.scrollTo < static_cast<int32_t>(s.rows.size()))
            list->EnsureVisible(s.scrollTo);
    }

    void PushItems(DialogMirror& m, ControlState& s, wxWindow* w, const ItemDelta& d) const override
    {
        if (s.style & CS_SHORTCUTBAR)
            return ShortcutListAdapter().PushItems(m, s, w, d);
        auto* list = static_cast<MirrorList*>(w);
        const long count = static_cast<long>(s.rows.size());
        if (list->Holds())
            return PushHeld(s, list, d);
        switch (d.op) {
        case ItemDelta::Insert:
        case ItemDelta::Delete:
            list->SetItemCount(count);
            if (count > 0 && d.first < count)
                list->RefreshItems(d.first, count - 1);
            // The widget keeps selections by index: rows after the step moved.
            if (list->GetSelectedItemCount() > 0 || (d.op == ItemDelta::Insert && s.rows[d.first].state))
                list->ShowAllStates(s);
            break;
        case ItemDelta::Change:
            if (d.first < count)
                list->RefreshItems(d.first, std::min<long>(count - 1, d.first + d.count - 1));
            break;
        case ItemDelta::State:
            list->ShowStates(s, static_cast<size_t>(d.first), static_cast<size_t>(d.first + d.count - 1));
            if (d.first < count)
                list->RefreshItem(d.first); // the state image
            break;
        case ItemDelta::Reset: Reset(s, list); break;
        }
    }

private:
    static void PushHeld(ControlState& s, MirrorList* list, const ItemDelta& d)
    {
        const size_t first = static_cast<size_t>(std::max(d.first, 0));
        const size_t count = static_cast<size_t>(std::max(d.count, 0));
        switch (d.op) {
        case ItemDelta::Insert:
            list->InsertHeld(s, first, count);
            list->ShowAllStates(s);
            break;
        case ItemDelta::Delete:
            for (size_t i = 0; i < count && static_cast<long>(first) < list->GetItemCount(); ++i)
                list->DeleteItem(static_cast<long>(first));
            list->ShowAllStates(s);
            break;
        case ItemDelta::Change:
        case ItemDelta::State:
            if (count > 0)
                list->UpdateHeld(s, first, first + count - 1);
            list->ShowStates(s, first, first + count - 1);
            break;
        case ItemDelta::Reset: Reset(s, list); break;
        }
    }

    static void Reset(ControlState& s, MirrorList* list)
    {
        // Columns belong to the report; the other views show the first text alone.
        if (list->InReportView())
            ShowColumns(s, list);
        if (list->Holds()) {
            list->DeleteAllItems();
            list->InsertHeld(s, 0, s.rows.size());
        } else {
            list->SetItemCount(static_cast<long>(s.rows.size()));
        }
        list->ShowAllStates(s);
        list->Refresh();
    }
    static void ShowColumns(ControlState& s, MirrorList* list)
    {
        if (list->GetColumnCount() != static_cast<int>(s.columns.size()) || Headings(s, list)) {
            list->DeleteAllColumns();
            for (size_t c = 0; c < s.columns.size(); ++c)
                list->InsertColumn(static_cast<long>(c), FromAnsi(s.columns[c].heading), wxLIST_FORMAT_LEFT,
                                   s.columns[c].width);
            return;
        }
        for (size_t c = 0; c < s.columns.size(); ++c)
            if (list->GetColumnWidth(static_cast<int>(c)) != s.columns[c].width)
                list->SetColumnWidth(static_cast<int>(c), s.columns[c].width);
    }
    // TRUE when a column heading differs from the model's.
    static bool Headings(const ControlState& s, MirrorList* list)
    {
        for (size_t c = 0; c < s.columns.size(); ++c) {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT);
            if (!list->GetColumn(static_cast<int>(c), item) || item.GetText() != FromAnsi(s.columns[c].heading))
                return true;
        }
        return false;
    }
};

} // namespace

const ControlAdapter& ListCtrlAdapter()
{
    return AdapterInstance<ListCtrlAdapterImpl>();
}
