// The desktop services for the program: the bell, the system clipboard, the UI
// executor bound to the application's CallAfter, and the message box as a wx dialog.
#pragma once

#include "infra/UiExecutor.h"
#include "ui/AdminMessageBox.h"
#include "ui/UiServices.h"

#include <chrono>
#include <map>
#include <memory>
#include <thread>

class WxUiServices : public UiServices {
public:
    void Beep(uint32_t type) override;
    bool GetClipboardText(std::string& out) override;
    void SetClipboardText(const std::string& text) override;
    uint32_t StartTimer(uint32_t elapseMs, std::function<void()> fire) override;
    void StopTimer(uint32_t token) override;
    ~WxUiServices() override;

private:
    std::map<uint32_t, class wxTimer*> m_timers;
    uint32_t m_nextToken = 1;
};

// Runs tasks on the UI thread through wxTheApp->CallAfter, waking it at most once a
// frame: tasks posted less than a frame after its last wake-up wait for the frame's end
// and then run together, so that a server pushing hundreds of states a second costs a
// turn of the event loop (with its idle and update pass) a frame, not one a message. No
// frame: a task that finds no wake-up on its way wakes the thread at once. Tasks posted
// when no application object exists are dropped.
class WxUiExecutor : public UiExecutor {
public:
    explicit WxUiExecutor(std::chrono::milliseconds frame = std::chrono::milliseconds(0));
    ~WxUiExecutor() override;
    WxUiExecutor(const WxUiExecutor&) = delete;
    WxUiExecutor& operator=(const WxUiExecutor&) = delete;
    void Post(std::function<void()> task) override;

private:
    struct State;
    std::shared_ptr<State> m_state;
    // Wakes the UI thread at the end of a frame; started with the first task it holds.
    std::thread m_waker;
};

// The message box as a wx dialog: the text wrapped by the box's rule, the buttons of the
// type in their order, the default button, and the "do not show again" check box when
// asked for; every act goes to the box's session, which decides whether it ends.
class WxMessageBox : public MessageBoxHost {
public:
    void Run(MessageBoxSession& box) override;
};
