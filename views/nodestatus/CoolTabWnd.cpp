/*
 * Keeps the tabs in step with the document's sheet layouts: m_tabs and GridParams share their
 * indexes, so a move swaps both and a sheet closed for good is dropped from both. Create comes
 * first, making the initial tabs and loading them at once. Later reloads, and the destruction of
 * closed sheets, are put in m_queue by Post and happen when ProcessQueue runs, after the call that
 * asked for them. An observer, when set, is told of tab changes and of queued work.
 */
#include "views/nodestatus/CoolTabWnd.h"

#include "document/AdminDoc.h"
#include "res/StringIds.h"
#include "ui/AdminMessageBox.h"
#include "views/nodestatus/NodeStatusView.h"

#include <algorithm>

namespace {

// A clipboard of the window's own, for sheets shown by no toolkit.
class OwnClipboard : public SheetClipboard {
public:
    bool Open() override { return true; }
    void Close() override {}
    bool SetFlags(uint32_t flags) override
    {
        m_flags = flags;
        return true;
    }
    std::optional<uint32_t> GetFlags() override { return m_flags; }

private:
    // Empty until the first SetFlags, so a clipboard nothing was put on can be told from flags of
    // 0.
    std::optional<uint32_t> m_flags;
};

} // namespace

CCoolTabWnd::CCoolTabWnd(CAdminDoc& doc) : m_doc(doc), m_db(*this), m_ownClipboard(std::make_unique<OwnClipboard>())
{
}

CCoolTabWnd::~CCoolTabWnd()
{
    // The sheets leave the model before it goes.
    m_cutSource = nullptr;
    m_closed.clear();
    m_tabs.clear();
}

void CCoolTabWnd::Create(const std::vector<std::string>& given)
{
    // Without names, a tab for each sheet layout the document keeps, in their order.
    const std::vector<std::string> names = given.empty() ? m_doc.GridParams().GetNames() : given;
    const bool modified = m_doc.IsModified();
    AddTab(names.empty() ? std::string("Tab 1") : names.front());
    for (size_t i = 1; i < names.size(); ++i)
        AddTab(names[i]);
    // An empty name takes the lowest free "Tab n", so a lone given "Tab 2" is followed by "Tab 1"
    // and then "Tab 3".
    while (GetTabCount() < kMinTabs)
        AddTab(std::string());
    m_active = 0;
    LoadTabs();
    // Opening the window brings the sheet layouts in step with the tabs; the user has
    // changed nothing yet, and the next opening does the same again.
    m_doc.SetModifiedFlag(modified);
}

NodeStatusSheet* CCoolTabWnd::GetSheetAt(int tab) const
{
    return GetView(tab);
}

CNodeStatusView* CCoolTabWnd::GetView(int tab) const
{
    return tab >= 0 && tab < GetTabCount() ? m_tabs[size_t(tab)].view.get() : nullptr;
}

int CCoolTabWnd::FindTab(const std::string& name) const
{
    for (int i = 0; i < GetTabCount(); ++i)
        if (m_tabs[size_t(i)].name == name)
            return i;
    return -1;
}

int CCoolTabWnd::IndexOf(const NodeStatusSheet* view) const
{
    for (int i = 0; i < GetTabCount(); ++i)
        if (m_tabs[size_t(i)].view.get() == view)
            return i;
    return -1;
}

const std::string& CCoolTabWnd::GetTabName(int tab) const
{
    // Static, so the reference returned for a bad index stays valid after the call.
    static const std::string none;
    return tab >= 0 && tab < GetTabCount() ? m_tabs[size_t(tab)].name : none;
}

void CCoolTabWnd::SetTabName(int tab, const std::string& name)
{
    if (tab < 0 || tab >= GetTabCount())
        return;
    m_tabs[size_t(tab)].name = name;
    if (m_observer)
        m_observer->TabRenamed(tab, name);
}

std::string CCoolTabWnd::GetNewTabName() const
{
    for (int n = 1;; ++n) {
        std::string name = "Tab " + std::to_string(n);
        if (FindTab(name) < 0)
            return name;
    }
}

NodeStatusSheet* CCoolTabWnd::AddTab(const std::string& requested)
{
    std::string name = requested.empty() ? GetNewTabName() : requested;
    // The servers keep 32 characters of a sheet's name; a longer tab would not find its
    // own sheet again and make a second one on the next save.
    if (name.size() > kMaxSheetName) {
        name.resize(kMaxSheetName);
        AfxMessageBox(IDS_TAB_NAME_TOO_LONG, MB_OK | MB_ICONINFORMATION);
    }
    auto view = std::make_unique<CNodeStatusView>(*this, name);
    CNodeStatusView* made = view.get();
    m_tabs.push_back({name, std::move(view)});
    // The grid is made on the layout: its widths and hidden columns from the start.
    made->FindOrCreateParam();
    if (m_observer)
        m_observer->TabAdded(GetTabCount() - 1, *made);
    return made;
}

void CCoolTabWnd::RemoveTabAt(int tab, bool closing)
{
    if (tab < 0 || tab >= GetTabCount())
        return;
    // Worked out while the count still includes this tab: with tabs 0 to 3 and tab 3 active,
    // min(3, 2) gives 2, the new last tab. Removing a sole tab gives -1, which is raised to 0
    // below.
    const int active = std::min(m_active, GetTabCount() - 2);
    // From here until the erase the entry holds a null view: IndexOf no longer finds this sheet,
    // and GetView gives null for its index.
    std::unique_ptr<CNodeStatusView> view = std::move(m_tabs[size_t(tab)].view);
    if (closing)
        view->MarkClosing();
    view->CloseWindow();
    if (m_cutSource == view.get())
        m_cutSource = nullptr;
    m_tabs.erase(m_tabs.begin() + tab);
    // A sheet closed for good takes its layout along; one closed with the window keeps it.
    if (closing)
        m_doc.GridParams().Remove(size_t(tab));
    if (m_observer)
        m_observer->TabRemoved(tab, *view);
    // The sheet may be the one whose handler is running: it goes after the event.
    m_closed.push_back(std::move(view));
    Post([this] { m_closed.clear(); });
    m_active = std::max(0, active);
    // Sent even when the index has not changed, because another sheet may now stand there;
    // ActivateTab would return early for an equal index.
    if (m_observer && GetTabCount() > 0)
        m_observer->TabActivated(m_active);
}

void CCoolTabWnd::RemoveTab(const std::string& name)
{
    // An empty name means the active tab. An unknown name gives -1, which RemoveTabAt ignores.
    const int tab = name.empty() ? m_active : FindTab(name);
    RemoveTabAt(tab, true);
}

void CCoolTabWnd::ActivateTab(int tab)
{
    if (tab < 0 || tab >= GetTabCount() || tab == m_active)
        return;
    m_active = tab;
    if (m_observer)
        m_observer->TabActivated(tab);
}

void CCoolTabWnd::PostReload(NodeStatusSheet* current)
{
    PostReloadAndSelect(current ? current->GetSheetName() : m_remembered);
}

void CCoolTabWnd::PostReloadAndSelect(const std::string& sheetName)
{
    // The task reads this name when it runs, so of several requests queued together the last one
    // wins. The tab's index is also looked up then, as tabs may have moved meanwhile.
    m_remembered = sheetName;
    Post([this] {
        LoadTabs();
        const int tab = FindTab(m_remembered);
        if (tab >= 0)
            ActivateTab(tab);
    });
}

void CCoolTabWnd::LoadTabs()
{
    m_db.LoadTabs(GetActiveView());
    // The loop walks m_tabs itself, so neither call in it may add or remove a tab.
    for (const Tab& tab : m_tabs) {
        tab.view->RedrawAll();
        tab.view->AutoHideColumns();
    }
}

// ---------------------------------------------------------------- buttons

bool CCoolTabWnd::CanRunButton(uint32_t id) const
{
    const CNodeStatusView* active = GetActiveView();
    switch (id) {
    case ID_NSV_ADD_TAB:
        return GetTabCount() < kMaxTabs;
    case ID_NSV_REMOVE_TAB:
        // At the minimum number of tabs a sheet with server references can still be removed,
        // because OnRemoveTab then deletes it on the servers instead of calling RemoveTabAt.
        return GetTabCount() > kMinTabs || (active && active->serverRefs > 0);
    case ID_NSV_MOVE_TAB_RIGHT:
        return m_active < GetTabCount() - 1;
    case ID_NSV_MOVE_TAB_LEFT:
        return m_active > 0;
    default:
        return false;
    }
}

void CCoolTabWnd::RunButton(uint32_t id)
{
    if (!CanRunButton(id))
        return;
    switch (id) {
    case ID_NSV_ADD_TAB:
        AddTab(std::string());
        ActivateTab(GetTabCount() - 1);
        break;
    case ID_NSV_REMOVE_TAB:
        OnRemoveTab();
        break;
    case ID_NSV_MOVE_TAB_RIGHT:
        MoveTabRight();
        break;
    case ID_NSV_MOVE_TAB_LEFT:
        MoveTabLeft();
        break;
    default:
        break;
    }
}

void CCoolTabWnd::MoveTabRight()
{
    if (m_active >= GetTabCount() - 1)
        return;
    std::swap(m_tabs[size_t(m_active)], m_tabs[size_t(m_active + 1)]);
    m_doc.GridParams().Swap(size_t(m_active), size_t(m_active + 1));
    if (m_observer)
        m_observer->TabMoved(m_active, m_active + 1);
    // Changed after TabMoved, so an observer asking for the active tab during that call still gets
    // the old index.
    ++m_active;
}

void CCoolTabWnd::MoveTabLeft()
{
    if (m_active <= 0)
        return;
    std::swap(m_tabs[size_t(m_active)], m_tabs[size_t(m_active - 1)]);
    m_doc.GridParams().Swap(size_t(m_active), size_t(m_active - 1));
    if (m_observer)
        m_observer->TabMoved(m_active, m_active - 1);
    --m_active;
}

// A sheet without server references closes at once. Otherwise, once the user agrees, it is removed
// from each server that has an id for it, stopping at the first failure.
void CCoolTabWnd::OnRemoveTab()
{
    CNodeStatusView* view = GetActiveView();
    if (!view)
        return;
    if (view->serverRefs == 0) {
        RemoveTabAt(m_active, true);
        return;
    }
    if (AfxMessageBox(IDS_DELETE_STORED_TAB, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    view->MarkClosing();
    bool ok = true;
    for (CKernelData* server : m_doc.GetServers())
        if (ok && m_db.GetSheetId(view, server) != -1)
            ok = view->RemoveSheetFromServer(server);
    // The sheet may have closed during the loop, so IndexOf, which compares addresses without
    // touching the sheet, is asked before the pointer is used again.
    if (!ok && IndexOf(view) >= 0)
        m_db.ReloadAllSheets(view);
}

// ---------------------------------------------------------------- hints and queue

void CCoolTabWnd::Post(std::function<void()> task)
{
    m_queue.push_back(std::move(task));
    if (m_observer)
        m_observer->QueuePosted();
}

void CCoolTabWnd::ProcessQueue()
{
    while (!m_queue.empty()) {
        std::vector<std::function<void()>> tasks;
        // The batch is swapped out because a task may call Post, and growing the vector being
        // walked would invalidate the loop. The outer loop picks up what was added.
        tasks.swap(m_queue);
        for (auto& task : tasks)
            task();
    }
}
