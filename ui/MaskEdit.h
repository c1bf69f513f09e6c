// A masked edit: a fixed pattern in which "#" positions take one digit and every other
// character is a literal shown as it is; empty positions show the prompt character.
// The text always has the mask's length; typing overwrites and skips the literals.
#pragma once

#include "ui/Controls.h"

#include <string>

class CMaskEdit : public CEdit {
public:
    // Sets the mask and shows it empty.
    void SetMask(const std::string& mask);
    const std::string& GetMask() const { return m_mask; }
    void SetPromptChar(char prompt) { m_prompt = prompt; }
    char GetPromptChar() const { return m_prompt; }
    // The shown text, literals and prompts included.
    std::string GetData() const { return GetWindowText(); }
    // Lays text over the mask position by position: digits and blanks go to "#"
    // positions, literals stay; what is missing shows the prompt.
    void SetData(const std::string& text);
    void ClearData();

    bool IsEditablePos(int32_t pos) const;
    // The first editable position at or after pos (before or at, for Prev); -1 when none.
    int32_t NextEditablePos(int32_t pos) const;
    int32_t PrevEditablePos(int32_t pos) const;

    void OnChar(uint32_t ch) override;
    void OnKeyDown(uint32_t key, bool shift) override;
    void OnPaste() override;

protected:
    // Writes text into the mask from pos: digits fill the next "#" positions, a literal
    // character jumps past the same literal ahead, anything else is skipped. Returns the
    // position after the last digit placed.
    int32_t InsertIntoMask(int32_t pos, const std::string& text);
    // Sets the positions of [from, to) to the prompt.
    void ClearRange(int32_t from, int32_t to);
    void Commit(const std::string& text, int32_t caret);

    std::string m_mask;
    char m_prompt = '_';
};
