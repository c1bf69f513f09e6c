// What a drag out of the main view carries, for every drop target of the program (the
// main view itself and the node-status view). The toolkit's drag object holds only the
// transfer flags, under the document's private format (CAdminDoc::RegisterClipboardFormat), so
// no other program can read the nodes; the rest lives here while the drag is under way:
//
//   if (const MainViewDragData* drag = GetCurrentDrag(); drag && drag->doc == &myDoc &&
//       (drag->transfer.flags & TRANSFER_NODE_SET))
//       ... add drag->selected, or drag->withChildren when the user asks for children
//
// The source view sets it when the drag begins and clears it when the drag ends.
#pragma once

#include "document/SelectionInfo.h"
#include "mainview/commands/TransferFlags.h"

#include <memory>
#include <vector>

class CAdminDoc;
class CTreeItem;

struct MainViewDragData {
    CAdminDoc* doc = nullptr;        // the document of the dragging view
    TransferFlags transfer;          // where the items may go, and their server
    std::vector<CTreeItem*> items;   // the dragged items, in selection order
    SelectionInfo selected;          // the monitored nodes of the items (folders for their members)
    SelectionInfo withChildren;      // the same with every child of an item (group members, services)
};

// The drag under way in this program; null when none.
const MainViewDragData* GetCurrentDrag();
void SetCurrentDrag(std::unique_ptr<MainViewDragData> drag);
