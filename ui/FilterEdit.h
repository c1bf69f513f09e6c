// A character filter and the edit that uses it: numbers, port values and dial strings
// accept only some characters. A refused keystroke or paste is dropped with a warning
// beep; a paste is never taken in part.
#pragma once

#include "ui/Controls.h"

#include <string>

class CFilterChars {
public:
    // The characters that may be typed; empty means every character.
    void SetAllowedChars(const std::string& chars) { m_allowed = chars; }
    // The characters that may not be typed; empty means none.
    void SetExcludedChars(const std::string& chars) { m_excluded = chars; }
    const std::string& GetAllowedChars() const { return m_allowed; }
    const std::string& GetExcludedChars() const { return m_excluded; }

    // Control characters (below 32, and 127) always pass, so editing keys work. Every
    // other byte, 128 to 255 included, must pass the two sets.
    BOOL IsCharAllowed(uint32_t ch) const;
    BOOL IsTextAllowed(const std::string& text) const;
    // TRUE when the clipboard holds text and every character of it passes.
    BOOL CanPaste(CWnd* window) const;

private:
    std::string m_allowed;
    std::string m_excluded;
};

class CFilterEdit : public CEdit, public CFilterChars {
public:
    void OnChar(uint32_t ch) override;
    void OnPaste() override;
};
