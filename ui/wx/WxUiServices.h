// The desktop services for the program: the bell, the system clipboard, the UI
// executor bound to the application's CallAfter, and the message box as a wx dialog.
#pragma once

#include "infra/UiExecutor.h"
#include "ui/AdminMessageBox.h"
#include "ui/UiServices.h"

#include <map>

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

// Runs tasks on the UI thread through wxTheApp->CallAfter; tasks posted when no
// application object exists are dropped.
class WxUiExecutor : public UiExecutor {
public:
    void Post(std::function<void()> task) override;
};

// The message box as a wx dialog: the text wrapped by the box's rule, the buttons of the
// type in their order, the default button, and the "do not show again" check box when
// asked for; every act goes to the box's session, which decides whether it ends.
class WxMessageBox : public MessageBoxHost {
public:
    void Run(MessageBoxSession& box) override;
};
