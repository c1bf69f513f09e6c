// What the test agent looks at in the running console: the main view's tree of the active
// document (the first one when no view of a document is active) and the main frame's tool
// bars in their template order. Tree items are handed out as 32-bit handles that stay
// valid while their item lives; a handle of an item that went is refused.
#pragma once

#include "shell/agent/TestAgent.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class CMainFrame;
class CMainView;
class CTreeItem;
class CWxAdminDocument;
class wxAuiToolBar;

class CWxAgentTree : public agent::AgentTree {
public:
    explicit CWxAgentTree(CMainView& view) : m_view(view) {}
    CMainView& GetView() const { return m_view; }

    // The handle of an item (a new one the first time), and back; null for a handle of
    // an item that is gone.
    agent::ItemId HandleOf(const CTreeItem* item);
    CTreeItem* ItemOf(agent::ItemId handle) const;

    std::string ClassName() const override { return "SECTreeView"; }
    bool Exists(agent::ItemId item) const override { return ItemOf(item) != nullptr; }
    agent::ItemId FirstChild(agent::ItemId item) const override;
    agent::ItemId NextSibling(agent::ItemId item) const override;
    agent::ItemId Parent(agent::ItemId item) const override;
    std::string Text(agent::ItemId item) const override;
    bool Expand(agent::ItemId item) override;
    bool Collapse(agent::ItemId item) override;
    bool IsExpanded(agent::ItemId item) const override;
    bool EnsureVisible(agent::ItemId item) override;
    // Selects the item alone, as the user's click would (the document's commands follow).
    bool Select(agent::ItemId item) override;
    bool IsSelected(agent::ItemId) const override { return false; } // a tree view has no flag to read
    std::vector<agent::ItemId> SelectedItems() const override;
    int StateImage(agent::ItemId) const override { return 0; } // the main view has no check boxes
    std::vector<agent::ItemId> Rows() const override;
    bool ItemRect(agent::ItemId item, agent::Rect& out) const override;
    bool LabelRect(agent::ItemId item, agent::Rect& out) const override;
    bool IconRect(agent::ItemId, agent::Rect&) const override { return false; }
    agent::ItemId HitTest(int32_t x, int32_t y, uint32_t& flags) const override;
    bool ScreenOrigin(int32_t& x, int32_t& y) const override;
    // The rows as the report of the main view's rows tells them (AgentRequests.h).
    std::string ReportRows() const;

private:
    // Handles are given out from const readers too.
    agent::ItemId Handle(const CTreeItem* item) const { return const_cast<CWxAgentTree*>(this)->HandleOf(item); }
    void AddRows(const CTreeItem* parent, std::vector<agent::ItemId>& rows) const;

    CMainView& m_view;
    // Each handle keeps its item's line from the top: an item is only touched once every
    // link of that line was found among the live tree's children.
    std::unordered_map<agent::ItemId, std::vector<const CTreeItem*>> m_lines;
    std::unordered_map<const CTreeItem*, agent::ItemId> m_handles;
    agent::ItemId m_next = 1;
};

class CWxAgentToolbar : public agent::AgentToolbar {
public:
    explicit CWxAgentToolbar(wxAuiToolBar& bar) : m_bar(bar) {}
    std::vector<Button> Buttons() const override;
    int32_t CurrentIndex() const override { return -1; } // no button is being pressed
    wxAuiToolBar& GetBar() const { return m_bar; }

private:
    wxAuiToolBar& m_bar;
};

class CWxAgentTargets : public agent::AgentTargets {
public:
    CWxAgentTargets(CMainFrame& frame, std::function<std::vector<CWxAdminDocument*>()> documents);
    ~CWxAgentTargets() override;

    agent::AgentTree* Tree() override;
    size_t ToolbarCount() override;
    const agent::AgentToolbar* Toolbar(size_t index) override;
    bool Report(uint32_t code, const std::string& argument, std::string& out) override;

private:
    std::vector<wxAuiToolBar*> Toolbars() const;

    CMainFrame& m_frame;
    std::function<std::vector<CWxAdminDocument*>()> m_documents;
    std::unique_ptr<CWxAgentTree> m_tree;
    std::vector<std::unique_ptr<CWxAgentToolbar>> m_toolbars;
};
