#include "views/tables/wx/WxTableViewFrame.h"

#include "res/CommandIds.h"
#include "shell/document/AdminDoc.h"
#include "ui/wx/WxText.h"
#include "views/eventlog/wx/WxSystemLoggingFrame.h"
#include "views/grid/wx/WxGridView.h"
#include "views/tables/BastiaServersView.h"
#include "views/tables/LDAPServersView.h"
#include "views/tables/LoginStatusView.h"
#include "views/tables/MitelPBXView.h"

#include <wx/sizer.h>

namespace {

constexpr const char* kSonaraName = "Sonara PBX";

struct ViewKind {
    const char* name;   // the view's own title, which keys its saved layout
    const char* window; // the name its window is opened by
    std::unique_ptr<CBaseTableView> (*make)();
    uint32_t (*title)();
    int pbxKind; // -1: not a PBX window
    // A window of its own kind; null: the plain table view window.
    WxTableViewFrame* (*frame)(wxAuiMDIParentFrame*, CAdminDoc&, CKernelData&) = nullptr;
};

template <class V> std::unique_ptr<CBaseTableView> Make()
{
    return std::make_unique<V>();
}

const ViewKind kKinds[] = {
    {CLoginStatusView::kTitle, "Login Status", Make<CLoginStatusView>, [] { return CLoginStatusView::kFrameTitleId; }, -1},
    {CLDAPServersView::kTitle, "LDAP Servers", Make<CLDAPServersView>, [] { return CLDAPServersView::kFrameTitleId; }, -1},
    {CBASTIAServersView::kTitle, "Bastia Servers", Make<CBASTIAServersView>, [] { return CBASTIAServersView::kFrameTitleId; }, -1},
    {CMitelPBXView::kTitle, "Mitel PBX", Make<CMitelPBXView>, [] { return CMitelPBXView::FrameTitleId(); }, 0},
    {kSonaraName, "Sonara", Make<CMitelPBXView>, [] { return CMitelPBXView::FrameTitleId(); }, 1},
    {CSystemLoggingView::kTitle, "System Logging", nullptr, [] { return CSystemLoggingView::kFrameTitleId; }, -1,
     [](wxAuiMDIParentFrame* parent, CAdminDoc& doc, CKernelData& server) -> WxTableViewFrame* {
         return new WxSystemLoggingFrame(parent, doc, server);
     }},
};

constexpr const char* kWindows[] = {kKinds[0].window, kKinds[1].window, kKinds[2].window, kKinds[3].window,
                                    kKinds[4].window, kKinds[5].window};

} // namespace

WxTableViewFrame::WxTableViewFrame(wxAuiMDIParentFrame* parent, CAdminDoc& doc, CKernelData& server,
                                   std::unique_ptr<CBaseTableView> view, uint32_t titleStringId)
    : CAuiChildFrame(parent, wxID_ANY, wxString()), CGatekeeperChildFrame(titleStringId), m_view(std::move(view))
{
    SetKernelData(&server);
    m_view->OnInitialUpdate(&doc, &server);
    m_grid = new WxGridView(this, *m_view);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND);
    SetSizer(sizer);
    // The workbook gave the tab its size before the grid was there: the grid fills it now,
    // not only at the tab's next resize.
    Layout();
    UpdateFrameTitle();
    Bind(wxEVT_CLOSE_WINDOW, &WxTableViewFrame::OnClose, this);
    Bind(wxEVT_MENU, &WxTableViewFrame::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &WxTableViewFrame::OnUpdateCommand, this);
}

WxTableViewFrame::~WxTableViewFrame()
{
    // The grid reads the view while it goes: it goes first.
    m_grid->Detach();
    DestroyChildren();
    SetKernelData(nullptr);
}

int WxTableViewFrame::OnKernelUpdate(int hint, void* hintObject)
{
    if (hint == HINT_SERVER_REMOVED && GetKernelData() && hintObject == GetKernelData()) {
        m_view->OnUpdate(nullptr, DocHint::About(HINT_SERVER_REMOVED, GetKernelData()));
        m_documentTitle = nullptr; // the document may go before the frame does
    }
    return CGatekeeperChildFrame::OnKernelUpdate(hint, hintObject);
}

void WxTableViewFrame::CloseFrame()
{
    if (m_closing)
        return;
    m_closing = true;
    // Not inside the hint that asked for it: the hint is still being delivered.
    CallAfter([this] { Close(true); });
}

void WxTableViewFrame::SetDocumentTitle(std::function<wxString()> title)
{
    m_documentTitle = std::move(title);
    UpdateFrameTitle();
}

void WxTableViewFrame::UpdateFrameTitle()
{
    // The document's title first, as the frame's kit writes it, then the server and the
    // view; without a document the title starts at the server.
    const wxString document = m_documentTitle ? m_documentTitle() : wxString();
    const wxString suffix = FromAnsi(TitleSuffix());
    SetTitle(document.empty() ? suffix.Mid(3) : document + suffix);
}

void WxTableViewFrame::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto() && m_view->QueryViewClose() != 0) {
        event.Veto();
        return;
    }
    event.Skip();
}

void WxTableViewFrame::OnCommand(wxCommandEvent& event)
{
    if (!m_grid->RunGridCommand(uint32_t(event.GetId())))
        event.Skip();
}

void WxTableViewFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    bool enabled = false;
    if (m_view->QueryCommand(uint32_t(event.GetId()), enabled))
        event.Enable(enabled);
    else
        event.Skip();
}

std::span<const char* const> TableViewNames()
{
    return kWindows;
}

WxTableViewFrame* CreateTableViewFrame(wxAuiMDIParentFrame* parent, CAdminDoc& doc, CKernelData& server,
                                       const std::string& viewName)
{
    for (const ViewKind& kind : kKinds) {
        if (viewName != kind.name && viewName != kind.window)
            continue;
        if (kind.frame)
            return kind.frame(parent, doc, server);
        if (kind.pbxKind >= 0)
            CMitelPBXView::PbxViewKind() = kind.pbxKind;
        return new WxTableViewFrame(parent, doc, server, kind.make(), kind.title());
    }
    return nullptr;
}
