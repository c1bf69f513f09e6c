#include "document/wx/PlaceholderView.h"

#include "document/wx/ChildFrames.h"
#include "document/wx/DocTemplates.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/tables/TableCatalogue.h"
#include "ui/wx/WxText.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// What the login replies that end a login mean for the user.
const char* RefusalText(int32_t result)
{
    switch (result) {
    case REGISTER_VERSION_REFUSED: return "the server does not take this console's version";
    case REGISTER_LOGGED_ELSEWHERE: return "the administrator is logged in elsewhere";
    case REGISTER_TAKEN_OVER: return "the administrator logged in elsewhere";
    case REGISTER_WRITER_LOGGED_IN: return "another administrator with change rights is logged in";
    case REGISTER_BAD_USER: return "unknown user name";
    case REGISTER_BAD_PASSWORD: return "wrong password";
    // Null means the code is no refusal, which lets LinkState go on to the load error.
    default: return nullptr;
    }
}

// Tests run from the earliest stage to the latest, and the first one not yet passed decides the
// text; reordering them would report a later stage too soon.
std::string LinkState(CKernelData& server)
{
    const int32_t result = server.GetLastLoginResult();
    CAdminKernelConnection* link = server.GetConnection();
    if (!link || !link->IsStarted()) {
        // A refusal outranks a load error, and both are looked at only while the link is missing
        // or not started.
        if (const char* refused = RefusalText(result))
            return std::string("login refused: ") + refused;
        if (!server.GetLoadError().empty())
            return "not connected: " + server.GetLoadError();
        return "not connected";
    }
    if (link->IsDisconnected())
        return "connecting (no answer from the server yet)";
    // With the link up but no successful login, an empty user name or password is reported as the
    // reason for waiting.
    if (result != REGISTER_OK)
        return server.GetUserName().empty() || server.GetPassword().empty() ? "connected, no password to log in with"
                                                                            : "connected, logging in";
    if (!server.GetCache() || server.IsInitialLoadPending())
        return "logged in, loading the database";
    CBaseData* nodes = server.GetTable(tables::NodeBase::kId);
    // A cache without the node table counts as 0 nodes.
    return "logged in, " + std::to_string(nodes ? nodes->GetRowCount() : 0) + " nodes";
}

} // namespace

// For address "pbx", port 5000 and user "admin" during login this gives "pbx:5000, user admin:
// connected, logging in". Without a user name that part is left out.
std::string DescribeServer(CKernelData& server)
{
    const ConnectionSettings settings = server.GetConnectionSettings();
    std::string line = settings.address.empty() ? std::string("(no address)") : settings.address;
    // Appended apart: `":" + std::string&&` draws a false -Wrestrict from GCC 12 at -O3.
    line += ':';
    line += std::to_string(settings.port);
    if (!server.GetUserName().empty())
        line += ", user " + server.GetUserName();
    return line + ": " + LinkState(server);
}

bool CPlaceholderView::OnCreate(wxDocument* doc, long)
{
    auto* manager = dynamic_cast<CAdminDocManager*>(doc->GetDocumentManager());
    wxAuiMDIParentFrame* parent = manager ? manager->GetParentFrame() : nullptr;
    // Returning false makes the template's CreateView fail, so OpenViewFrame returns null.
    if (!parent)
        return false;
    CBaseChildFrame* frame =
        IsMainView() ? new CMainChildFrame(doc, this, parent) : new CBaseChildFrame(doc, this, parent);
    auto* panel = new wxPanel(frame);
    // The panel owns the label and deletes it with itself; m_text only points to it.
    m_text = new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "placeholder");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 1, wxEXPAND | wxALL, 12);
    panel->SetSizer(sizer);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    frame->SetSizer(frameSizer);
    SetFrame(frame);
    // The constructor set the title without any suffix, so it is composed again here.
    frame->UpdateTitle();
    m_text->SetLabel(FromAnsi(Text()));
    frame->Show(true);
    Activate(true);
    return true;
}

bool CPlaceholderView::IsMainView() const
{
    return GetViewName() == kMainViewName;
}

std::string CPlaceholderView::Text() const
{
    std::string text = GetViewName() + ": this view is not built yet.";
    CWxAdminDocument* doc = GetAdminDocument();
    // Views other than the main one stop after the first line and list no servers.
    if (!IsMainView() || !doc)
        return text;
    CAdminDoc& core = doc->GetCore();
    if (core.GetServerCount() == 0)
        return text + "\n\nNo server in this document: \"Login To New OVX\" on the OVX toolbar adds one.";
    text += "\n\nServers of this document:";
    for (CKernelData* server : core.GetServers())
        text += "\n    " + DescribeServer(*server);
    return text;
}

void CPlaceholderView::OnUpdate(wxView*, wxObject*)
{
    // A hint can arrive before OnCreate has made the label.
    if (!m_text)
        return;
    const wxString text = FromAnsi(Text());
    // Setting the label only on a change spares a repaint for hints that leave the text as it was.
    if (m_text->GetLabel() != text)
        m_text->SetLabel(text);
}

void CPlaceholderView::OnChangeFilename()
{
    // Going through the frame's own UpdateTitle keeps the main view's suffix after a rename.
    if (auto* frame = dynamic_cast<CBaseChildFrame*>(GetFrame()))
        frame->UpdateTitle();
}

bool CPlaceholderView::OnViewFilterCombo(CViewFilterCombo& combo, bool userChoice)
{
    CWxAdminDocument* doc = GetAdminDocument();
    // Without a document the answer is false and the combo is left untouched.
    return doc && UpdateFilterCombo(doc->GetCore(), &combo, IsMainView(), userChoice);
}
