// CCoolTabWnd: the tab window of the Node Status window, headless. It owns the sheets
// (one per tab, in tab order) and the window's data model, keeps at least three tabs,
// names new tabs, answers the four tab buttons, and keeps the sheet the user last cut
// from (forgotten when that sheet closes). Work that must not run inside a sheet's own
// handler (closing a sheet, reloading every sheet) goes through the window's queue,
// which the wx mirror drains after the current event.
#pragma once

#include "mainview/commands/MainViewCommands.h"
#include "views/nodestatus/NodeStatusDB.h"
#include "views/nodestatus/NodeStatusSheet.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAdminDoc;
class CNodeStatusView;

// The four buttons beside the tabs.
enum : uint32_t {
    ID_NSV_ADD_TAB = 33000,
    ID_NSV_REMOVE_TAB = 33001,
    ID_NSV_MOVE_TAB_RIGHT = 33002,
    ID_NSV_MOVE_TAB_LEFT = 33003,
};

inline constexpr int kMaxTabs = 100;
inline constexpr int kMinTabs = 3;

// The clipboard of the sheets' Copy, Cut and Paste: the console's private flags (bit 0
// copied nodes, bit 31 a cut), and after a Copy the copied cells' texts beside them.
class SheetClipboard : public NodeClipboard {
public:
    virtual bool SetFlagsAndText(uint32_t flags, const std::string& text)
    {
        (void)text;
        return SetFlags(flags);
    }
};

// What the wx mirror hears.
class CoolTabObserver {
public:
    virtual ~CoolTabObserver() = default;
    virtual void TabAdded(int index, CNodeStatusView& view) = 0;
    virtual void TabRemoved(int index, CNodeStatusView& view) = 0;
    virtual void TabRenamed(int index, const std::string& name) = 0;
    virtual void TabMoved(int from, int to) = 0;
    virtual void TabActivated(int index) = 0;
    // Something was queued: drain the queue after the current event.
    virtual void QueuePosted() = 0;
};

class CCoolTabWnd : public NodeStatusTabHost {
public:
    explicit CCoolTabWnd(CAdminDoc& doc);
    ~CCoolTabWnd() override;

    void SetObserver(CoolTabObserver* observer) { m_observer = observer; }
    // The first tabs: the given names (none: the names of the sheet layouts the
    // document keeps; none there: "Tab 1"), then unnamed ones up to three; then the
    // sheets are loaded from the servers.
    void Create(const std::vector<std::string>& names);

    // NodeStatusTabHost.
    CAdminDoc& GetDocument() override { return m_doc; }
    int GetTabCount() const override { return int(m_tabs.size()); }
    NodeStatusSheet* GetSheetAt(int tab) const override;
    int FindTab(const std::string& name) const override;
    NodeStatusSheet* AddTab(const std::string& name) override;
    void RemoveTab(const std::string& name) override;
    void PostReload(NodeStatusSheet* current) override;
    // Reloads the sheets after the current event and selects the one of that name (the
    // call commands' new tab).
    void PostReloadAndSelect(const std::string& sheetName);

    CNodeStatusDB& GetDB() { return m_db; }
    CNodeStatusView* GetView(int tab) const;
    CNodeStatusView* GetActiveView() const { return GetView(m_active); }
    int GetActiveTab() const { return m_active; }
    int IndexOf(const NodeStatusSheet* view) const;
    const std::string& GetTabName(int tab) const;
    // Shows a name on a tab without telling its sheet.
    void SetTabName(int tab, const std::string& name);
    void ActivateTab(int tab);
    std::string GetNewTabName() const;
    void RemoveTabAt(int tab, bool closing);

    // The buttons.
    bool CanRunButton(uint32_t id) const;
    void RunButton(uint32_t id);
    void MoveTabRight();
    void MoveTabLeft();

    // The sheet a Cut was made on, until it closes.
    CNodeStatusView* GetCutSource() const { return m_cutSource; }
    void SetCutSource(CNodeStatusView* view) { m_cutSource = view; }
    // The system clipboard of the wx mirror; without one the window keeps its own.
    void SetClipboard(SheetClipboard* clipboard) { m_clipboard = clipboard; }
    SheetClipboard& GetClipboard() { return m_clipboard ? *m_clipboard : *m_ownClipboard; }

    // Runs what was queued.
    void ProcessQueue();
    void Post(std::function<void()> task);

private:
    struct Tab {
        std::string name;
        std::unique_ptr<CNodeStatusView> view;
    };
    void OnRemoveTab();
    void LoadTabs();

    CAdminDoc& m_doc;
    CNodeStatusDB m_db;
    std::vector<Tab> m_tabs;
    std::vector<std::unique_ptr<CNodeStatusView>> m_closed;
    std::vector<std::function<void()>> m_queue;
    CoolTabObserver* m_observer = nullptr;
    CNodeStatusView* m_cutSource = nullptr;
    SheetClipboard* m_clipboard = nullptr;
    std::unique_ptr<SheetClipboard> m_ownClipboard;
    std::string m_remembered;
    int m_active = 0;
};
