/*
 * Ties a window to one server by registering it as a frame there, then turns that server's hints
 * into closing or retitling. SetKernelData keeps the pointer and the registration in step.
 */
#include "views/tables/GatekeeperChildFrame.h"

#include "document/DocHint.h"
#include "res/StringTable.h"

CGatekeeperChildFrame::CGatekeeperChildFrame(uint32_t titleStringId) : m_frameTitle(LoadResString(titleStringId)) {}

CGatekeeperChildFrame::~CGatekeeperChildFrame()
{
    // Unregisters, so the server keeps no pointer to a destroyed frame.
    SetKernelData(nullptr);
}

void CGatekeeperChildFrame::SetKernelData(CKernelData* server)
{
    if (m_server == server)
        return;
    if (m_server)
        m_server->RemoveFrame(this);
    m_server = server;
    if (m_server)
        m_server->AddFrame(this);
}

std::string CGatekeeperChildFrame::TitleSuffix() const
{
    std::string suffix;
    if (m_server)
        suffix = " - " + m_server->GetServerName() + " (" + m_server->GetAddress() + ")";
    return suffix + " - " + m_frameTitle;
}

int CGatekeeperChildFrame::OnKernelUpdate(int hint, void* hintObject)
{
    if (!m_server || hintObject != m_server)
        return 0;
    switch (hint) {
    case HINT_SERVER_REMOVED:
        // Unbound before closing, so later hints stop at the check above.
        SetKernelData(nullptr);
        CloseFrame();
        break;
    case HINT_DB_APPLIED:
        // Without a login record the level is not judged; level 1 closes the window, level 2 keeps
        // it.
        if (m_server->GetLoginAdminRecord() && m_server->GetAdminLevel() < 2)
            CloseFrame();
        break;
    case HINT_DATA_CHANGED:
        UpdateFrameTitle();
        break;
    default:
        break;
    }
    return 0;
}
