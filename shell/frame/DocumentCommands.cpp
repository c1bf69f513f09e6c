#include "shell/frame/DocumentCommands.h"

#include "res/CommandIds.h"
#include "shell/document/AdminDoc.h"
#include "shell/web/WebCommands.h"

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

const DocumentCommand* FindDocumentCommand(uint32_t id)
{
    for (const DocumentCommand& c : kCommands)
        if (c.id == id)
            return &c;
    return nullptr;
}

namespace {

const web::WebCommand* FindWebCommand(uint32_t id)
{
    for (const web::WebCommand& c : web::WebCommandTable())
        if (c.id == id)
            return &c;
    return nullptr;
}

} // namespace

bool UpdateDocumentCommand(CAdminDoc& doc, const SelectionInfo& selection, uint32_t id, CommandState& state)
{
    if (const web::WebCommand* w = FindWebCommand(id)) {
        state = CommandState{w->can(&selection), false};
        return true;
    }
    const DocumentCommand* c = FindDocumentCommand(id);
    if (!c)
        return false;
    state = CommandState{!c->can || c->can(doc, selection), false};
    return true;
}

bool RunDocumentCommand(CAdminDoc& doc, const SelectionInfo& selection, uint32_t id)
{
    if (const web::WebCommand* w = FindWebCommand(id)) {
        if (!w->can(&selection))
            return false;
        w->run(doc, &selection);
        return true;
    }
    const DocumentCommand* c = FindDocumentCommand(id);
    if (!c || (c->can && !c->can(doc, selection)))
        return false;
    c->run(doc, selection);
    return true;
}
