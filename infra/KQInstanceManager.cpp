/*
 * Takes a named lock to decide whether this process may go on and, when it may not, posts an
 * activation notice to the window registered under that name. IsFirstInstance stores the name, so
 * it has to run before RegisterWindowClass hands it out as the frame's class name.
 */
#include "infra/KQInstanceManager.h"

#include "infra/Trace.h"

#include <cerrno>

bool CKQInstanceManager::IsFirstInstance(const char* name, bool skipCheck)
{
    m_strInstanceName = name ? name : std::string("Global\\CKQInstanceManager-") + program_invocation_short_name;
    // The name is already stored here, so RegisterWindowClass works after a skipped check too.
    if (skipCheck)
        return true;

    std::string error;
    platform::InstanceLock::Result result = m_lock.Acquire(m_strInstanceName, &error);
    if (result == platform::InstanceLock::Result::Acquired)
        return true;
    // A failed attempt is traced, then treated like a lock held elsewhere: the notice is tried and
    // the answer is false.
    if (result == platform::InstanceLock::Result::Failed)
        dbg_Message(DBG_MAIN, 1, "CKQInstanceManager::IsFirstInstance %s\n", error.c_str());

    // A first instance that has no main window yet is left alone.
    platform::WindowRef window;
    if (platform::NoticeBus::FindWindow(m_strInstanceName, "NONE", window)) {
        platform::Notice notice;
        notice.message = kActivateMessage;
        notice.wParam = kActivateWParam;
        platform::NoticeBus::Post(window, notice);
    }
    return false;
}

int CKQInstanceManager::RegisterWindowClass(std::string& frameClassName, unsigned iconResourceId)
{
    frameClassName = m_strInstanceName;
    m_iconResourceId = iconResourceId;
    return 1;
}
