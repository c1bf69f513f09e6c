// The window of a table view of one server: a tab of the console's main frame holding
// the view's grid. It is bound to its server (title "document - name (address) - title"), closes
// when the server goes or the administrator's rights drop, asks before closing over a
// row that cannot be stored, and hands the grid's and the server's commands to the view.
#pragma once

#include "views/tables/BaseTableView.h"
#include "views/tables/GatekeeperChildFrame.h"
#include "ui/wx/AuiChildFrame.h"

#include <wx/aui/aui.h>
#include <wx/aui/tabmdi.h>

#include <functional>

#include <memory>
#include <string>

class CAdminDoc;
class WxGridView;

class WxTableViewFrame : public CAuiChildFrame, public CGatekeeperChildFrame {
public:
    // Takes the view; binds it and the frame to the server and shows its table.
    WxTableViewFrame(wxAuiMDIParentFrame* parent, CAdminDoc& doc, CKernelData& server,
                     std::unique_ptr<CBaseTableView> view, uint32_t titleStringId);
    ~WxTableViewFrame() override;

    CBaseTableView& View() const { return *m_view; }
    WxGridView& Grid() const { return *m_grid; }
    // The title of the document whose server the frame shows, which the frame's title
    // starts with, as every window of the document's does.
    void SetDocumentTitle(std::function<wxString()> title);

    // The server going (removed, or its document closing) reaches the view as well, so
    // that it lets go of the server and the document before they are deleted.
    int OnKernelUpdate(int hint, void* hintObject) override;

protected:
    void CloseFrame() override;
    void UpdateFrameTitle() override;

private:
    void OnClose(wxCloseEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);

    std::unique_ptr<CBaseTableView> m_view;
    WxGridView* m_grid = nullptr;
    std::function<wxString()> m_documentTitle;
    bool m_closing = false;
};
