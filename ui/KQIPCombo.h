// A combo box for an address with a list of earlier entries kept in the user's profile
// ("List Count" and "Address %d" under a section). In address mode its edit part is a
// masked IP edit; in free-text mode (CHistoryCombo) it takes any text.
#pragma once

#include "ui/KQIPEdit.h"
#include "ui/ListControls.h"

#include <string>
#include <vector>

class CKQIPCombo : public CComboBox {
public:
    // Takes over the dialog's combo (and in address mode its edit part) and loads the
    // history of the section, when one is given. FALSE when taking over fails.
    BOOL Init(int32_t id, CWnd* parent, BOOL freeText, const char* section);
    // Free text: the text, TRUE when not empty. Address mode: the validated address.
    BOOL GetText(std::string& out) const;
    // Free text: refuses an empty text. Address mode: the edit's SetAddress.
    BOOL SetText(const std::string& text);
    // At most this many remembered entries (0: no limit).
    void SetMaxHistory(uint32_t count) { m_nMaxHistory = count; }
    // Remembers the text (or, when empty, the combo's current text) in the profile,
    // dropping the oldest entry when the maximum is reached. The drop-down list shows
    // the new entry from the next Init on.
    void AddToHistory(const std::string& text = std::string());

    const std::vector<std::string>& GetHistory() const { return m_history; }
    BOOL IsFreeText() const { return m_bFreeText; }
    CKQIPEdit& GetIPEdit() { return m_edit; }

    BOOL OnChildNotify(int32_t code) override;

private:
    // The entries stored in the profile now, oldest first.
    std::vector<std::string> ReadStoredHistory() const;

    CKQIPEdit m_edit;
    std::vector<std::string> m_history;
    std::string m_section;
    BOOL m_bFreeText = FALSE;
    uint32_t m_nMaxHistory = 0;
};
