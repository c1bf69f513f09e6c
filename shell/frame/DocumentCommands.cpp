/*
 * Ties server command ids to the document functions that check and run them. The lambdas capture
 * nothing, which lets them convert to the plain function pointers a row holds. The table is
 * static, so the span handed out stays valid while the program runs.
 */
#include "shell/frame/DocumentCommands.h"

#include "document/AdminDoc.h"
#include "res/CommandIds.h"

namespace {

using D = CAdminDoc;
using S = SelectionInfo;

const DocumentCommand kCommands[] = {
    {ID_LOGIN_NEW_SERVER, nullptr, [](D& d, const S&) { d.OnLoginToNewServer(); }},
    {ID_CONNECT_SERVER, [](D& d, const S& s) { return d.CanConnectServers(s); },
     [](D& d, const S& s) { d.ConnectServers(s); }},
    {ID_DISCONNECT_SERVER, [](D& d, const S& s) { return d.CanDisconnectServers(s); },
     [](D& d, const S& s) { d.DisconnectServers(s); }},
    {ID_REFRESH_SERVER, [](D& d, const S& s) { return d.CanRefreshServers(s); },
     [](D& d, const S& s) { d.RefreshServers(s); }},
    {ID_REMOVE_SERVER, [](D& d, const S& s) { return d.CanRemoveServers(s); },
     [](D& d, const S& s) { d.RemoveServers(s); }},
};

} // namespace

std::span<const DocumentCommand> DocumentCommandTable()
{
    return kCommands;
}
