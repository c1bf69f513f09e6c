// An IPv4 address edit: the mask "###.###.###.###" with blank prompts, the "." key that
// jumps to the next octet, and conversion to and from a dotted address.
#pragma once

#include "ui/IPMaskCheck.h"
#include "ui/MaskEdit.h"

class CKQIPEdit : public CMaskEdit, public CIPMaskCheck {
public:
    CKQIPEdit() { SetPromptChar(' '); }

    // Takes over the dialog's edit and sets the mask; TRUE when both succeed.
    BOOL SubclassDlgItem(int32_t id, CWnd* parent);
    // The same for an edit state given directly (the edit part of a combo box).
    BOOL AttachEdit(ControlState* state);

    // Shows a valid, non-empty address in mask form; otherwise keeps what is shown and
    // returns FALSE (so an empty address never clears the edit).
    BOOL SetAddress(const std::string& text);
    // The dotted address of what is shown, validated.
    BOOL GetAddress(std::string& out) const;

    void OnChar(uint32_t ch) override;
    void OnKeyDown(uint32_t key, bool shift) override;
    void OnPaste() override;
};
