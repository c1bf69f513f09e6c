// The document's commands on whole servers, as far as the main frame needs them today:
// the first login to a new server in full, and the selection commands as stand-ins whose
// checks refuse, so their buttons stay disabled until the server commands join them.
#include "shell/document/AdminDoc.h"

#include "shell/KernelLoginDlg.h"
#include "ui/WinDefs.h"

void CAdminDoc::OnLoginToNewServer()
{
    CKernelLoginDlg dlg(FALSE, GetServers(), nullptr);
    if (dlg.DoModal() != IDOK)
        return;
    CKernelData* server = AddServer(std::make_unique<CKernelData>());
    server->TakeLoginResults(dlg.GetLoginResults());
    StartServerLink(*server);
    UpdateAllViewsAndFrames(nullptr, DocHint::About(HINT_SERVER_ADDED, server));
    SetModifiedFlag();
}

// Stand-ins: joined with the server commands.
bool CAdminDoc::CanConnectServers(const SelectionInfo&)
{
    return false;
}

void CAdminDoc::ConnectServers(const SelectionInfo&) {}

bool CAdminDoc::CanDisconnectServers(const SelectionInfo&)
{
    return false;
}

void CAdminDoc::DisconnectServers(const SelectionInfo&) {}

bool CAdminDoc::CanRefreshServers(const SelectionInfo&)
{
    return false;
}

void CAdminDoc::RefreshServers(const SelectionInfo&) {}

bool CAdminDoc::CanRemoveServers(const SelectionInfo&)
{
    return false;
}

void CAdminDoc::RemoveServers(const SelectionInfo&) {}
