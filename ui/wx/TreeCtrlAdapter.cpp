// Tree controls.
#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/DialogMirror.h"
#include "ui/wx/WxText.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/treectrl.h>

#include <map>

namespace {

// State images 0 (clear) and 1 (checked) of a tree with check boxes, drawn by the theme.
wxImageList* MakeCheckImages(wxWindow* tree)
{
    const wxSize size = wxRendererNative::Get().GetCheckBoxSize(tree);
    auto* images = new wxImageList(size.x, size.y, true, 2);
    for (int flags : {0, int(wxCONTROL_CHECKED)}) {
        wxBitmap bitmap(size);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            wxRendererNative::Get().DrawCheckBox(tree, dc, wxRect(size), flags);
        }
        images->Add(bitmap);
    }
    return images;
}

// The tree widget keeps the map from the model's handles to its items.
class MirrorTree : public wxTreeCtrl {
public:
    MirrorTree(wxWindow* parent, const wxPoint& pos, const wxSize& size)
        : wxTreeCtrl(parent, wxID_ANY, pos, size, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE)
    {
    }
    HTREEITEM HandleOf(const wxTreeItemId& id) const
    {
        for (const auto& [handle, item] : ids)
            if (item == id.GetID())
                return handle;
        return 0;
    }
    std::map<HTREEITEM, void*> ids;
};

class TreeCtrlAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        auto* tree = new MirrorTree(parent, pos, size);
        if (s.style & CS_CHECKBOXES)
            tree->AssignStateImageList(MakeCheckImages(tree));
        return tree;
    }
    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        DialogMirror* mirror = &m;
        auto* tree = static_cast<MirrorTree*>(w);
        w->Bind(wxEVT_TREE_SEL_CHANGED, [mirror, state, tree](wxTreeEvent& e) {
            if (HTREEITEM h = tree->HandleOf(e.GetItem()))
                mirror->UserAct([&] { UserInput::SelectTreeItem(*state, h); });
        });
        if (s.style & CS_CHECKBOXES) {
            w->Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [mirror, state, tree](wxTreeEvent& e) {
                if (HTREEITEM h = tree->HandleOf(e.GetItem()))
                    mirror->UserAct([&] { UserInput::ToggleTreeCheck(*state, h); });
            });
            w->Bind(wxEVT_TREE_KEY_DOWN, [mirror, state](wxTreeEvent& e) {
                if (e.GetKeyCode() == WXK_SPACE && state->selectedNode)
                    mirror->UserAct([&] { UserInput::ToggleTreeCheck(*state, state->selectedNode); });
                else
                    e.Skip();
            });
        }
    }
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        auto* tree = static_cast<MirrorTree*>(w);
        if (what & CH_ITEMS)
            Rebuild(s, tree);
        else if ((what & CH_CHECK) && (s.style & CS_CHECKBOXES))
            for (const auto& n : s.nodes)
                if (auto it = tree->ids.find(n.handle); it != tree->ids.end())
                    tree->SetItemState(wxTreeItemId(it->second), n.check ? 1 : 0);
        if ((what & (CH_ITEMS | CH_SELECTION)) && s.selectedNode) {
            auto it = tree->ids.find(s.selectedNode);
            if (it != tree->ids.end())
                tree->SelectItem(wxTreeItemId(it->second));
        }
    }

private:
    static void Rebuild(ControlState& s, MirrorTree* tree)
    {
        tree->DeleteAllItems();
        tree->ids.clear();
        const wxTreeItemId root = tree->AddRoot(wxString());
        std::map<HTREEITEM, wxTreeItemId> ids;
        for (const auto& n : s.nodes) {
            const wxTreeItemId parent = n.parent ? ids[n.parent] : root;
            const wxTreeItemId id = tree->AppendItem(parent.IsOk() ? parent : root, FromAnsi(n.text));
            ids[n.handle] = id;
            tree->ids[n.handle] = id.GetID();
            if (s.style & CS_CHECKBOXES)
                tree->SetItemState(id, n.check ? 1 : 0);
        }
        for (const auto& n : s.nodes)
            if (n.expanded)
                tree->Expand(ids[n.handle]);
    }
};

} // namespace

const ControlAdapter& TreeCtrlAdapter()
{
    static const TreeCtrlAdapterImpl a;
    return a;
}
