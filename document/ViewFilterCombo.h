// The View toolbar's filter combo as a model: a drop-down list of the document's view
// filters (text the filter's name, item data its id), kept in step with the document's
// current filter by UpdateFilterCombo, which the active main view runs when the frame
// asks it (after every idle update and when the user chose an entry). The wx combo
// mirrors it and reports the user's choice and the drop-down state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAdminDoc;

class CViewFilterCombo {
public:
    struct Entry {
        std::string text;
        uint32_t data = 0;
    };

    const std::vector<Entry>& Entries() const { return m_entries; }
    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    void ResetContent();
    int32_t AddString(const std::string& text, uint32_t data);
    int32_t GetCurSel() const { return m_sel; }
    // -1 clears the selection; an index out of range does too and returns -1.
    int32_t SetCurSel(int32_t index);
    uint32_t GetItemData(int32_t index) const;
    // The first entry from the top whose text begins with prefix, ignoring case; -1 when none.
    int32_t FindString(const std::string& prefix) const;
    bool GetDroppedState() const { return m_dropped; }
    void SetDroppedState(bool dropped) { m_dropped = dropped; }

    // Told after the program changed the entries or the selection.
    std::function<void()> onChanged;

private:
    void Changed();

    std::vector<Entry> m_entries;
    int32_t m_sel = -1;
    bool m_dropped = false;
};

// Keeps the combo and the document's current filter in step; true when a filter is
// current afterwards. combo null: the combo window does not exist. mainChildFrame: the
// view asking sits in the main view's child frame (any other view empties the combo).
// userChoice: the user chose the selected entry, which then becomes current (the
// document is modified and hears hint 11); otherwise the combo follows the document.
bool UpdateFilterCombo(CAdminDoc& doc, CViewFilterCombo* combo, bool mainChildFrame, bool userChoice);
