// The few desktop services controls use directly: the warning beep and the text
// clipboard. The program installs the wx ones; without any, a headless set is used,
// which tests fill and read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class UiServices {
public:
    virtual ~UiServices() = default;
    virtual void Beep(uint32_t type) = 0;
    // FALSE when the clipboard holds no text.
    virtual bool GetClipboardText(std::string& out) = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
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

    int beeps = 0;
    std::optional<std::string> clipboard;
};

// The services in use; never null. Set nullptr to return to the built-in headless set.
UiServices& GetUiServices();
void SetUiServices(UiServices* services);
// The built-in headless set (tests reset and read it).
HeadlessUiServices& GetHeadlessUiServices();
