/*
 * Keeps one process-wide pointer, not owned, and answers with a static do-nothing object while it
 * is null.
 */
#include "document/NodeLifecycle.h"

namespace {

NodeLifecycle g_default;
NodeLifecycle* g_lifecycle = nullptr;

} // namespace

void SetNodeLifecycle(NodeLifecycle* lifecycle)
{
    g_lifecycle = lifecycle;
}

NodeLifecycle& GetNodeLifecycle()
{
    return g_lifecycle ? *g_lifecycle : g_default;
}
