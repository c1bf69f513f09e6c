// Lets an application run once per user session and brings the running instance to the
// front when a second one starts. The guard is a named instance lock held for the life
// of the manager; the running instance's main window is found on the notice bus by its
// class name, which is the instance name (RegisterWindowClass), and is asked to come
// forward with an activation notice.
#pragma once

#include "platform/InstanceLock.h"
#include "platform/NoticeBus.h"

#include <cstdint>
#include <string>

class CKQInstanceManager {
public:
    // The notice a second instance posts to the first one's main window: come to the front,
    // restored when minimised, with a dialog open in it in front of it (WM_ACTIVATE, WA_ACTIVE).
    static constexpr uint32_t kActivateMessage = 0x0006;
    static constexpr uint32_t kActivateWParam = 1;

    CKQInstanceManager() = default;
    ~CKQInstanceManager() { ReleaseInstance(); }
    CKQInstanceManager(const CKQInstanceManager&) = delete;
    CKQInstanceManager& operator=(const CKQInstanceManager&) = delete;

    // name null: "Global\CKQInstanceManager-" + the program's name. With skipCheck the
    // answer is true and no guard is taken. A false answer means: stop starting.
    bool IsFirstInstance(const char* name, bool skipCheck);
    // Gives the main frame its class name: the instance name, by which a second instance
    // finds it. The frame registers its notice receiver under that class. Returns 1.
    int RegisterWindowClass(std::string& frameClassName, unsigned iconResourceId);
    void ReleaseInstance() { m_lock.Release(); }

    const std::string& GetInstanceName() const { return m_strInstanceName; }
    unsigned GetIconResourceId() const { return m_iconResourceId; }
    static bool IsActivateNotice(const platform::Notice& notice)
    {
        return notice.message == kActivateMessage && notice.wParam == kActivateWParam;
    }

private:
    std::string m_strInstanceName;
    platform::InstanceLock m_lock;
    unsigned m_iconResourceId = 0;
};
