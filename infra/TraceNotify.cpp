// The trace facility's own notify window for programs whose main window does not handle
// the level notice itself. Notices arrive on the receiver's thread; a level update is
// safe there, since levels and layout are atomics.
#include "infra/Trace.h"
#include "infra/TraceInternal.h"
#include "platform/NoticeBus.h"

#include <memory>
#include <mutex>
#include <string>

namespace {
std::mutex g_windowLock;
std::unique_ptr<platform::NoticeReceiver> g_window;
} // namespace

intptr_t dbg_NotifyWndProc(uint32_t message, uintptr_t, intptr_t)
{
    if (message == ZR_DBG_MSG_GET_REGISTRY_LEVEL) {
        dbg_DebugOutput("*** WinProc received: ZR_DBG_MSG_GET_REGISTRY_LEVEL ***\n");
        dbg_UpdateAllDebugLevels();
    }
    return 0;
}

bool dbg_CreateNotifyWindow(const char* module)
{
    std::lock_guard<std::mutex> lock(g_windowLock);
    if (g_window)
        return false;
    auto window = std::make_unique<platform::NoticeReceiver>();
    if (!window->Register("DBGModule_WClass", std::string("DEROD") + (module ? module : "")))
        return false;
    if (!window->Start([](const platform::Notice& n) { dbg_NotifyWndProc(n.message, n.wParam, n.lParam); }))
        return false;
    g_window = std::move(window);
    return true;
}
