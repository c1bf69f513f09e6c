// The server commands of the table views' windows as one table: each builds the
// selection of the view's server and hands it to the document's command of the same id
// (TableViewDocCommands); its enabling rule is the table's.
#pragma once

#include <cstdint>

class CBaseTableView;

// True when the id is one of the server commands; enabled tells whether it may run.
bool QueryServerCommand(CBaseTableView& view, uint32_t id, bool& enabled);
// True when the id is one of the server commands (run when enabled).
bool RunServerCommand(CBaseTableView& view, uint32_t id);
// Hands the command to the document with the selection of the view's server (nothing
// without a server or without the document's commands).
void RunOnViewServer(CBaseTableView& view, uint32_t id);
