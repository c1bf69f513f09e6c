// The main frame's idle-time disconnection: after the application's idle limit (minutes)
// without user input, it offers, through the 30-second countdown dialog, to log out
// every server login that holds change permission. Every message of the UI thread passes
// OnMessage (user input restarts the timer, a changed limit re-arms it, a limit of 0
// switches it off); timer 555 runs the check.
//
// The check never runs inside another command's modal question: when the timer falls due
// while a modal window is open, the check waits until the last modal window has closed
// and then runs from the UI queue, after the command that asked the question has
// finished. Input in the meantime shows the user is back: the waiting check is dropped.
//
// The timer is one of the desktop's (UiServices), as every window's timer is: the wx
// timers in the program, the clock the test moves in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CAdminDoc;
class UiExecutor;

// Mouse and key messages of the client and non-client areas; the wheel, timers and
// painting are not.
bool IsIdleUserInput(uint32_t message);

class CIdleDisconnection {
public:
    static constexpr uint32_t kTimerId = 555;
    static constexpr uint32_t kMsPerMinute = 60000;

    struct Services {
        UiExecutor* executor = nullptr;
        // The application's idle limit in minutes; 0 switches the disconnection off.
        std::function<uint32_t()> idleLimit;
        // The open documents, in the order of their templates.
        std::function<std::vector<CAdminDoc*>()> documents;
        // Runs the countdown dialog for the limit; IDOK disconnects.
        std::function<int32_t(uint32_t minutes)> askDisconnect;
    };

    explicit CIdleDisconnection(Services services);
    ~CIdleDisconnection();
    CIdleDisconnection(const CIdleDisconnection&) = delete;
    CIdleDisconnection& operator=(const CIdleDisconnection&) = delete;

    // Every message the UI thread's loop handles, those of modal dialogs included.
    void OnMessage(uint32_t message);
    // The frame closes: the timer goes and a waiting check is dropped.
    void Stop();

    bool IsArmed() const { return m_timer != 0; }
    // A check fell due while a modal window was open and waits for it to close.
    bool IsWaiting() const { return m_waiting; }

private:
    void OnTimer();
    void Check();
    void Rearm(uint32_t limit);
    void Disarm();
    void OnModalDepth(int32_t depth);

    Services m_services;
    uint32_t m_timer = 0; // the desktop's token, 0 while not armed
    uint32_t m_lastLimit = 0;
    bool m_waiting = false;
    bool m_checking = false;
    int32_t m_modalListener = 0;
    // Tasks posted to the UI queue hold this weakly, so they do nothing once the frame is gone.
    std::shared_ptr<CIdleDisconnection*> m_self;
};
