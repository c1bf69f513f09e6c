#include "shell/web/HandOver.h"

#include <algorithm>
#include <cstring>

namespace web {

// Shared with the timer's task, so a timer firing after the hand-over object is gone
// finds the state and clears nothing twice.
struct HandOver::State {
    Clipboard* clipboard = nullptr;
    std::string text;
    bool pending = false;
    bool alive = true;

    void Expire()
    {
        if (!pending)
            return;
        pending = false;
        if (alive && clipboard->Holds(text))
            clipboard->Clear();
        WipeText(text);
    }
};

void WipeText(std::string& text)
{
    if (!text.empty())
        explicit_bzero(text.data(), text.size());
    text.clear();
    text.shrink_to_fit();
}

HandOver::HandOver(Clipboard& clipboard, Timer& timer, std::chrono::milliseconds lifetime)
    : m_clipboard(clipboard), m_timer(timer),
      m_lifetime(std::clamp(lifetime, std::chrono::milliseconds(0), kMaxLifetime))
{
}

HandOver::~HandOver()
{
    // The clipboard may outlive us: clear it now rather than leave the text behind.
    if (m_state) {
        m_state->Expire();
        m_state->alive = false;
    }
}

bool HandOver::Pending() const
{
    return m_state && m_state->pending;
}

HandOver::Result HandOver::Run(std::string text, const std::string& page, const PageOpener& open, std::string& message)
{
    // A previous hand-over still waiting is replaced: its text goes now.
    if (m_state)
        m_state->Expire();
    std::string error;
    if (!m_clipboard.SetSecretText(text, error)) {
        WipeText(text);
        message = error;
        return Result::ClipboardFailed;
    }
    m_state = std::make_shared<State>();
    m_state->clipboard = &m_clipboard;
    m_state->text = std::move(text);
    m_state->pending = true;
    m_timer.After(m_lifetime, [weak = std::weak_ptr<State>(m_state)] {
        if (auto state = weak.lock())
            state->Expire();
    });
    if (!open(page, error)) {
        message = error;
        return Result::OpenFailed;
    }
    return Result::Done;
}

} // namespace web
