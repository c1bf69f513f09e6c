// The login hand-over to the server's web applications. The local auto-login page reads
// "page;user;password" from the clipboard, so the plain password has to be there for a
// moment; it is taken away again after a short, bounded time unless another program put
// something else on the clipboard meanwhile. The text is never traced nor kept longer.
//
// The clipboard, the timer and the opening of the page are interfaces: the program binds
// them to the GUI toolkit, tests to fakes.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace web {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's content with text marked as not for clipboard histories
    // and monitors; false with a message the user can read.
    virtual bool SetSecretText(const std::string& text, std::string& error) = 0;
    // Whether the clipboard still holds exactly this text (false when it cannot tell).
    virtual bool Holds(const std::string& text) = 0;
    virtual void Clear() = 0;
};

class Timer {
public:
    virtual ~Timer() = default;
    // Runs task once, on the UI thread, after delay.
    virtual void After(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

// Opens a local page or an address in the user's browser; false with a reason.
using PageOpener = std::function<bool(const std::string& target, std::string& error)>;

class HandOver {
public:
    // Long enough for the page to load and read the text, short enough not to leave a
    // password lying around.
    static constexpr std::chrono::milliseconds kDefaultLifetime{20000};
    static constexpr std::chrono::milliseconds kMaxLifetime{60000};

    HandOver(Clipboard& clipboard, Timer& timer, std::chrono::milliseconds lifetime = kDefaultLifetime);
    ~HandOver();
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // Puts text on the clipboard, opens page and arms the clearing. Results: the
    // clipboard's failure as a message for the user (the page is then not opened), or
    // the opener's failure as a reason to trace (the text is cleared at its time anyway).
    enum class Result { Done, ClipboardFailed, OpenFailed };
    Result Run(std::string text, const std::string& page, const PageOpener& open, std::string& message);

    std::chrono::milliseconds Lifetime() const { return m_lifetime; }
    // Whether a hand-over is waiting to be cleared.
    bool Pending() const;

private:
    struct State;
    Clipboard& m_clipboard;
    Timer& m_timer;
    std::chrono::milliseconds m_lifetime;
    std::shared_ptr<State> m_state;
};

// Overwrites a text's bytes before it is released.
void WipeText(std::string& text);

} // namespace web
