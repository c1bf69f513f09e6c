#include "views/tables/wx/WxTableViewFrame.h"

#include "document/AdminDoc.h"
#include "res/CommandIds.h"
#include "ui/wx/WxText.h"
#include "views/grid/wx/WxGridView.h"

#include <wx/sizer.h>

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
