// The few desktop services controls use directly: the warning beep, the text
// clipboard, timers, the help handler and the sound player. The program installs the wx ones; without any,
// a headless set is used, which tests fill, read and drive (its clock moves when told).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class ISoundPlayer;

class UiServices {
public:
    virtual ~UiServices() = default;
    virtual void Beep(uint32_t type) = 0;
    // FALSE when the clipboard holds no text.
    virtual bool GetClipboardText(std::string& out) = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    // A timer that calls fire every elapse milliseconds on the UI thread until stopped;
    // returns its token, or 0 when the desktop could not set it.
    virtual uint32_t StartTimer(uint32_t elapseMs, std::function<void()> fire) = 0;
    virtual void StopTimer(uint32_t token) = 0;
    // The help of a context id (a dialog's or page's help id): what the shell set with
    // SetHelpHandler; nothing without one.
    void ShowHelp(uint32_t contextId)
    {
        if (m_help)
            m_help(contextId);
    }
    void SetHelpHandler(std::function<void(uint32_t contextId)> handler) { m_help = std::move(handler); }
    // The player the program made for its sounds; null when it has none (tests).
    ISoundPlayer* GetSoundPlayer() const { return m_sounds; }
    void SetSoundPlayer(ISoundPlayer* player) { m_sounds = player; }

private:
    std::function<void(uint32_t)> m_help;
    ISoundPlayer* m_sounds = nullptr;
};

// A clipboard in memory and a beep counter.
class HeadlessUiServices : public UiServices {
public:
    void Beep(uint32_t) override { ++beeps; }
    bool GetClipboardText(std::string& out) override
    {
        if (!clipboard)
            return false;
        out = *clipboard;
        return true;
    }
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    uint32_t StartTimer(uint32_t elapseMs, std::function<void()> fire) override;
    void StopTimer(uint32_t token) override { m_timers.erase(token); }
    // Moves the clock on, firing every timer that falls due on the way, in time order.
    void AdvanceClock(uint32_t ms);
    size_t RunningTimers() const { return m_timers.size(); }
    // The next StartTimer fails, as a desktop out of timers would.
    bool failNextTimer = false;

    int beeps = 0;
    std::optional<std::string> clipboard;

private:
    struct Timer {
        uint32_t elapse;
        uint64_t due;
        std::function<void()> fire;
    };
    std::map<uint32_t, Timer> m_timers;
    uint32_t m_nextToken = 1;
    uint64_t m_now = 0;
};

// The services in use; never null. Set nullptr to return to the built-in headless set.
UiServices& GetUiServices();
void SetUiServices(UiServices* services);
// The built-in headless set (tests reset and read it).
HeadlessUiServices& GetHeadlessUiServices();
