/*
 * Owns the single current drag; setting another, or null, destroys the previous one.
 */
#include "mainview/commands/DragData.h"

namespace {

std::unique_ptr<MainViewDragData> g_drag;

} // namespace

const MainViewDragData* GetCurrentDrag()
{
    return g_drag.get();
}

void SetCurrentDrag(std::unique_ptr<MainViewDragData> drag)
{
    g_drag = std::move(drag);
}
