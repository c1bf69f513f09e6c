// Where the console's views open: the document's own views as the templates' windows,
// and a server's table views as tabs of the main frame bound to that server.
#pragma once

#include "shell/commands/OpenViews.h"

#include <functional>
#include <vector>

class CWxAdminDocument;
class WxTableViewFrame;
class wxAuiMDIParentFrame;
class wxWindow;

class CFrameViewWindows : public ViewWindows {
public:
    // documents: the open documents, the active one first.
    CFrameViewWindows(wxAuiMDIParentFrame& parent, std::function<std::vector<CWxAdminDocument*>()> documents);
    ~CFrameViewWindows() override;

    bool Activate(ViewFrame frame, CKernelData* server) override;
    bool Create(const ViewKind& view, CKernelData* server) override;
    CBaseTableView* FindServerView(ViewFrame frame, CKernelData* server) override;

    // The table views' tabs go before the frame that holds them.
    void CloseTableViews();
    // The window name ("Login Status"...) of an open table view's frame; null for any
    // other window.
    const char* TableViewNameOf(const wxWindow* window) const;

private:
    WxTableViewFrame* FindTableView(const char* name, CKernelData* server) const;
    // The server's open table frame of any view of that kind.
    WxTableViewFrame* FindTableView(ViewFrame frame, CKernelData* server) const;
    void OnTableDestroyed(class wxWindowDestroyEvent& event);

    wxAuiMDIParentFrame& m_parent;
    std::function<std::vector<CWxAdminDocument*>()> m_documents;
    struct OpenTable {
        WxTableViewFrame* frame;
        const char* name; // the window's name, as ViewKinds() gives it
    };
    std::vector<OpenTable> m_tables;
};
