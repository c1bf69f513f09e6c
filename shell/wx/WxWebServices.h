// What the web commands need of the desktop: the system clipboard for the login
// hand-over (its text marked as a secret so that clipboard managers and histories leave
// it alone) and one-shot timers on the UI thread.
#pragma once

#include "shell/web/WebCommands.h"

#include <list>
#include <memory>

class wxTimer;

class CWxSecretClipboard : public web::Clipboard {
public:
    bool SetSecretText(const std::string& text, std::string& error) override;
    bool Holds(const std::string& text) override;
    void Clear() override;
};

class CWxUiTimer : public web::Timer {
public:
    CWxUiTimer();
    ~CWxUiTimer() override;
    // A task still waiting when the timer goes is dropped.
    void After(std::chrono::milliseconds delay, std::function<void()> task) override;
    size_t Waiting() const { return m_timers.size(); }

private:
    std::list<std::unique_ptr<wxTimer>> m_timers;
    std::shared_ptr<bool> m_alive;
};

class CWxWebServices : public web::WebCommandServices {
public:
    web::Clipboard* GetClipboard() override { return &m_clipboard; }
    web::Timer* GetTimer() override { return &m_timer; }

private:
    CWxSecretClipboard m_clipboard;
    CWxUiTimer m_timer;
};
