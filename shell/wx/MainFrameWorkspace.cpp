// What the workspace manager asks of the main frame: its placement and bar layout, the
// workbook settings, full screen, and the child frames with the views and documents
// they show.
#include "shell/wx/MainFrame.h"

#include "document/wx/AdminDocument.h"
#include "document/wx/ChildFrames.h"
#include "document/wx/DocTemplates.h"
#include "shell/commands/OpenViews.h"
#include "shell/wx/CorvaneApp.h"
#include "shell/wx/FrameViewWindows.h"
#include "views/tables/wx/WxTableViewFrame.h"

#include "infra/Trace.h"
#include "shell/frame/BarLayout.h"

#include <wx/artprov.h>

#include <sys/stat.h>

namespace {

// The show states of a placement.
constexpr uint32_t kShowNormal = 1;
constexpr uint32_t kShowMinimized = 2;
constexpr uint32_t kShowMaximized = 3;

CWxAdminView* ViewOf(wxWindow* page)
{
    auto* frame = dynamic_cast<wxDocChildFrameAnyBase*>(page);
    return frame ? dynamic_cast<CWxAdminView*>(frame->GetView()) : nullptr;
}

static_assert((kBarStateFlags & (wxAuiPaneInfo::optionDestroyOnClose | wxAuiPaneInfo::optionMaximized |
                                  wxAuiPaneInfo::actionPane)) == 0 &&
                  (kBarStateFlags & wxAuiPaneInfo::buttonCustom3) != 0,
              "the bar states checked are the toolkit's pane flags");

} // namespace

void CMainFrame::SetWorkbookMode(bool on)
{
    m_workbookMode = on;
    // Outside workbook mode the windows fill the frame one at a time, without tabs.
    if (wxAuiNotebook* book = GetNotebook())
        book->SetTabCtrlHeight(on ? -1 : 0);
}

void CMainFrame::SetShowTabIcons(bool on)
{
    m_tabIcons = on;
    wxAuiNotebook* book = GetNotebook();
    if (!book)
        return;
    const wxBitmap icon = on ? wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_MENU) : wxNullBitmap;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        book->SetPageBitmap(i, icon);
}

WindowPlacement CMainFrame::GetPlacement() const
{
    WindowPlacement p;
    p.showCmd = IsIconized() ? kShowMinimized : IsMaximized() ? kShowMaximized : kShowNormal;
    p.minX = p.minY = p.maxX = p.maxY = -1;
    p.left = m_normalRect.x;
    p.top = m_normalRect.y;
    p.right = m_normalRect.x + m_normalRect.width;
    p.bottom = m_normalRect.y + m_normalRect.height;
    return p;
}

void CMainFrame::SetPlacement(const WindowPlacement& p)
{
    // A rectangle from another screen, or none at all, leaves the window where it is.
    WindowPlacement::Rect normal;
    if (p.NormalRect(normal)) {
        const wxRect rect(normal.x, normal.y, normal.width, normal.height);
        if (IsMaximized())
            Maximize(false);
        SetSize(rect);
        m_normalRect = rect;
    }
    if (p.showCmd == kShowMaximized)
        Maximize(true);
}

std::string CMainFrame::GetBarLayout() const
{
    return std::string(const_cast<wxAuiManager&>(m_aui).SavePerspective().utf8_str());
}

void CMainFrame::SetBarLayout(const std::string& layout)
{
    if (layout.empty())
        return;
    std::vector<std::string> panes;
    const wxAuiPaneInfoArray& all = m_aui.GetAllPanes();
    for (size_t i = 0; i < all.GetCount(); ++i)
        panes.push_back(std::string(all.Item(i).name.utf8_str()));
    // A layout the toolkit would choke on, or one that names none of the bars, leaves the
    // bars as they are.
    if (!IsSoundBarLayout(layout, panes)) {
        dbg_Message(DBG_MAIN, 2, "CMainFrame: a damaged bar layout was not applied\n");
        return;
    }
    m_aui.LoadPerspective(wxString::FromUTF8(layout), true);
}

void CMainFrame::SaveScreenMode(WorkspaceNode& node)
{
    m_fullScreen.Save(node);
}

void CMainFrame::LoadScreenMode(const WorkspaceNode& node)
{
    if (m_fullScreen.Load(node, GetBarLayout()) && !wxTopLevelWindow::IsFullScreen())
        ShowFullScreen(true, wxFULLSCREEN_NOBORDER | wxFULLSCREEN_NOCAPTION);
}

std::vector<ChildFrameRecord> CMainFrame::GetChildFrames() const
{
    std::vector<ChildFrameRecord> frames;
    wxAuiNotebook* book = GetNotebook();
    if (!book)
        return frames;
    const int active = book->GetSelection();
    const auto pathOf = [](const wxDocument* doc) {
        return doc->GetDocumentSaved() ? std::string(doc->GetFilename().fn_str()) : std::string();
    };
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
        ChildFrameRecord record;
        record.active = static_cast<int>(i) == active;
        wxWindow* page = book->GetPage(i);
        if (CWxAdminView* view = ViewOf(page); view && view->GetDocument()) {
            record.view = view->GetViewName();
            record.documentPath = pathOf(view->GetDocument());
            frames.push_back(record);
            continue;
        }
        // A server's window: it comes back on the server of that address.
        auto* table = dynamic_cast<WxTableViewFrame*>(page);
        const char* name = m_viewWindows ? m_viewWindows->TableViewNameOf(page) : nullptr;
        if (!table || !name)
            continue;
        record.view = name;
        record.perServer = true;
        if (CKernelData* server = table->GetKernelData()) {
            record.serverAddress = server->GetAddress();
            for (CWxAdminDocument* doc : Documents())
                if (doc->GetCore().GetServerIndex(server) >= 0)
                    record.documentPath = pathOf(doc);
        }
        frames.push_back(record);
    }
    return frames;
}

void CMainFrame::CloseChildFrames()
{
    wxAuiNotebook* book = GetNotebook();
    if (!book)
        return;
    // The windows go; their documents stay.
    std::vector<wxWindow*> pages;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        pages.push_back(book->GetPage(i));
    for (wxWindow* page : pages)
        page->Close(true);
}

bool CMainFrame::OpenChildFrame(const ChildFrameRecord& record)
{
    if (!record.perServer && !m_app.FindTemplate(record.view))
        return true;
    CWxAdminDocument* doc = nullptr;
    if (record.documentPath.empty()) {
        for (CWxAdminDocument* open : Documents())
            if (!open->GetDocumentSaved()) {
                doc = open;
                break;
            }
    } else {
        // One that is not there goes into the manager's one box instead of a box of its own.
        struct stat st {};
        if (::stat(record.documentPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        doc = m_app.OpenDocumentFile(record.documentPath);
    }
    if (!doc)
        return true;
    if (record.perServer) {
        CKernelData* server = doc->GetCore().FindKernelDataByAddress(record.serverAddress);
        if (server)
            OpenServerView(server, record.view);
        return true;
    }
    // The document's first window came with it when it opened.
    OpenViewFrame(*doc, record.view, record.active);
    return true;
}

void CMainFrame::NotifyWorkspaceLoaded()
{
    CToolbarButtons buttons = m_buttons;
    buttons.Load(*m_workspaces);
    ApplyToolbarButtons(buttons);
    for (CWxAdminDocument* doc : Documents())
        for (wxView* view : doc->GetViewsVector())
            if (auto* admin = dynamic_cast<CWxAdminView*>(view))
                admin->OnWorkspaceLoaded(*m_workspaces);
}

void CMainFrame::NotifyWorkspaceSaving()
{
    m_buttons.Save(*m_workspaces);
    for (CWxAdminDocument* doc : Documents())
        for (wxView* view : doc->GetViewsVector())
            if (auto* admin = dynamic_cast<CWxAdminView*>(view))
                admin->OnWorkspaceSaving(*m_workspaces);
}

void CMainFrame::AfterWorkspaceOpened()
{
    if (IsIconized())
        Iconize(false);
    m_app.ShowTipOfDay(true);
}
