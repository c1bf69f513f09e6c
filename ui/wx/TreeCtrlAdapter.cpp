// Tree controls: each model item is one widget item, changed by the same step as the
// model (an item inserted, deleted or changed), so what the user opened stays open; the
// user's expanding and collapsing goes to the model, which may refuse it.
#include "res/Icons.h"
#include "ui/CommonControls.h"
#include "ui/UserInput.h"
#include "ui/wx/ControlAdapter.h"
#include "ui/wx/DialogMirror.h"
#include "ui/wx/WxIcons.h"
#include "ui/wx/WxText.h"

#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include <unordered_map>

namespace {

// In device-independent pixels: FromDIP scales it to the widget's display, for check boxes and
// item icons alike.
constexpr int kIconSize = 16;

// The model's handle of a widget item.
struct HandleData : wxTreeItemData {
    explicit HandleData(HTREEITEM h) : handle(h) {}
    HTREEITEM handle;
};

// Looks items up both ways: from widget item to model handle through the HandleData on the item,
// and back through m_ids. Insert, Remove and Rebuild keep the two in step. The hidden root has
// neither, so it never passes for a model item.
class MirrorTree : public wxTreeCtrl {
public:
    MirrorTree(wxWindow* parent, const wxPoint& pos, const wxSize& size)
        : wxTreeCtrl(parent, wxID_ANY, pos, size, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE)
    {
    }

    // Gives 0 for an invalid id and for the root, so callers test the handle before telling the
    // model.
    HTREEITEM HandleOf(const wxTreeItemId& id) const
    {
        auto* data = id.IsOk() ? static_cast<HandleData*>(GetItemData(id)) : nullptr;
        return data ? data->handle : 0;
    }
    // Uses find, not operator[], so asking for an unknown handle adds no entry; callers test IsOk.
    wxTreeItemId IdOf(HTREEITEM h) const
    {
        auto it = m_ids.find(h);
        return it == m_ids.end() ? wxTreeItemId() : it->second;
    }

    // Needs each parent to stand before its children in s.nodes, since Insert skips a node whose
    // parent has no item yet.
    void Rebuild(const ControlState& s)
    {
        DeleteAllItems();
        m_ids.clear();
        AddRoot(wxString());
        for (const auto& n : s.nodes)
            Insert(s, n);
        // A second pass, because an item opens only once it has children, and those come after it
        // in the first.
        for (const auto& n : s.nodes)
            ShowExpanded(n);
    }

    // Adds the widget item of a model item after its previous sibling.
    void Insert(const ControlState& s, const TreeNode& n)
    {
        const wxTreeItemId parent = n.parent ? IdOf(n.parent) : GetRootItem();
        if (!parent.IsOk())
            return;
        // The last sibling before n in model order that already has an item. With A and C shown
        // and B arriving between them, the walk stops at B with previous at A, so B lands in front
        // of C.
        wxTreeItemId previous;
        for (const auto& other : s.nodes) {
            if (other.handle == n.handle)
                break;
            if (other.parent == n.parent && m_ids.count(other.handle))
                previous = m_ids[other.handle];
        }
        const wxTreeItemId id = previous.IsOk() ? InsertItem(parent, previous, wxString())
                                                : PrependItem(parent, wxString());
        // The widget owns the data and deletes it with the item.
        SetItemData(id, new HandleData(n.handle));
        m_ids[n.handle] = id;
        Show(s, n);
    }

    // The handles of the whole subtree are forgotten first: Delete takes the children along, and
    // Forget reads them from items that must still exist.
    void Remove(HTREEITEM h)
    {
        const wxTreeItemId id = IdOf(h);
        if (!id.IsOk())
            return;
        Forget(id);
        Delete(id);
    }

    void Show(const ControlState& s, const TreeNode& n)
    {
        const wxTreeItemId id = IdOf(n.handle);
        if (!id.IsOk())
            return;
        SetItemText(id, FromAnsi(n.text));
        if (GetImageList()) {
            const int count = GetImageList()->GetImageCount();
            // An index past the end of the list becomes -1, no image: with 3 images, 2 is kept and
            // 3 gives -1.
            SetItemImage(id, n.image < count ? n.image : -1, wxTreeItemIcon_Normal);
            SetItemImage(id, n.selectedImage < count ? n.selectedImage : -1, wxTreeItemIcon_Selected);
        }
        // The numbers are positions in kCheckStates.
        if (s.style & CS_CHECKBOXES)
            SetItemState(id, n.check ? 1 : 0);
    }

    // Leaves alone an item already in the right state, and one the widget is just opening or
    // closing itself, which must not be changed again from inside its own event.
    void ShowExpanded(const TreeNode& n)
    {
        const wxTreeItemId id = IdOf(n.handle);
        if (!id.IsOk() || IsExpanded(id) == n.expanded || n.handle == userExpanding)
            return;
        if (n.expanded)
            Expand(id);
        else
            Collapse(id);
    }

    HTREEITEM userExpanding = 0; // the item the widget is expanding or collapsing itself

private:
    void Forget(const wxTreeItemId& id)
    {
        m_ids.erase(HandleOf(id));
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = GetFirstChild(id, cookie); c.IsOk(); c = GetNextChild(id, cookie))
            Forget(c);
    }

    // An entry must go together with its item, or IdOf would hand out the id of a deleted one.
    std::unordered_map<HTREEITEM, wxTreeItemId> m_ids;
};

// Null when the model has no such node. The pointer leads into s.nodes, so use it before the nodes
// change.
const TreeNode* FindNode(const ControlState& s, HTREEITEM h)
{
    for (const auto& n : s.nodes)
        if (n.handle == h)
            return &n;
    return nullptr;
}

// State images 0 (clear) and 1 (checked) of a tree with check boxes.
const std::vector<uint32_t> kCheckStates{IDI_UNCHECKED, IDI_CHECKED};

class TreeCtrlAdapterImpl : public ControlAdapter {
public:
    wxWindow* Create(DialogMirror&, ControlState& s, wxWindow* parent, const wxPoint& pos, const wxSize& size) const override
    {
        auto* tree = new MirrorTree(parent, pos, size);
        // The tree takes ownership of the list. Item icons are not set here but in Push, with
        // CH_IMAGES.
        if (s.style & CS_CHECKBOXES)
            tree->AssignStateImageList(MakeImageList(kCheckStates, tree->FromDIP(wxSize(kIconSize, kIconSize)), tree));
        return tree;
    }

    void Bind(DialogMirror& m, ControlState& s, wxWindow* w) const override
    {
        ControlState* state = &s;
        const MirrorRef mirror(m);
        auto* tree = static_cast<MirrorTree*>(w);
        w->Bind(wxEVT_TREE_SEL_CHANGED, [mirror, state, tree](wxTreeEvent& e) {
            const HTREEITEM h = tree->HandleOf(e.GetItem());
            if (h && mirror.UserAct([&] { UserInput::SelectTreeItem(*state, h); }))
                mirror.Push(*state, CH_SELECTION); // a refused choice shows the model's
        });
        // Expanding and collapsing: the model hears it first and may refuse.
        for (auto [type, expand] : {std::pair{wxEVT_TREE_ITEM_EXPANDING, true}, {wxEVT_TREE_ITEM_COLLAPSING, false}})
            w->Bind(type, [mirror, state, tree, expand = expand](wxTreeEvent& e) {
                const HTREEITEM h = tree->HandleOf(e.GetItem());
                // Stays true when there is no handle or the act does not run, so the widget's own
                // change then goes ahead.
                bool accepted = true;
                // Set before the model is asked: a State change it sends back during the act
                // reaches ShowExpanded, which must skip this item.
                tree->userExpanding = h;
                const bool acted = h && mirror.UserAct([&] { accepted = UserInput::ExpandTreeItem(*state, h, expand); });
                tree->userExpanding = 0; // (the widget outlives the mirror)
                if (acted && !accepted)
                    e.Veto();
            });
        if (s.style & CS_CHECKBOXES) {
            w->Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [mirror, state, tree](wxTreeEvent& e) {
                if (HTREEITEM h = tree->HandleOf(e.GetItem()))
                    mirror.UserAct([&] { UserInput::ToggleTreeCheck(*state, h); });
            });
        }
        w->Bind(wxEVT_TREE_KEY_DOWN, [mirror, state](wxTreeEvent& e) {
            // The state goes with its mirror; the widget may still hear keys after it.
            if (mirror.Get() && (state->style & CS_CHECKBOXES) && e.GetKeyCode() == WXK_SPACE && state->selectedNode) {
                // Without Skip the space ends here and the widget does nothing more with it.
                mirror.UserAct([&] { UserInput::ToggleTreeCheck(*state, state->selectedNode); });
                return;
            }
            e.Skip();
        });
    }

    // The order matters: images first, since Show checks indexes against the image list; then the
    // items; then the selection, which a rebuild has lost.
    void Push(DialogMirror&, ControlState& s, wxWindow* w, uint32_t what) const override
    {
        auto* tree = static_cast<MirrorTree*>(w);
        if (what & CH_IMAGES) {
            const wxSize size = tree->FromDIP(wxSize(kIconSize, kIconSize));
            if (s.images.empty())
                tree->SetImageList(nullptr);
            else
                tree->AssignImageList(MakeImageList(s.images, size, tree));
        }
        if (what & (CH_ITEMS | CH_IMAGES))
            tree->Rebuild(s);
        if (what & (CH_ITEMS | CH_SELECTION)) {
            // A selectedNode without an item gives an invalid id, and the widget's selection is
            // cleared.
            const wxTreeItemId id = tree->IdOf(s.selectedNode);
            if (id.IsOk())
                tree->SelectItem(id);
            else if (tree->GetSelection().IsOk())
                tree->Unselect();
        }
    }

    void PushItems(DialogMirror&, ControlState& s, wxWindow* w, const ItemDelta& d) const override
    {
        auto* tree = static_cast<MirrorTree*>(w);
        // May be null; Delete needs only the handle, and the other single-item steps are then
        // skipped.
        const TreeNode* n = FindNode(s, d.node);
        switch (d.op) {
        case ItemDelta::Insert:
            if (n) {
                tree->Insert(s, *n);
                if (const TreeNode* parent = FindNode(s, n->parent))
                    tree->ShowExpanded(*parent); // its first child lets it open
            }
            break;
        case ItemDelta::Delete: tree->Remove(d.node); break;
        case ItemDelta::Change:
            if (n)
                tree->Show(s, *n);
            break;
        case ItemDelta::State:
            if (n)
                tree->ShowExpanded(*n);
            break;
        case ItemDelta::Reset: tree->Rebuild(s); break;
        }
    }
};

} // namespace

const ControlAdapter& TreeCtrlAdapter()
{
    return AdapterInstance<TreeCtrlAdapterImpl>();
}
