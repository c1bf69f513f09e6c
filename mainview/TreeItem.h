// One item of the main view's tree and the record kept with it. An item mirrors a
// server, a folder, a node record of a server's cache or a login request; it holds the
// texts of its first and third columns, its images (node image, state image, overlay) and
// its children in display order. Items are owned by the tree model (CMainTree); views hold
// their addresses as handles while the model reports them alive.
#pragma once

#include "mainview/TreeChildren.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKernelData;
class CTreeItem;

// The data of every item: its kind, server and node key, the node's UniqueID and the three
// 2-bit line states. The second and third columns are read when they are shown
// (CMainTree::GetColumnText): from the node's row, and from its status.
class CTreeItemParam {
public:
    CTreeItemParam() = default;
    CTreeItemParam(const CTreeItemParam&) = default;
    CTreeItemParam(CTreeItemParam&&) = default;
    CTreeItemParam& operator=(const CTreeItemParam&) = default;
    CTreeItemParam& operator=(CTreeItemParam&&) = default;
    virtual ~CTreeItemParam() = default;

    uint64_t kind = 0;
    CKernelData* server = nullptr;
    std::string key;      // the node's Number; empty for roots, folders, login requests
    int32_t uniqueId = -1;
    // The "Connection State" the item last showed, hashed: a change of it is told to the
    // view, which reads the text itself when it shows the item.
    uint32_t stateHash = 0;
    uint16_t lineStates = 0; // bits 0-1 line 1, 2-3 line 2, 4-5 line 3

    // The state (0 to 3) of a line from 1 to 3.
    int LineState(int line) const { return (lineStates >> (2 * (line - 1))) & 0x3; }
};

// The data of a login-request item: a copy of the LoginStatus row's saved key and the
// address it asked from.
class CLSTreeItemParam : public CTreeItemParam {
public:
    static constexpr size_t kKeyBytes = 106; // NodeTypeMask 8, LoginName 33, StrMACAddress 65
    std::array<uint8_t, kKeyBytes> loginKey{};
    std::string loginAddress;

    uint64_t KeyType() const;
    std::string KeyLoginName() const;  // at most 32 characters
    std::string KeyMACAddress() const; // at most 64 characters
    // The key as the tree compares it: the type, the name and the address, each cut to
    // the characters compared.
    std::string MatchKey() const;
};

// Display order of siblings: items with children first, each group by the first
// column's text without regard to case; ties by kind, key and UniqueID, so that the
// order depends on what the items show, never on the order they came in.
struct TreeItemOrder {
    bool operator()(const CTreeItem* a, const CTreeItem* b) const;
};

class CTreeItem {
public:
    CTreeItem() = default;
    ~CTreeItem() = default; // its children are freed by the tree, which owns every item
    CTreeItem(const CTreeItem&) = delete;
    CTreeItem& operator=(const CTreeItem&) = delete;

    CTreeItem* GetParent() const { return m_parent; }
    const TreeChildren& GetChildren() const { return m_children; }
    bool HasChildren() const { return !m_children.empty() || (m_pending && !m_pending->empty()); }
    const CTreeItemParam& GetParam() const { return Param(); }
    // The login-request data, or null for any other item.
    const CLSTreeItemParam* GetLoginParam() const { return m_login.get(); }
    uint64_t GetKind() const { return Param().kind; }
    CKernelData* GetServer() const { return Param().server; }
    const std::string& GetKey() const { return Param().key; }
    int32_t GetUniqueId() const { return Param().uniqueId; }
    bool IsFolder() const;
    bool IsServerRoot() const;

    // Column 0; the others are the tree's to tell (CMainTree::GetColumnText).
    const std::string& GetText() const { return m_text; }
    int GetImage() const { return m_image; }           // node image list index, -1 none
    int GetStateImage() const { return m_stateImage; } // 0 none, 1 line indicator, 3 outdated
    int GetOverlayImage() const { return m_overlay; }  // 0 none, 1 not logged in
    // A server root is disabled while its link is not up, and so is all below it.
    bool IsDisabled() const;

private:
    friend class CMainTree;
    friend struct TreeItemOrder;
    friend struct ItemIdTraits;

    CTreeItem* m_parent = nullptr;
    TreeChildren m_children;
    // Children placed by a build, sorted in once it is through.
    std::unique_ptr<std::vector<CTreeItem*>> m_pending;
    // The data of any item but a login request is kept in the item itself (one allocation
    // per item); a login request's is its own.
    CTreeItemParam m_data;
    std::unique_ptr<CLSTreeItemParam> m_login;
    const CTreeItemParam& Param() const { return m_login ? *m_login : m_data; }
    CTreeItemParam& Param() { return m_login ? *m_login : m_data; }
    // The next item of the same UniqueID in the tree's index.
    CTreeItem* m_nextSameId = nullptr;
    std::string m_text;
    int m_image = -1;
    // The update that made the item (CMainTree::m_update): it is new while that update
    // is under way, and every item of a build stops being new at once when it ends.
    uint32_t m_born = 0;
    uint8_t m_stateImage = 0;
    uint8_t m_overlay = 0;
    // Sort position: whether the item sat among the items with children when placed.
    bool m_sortsAsParent : 1 = false;
    bool m_disabled : 1 = false;
    // The node's own placement put it here (else it only holds other nodes' items and
    // goes with its last child).
    bool m_own : 1 = true;
    bool m_outdated : 1 = false; // shows the outdated mark instead of the line indicator
    bool m_copied : 1 = false;
    bool m_inPending : 1 = false; // among its parent's pending children
    bool m_indexed : 1 = false;   // an item of a node, in its tree's index by UniqueID
    // Bookkeeping of the update under way.
    bool m_dead : 1 = false;
    bool m_changed : 1 = false;
    bool m_moved : 1 = false;
};

// What the view hears of the model: deltas after each update, so it mirrors the model
// without reading it whole. Items are reported after the change; a removed item stays
// readable (without parent) until the call returns. An added item comes with its whole
// subtree; a moved item keeps its parent and subtree and only changes its place among
// its siblings. Cleared: everything changed, read the model again.
class CMainTreeListener {
public:
    virtual ~CMainTreeListener() = default;
    // parent null: the top level (server roots).
    virtual void ItemsAdded(CTreeItem* parent, const std::vector<CTreeItem*>& items) = 0;
    virtual void ItemsRemoved(CTreeItem* parent, const std::vector<CTreeItem*>& items) = 0;
    virtual void ItemsMoved(CTreeItem* parent, const std::vector<CTreeItem*>& items) = 0;
    virtual void ItemsChanged(const std::vector<CTreeItem*>& items) = 0;
    virtual void Cleared() = 0;
    // The view's selection, for the refresh that selects the same items again.
    virtual std::vector<CTreeItem*> GetSelectedItems() const { return {}; }
    // An item of the remembered selection came back: select it and show it.
    virtual void SelectRestoredItem(CTreeItem*) {}
    // A sound of an inserted item's style, once per update.
    virtual void PlaySound(const std::string&) {}
};
