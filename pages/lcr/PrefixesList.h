// The list editor of one kind of dialing prefix: a list of one column whose entries edit
// in place (digits, "*" and "#", at most 16 characters), a blank entry at its end where a
// new prefix is typed, and the New and Delete buttons of its caption strip. The dialog
// layer's list box edits nothing in place, so the list is a grid whose one column edits
// through the filtered cell control. Its owner hears of every change the user makes.
#pragma once

#include "ui/Controls.h"
#include "ui/GridControls.h"

#include <functional>
#include <string>
#include <vector>

class CDialog;

class CPrefixesLB : public CGXGridWnd {
public:
    static constexpr const char* kPrefixChars = "0123456789*#";
    static constexpr int32_t kMaxPrefixChars = 16;
    static constexpr int32_t COL_PREFIX = 1;

    // The list on the dialog's control, with the buttons of its caption strip.
    void Attach(CDialog* parent, int32_t listId, int32_t newId, int32_t deleteId);
    // Shows the prefixes, then the blank entry; an entry being edited is dropped.
    void SetPrefixes(const std::vector<std::string>& prefixes);
    // The entries before the blank one, in list order (an entry the user emptied included).
    std::vector<std::string> GetEntries() const;
    // Opens the entry at index (from 0) for in-place editing.
    BOOL EditEntry(int32_t index);
    // New opens the blank entry; Delete takes the current entry away (never the blank one).
    BOOL NewEntry();
    BOOL DeleteEntry();
    // A click on a button of the caption strip; FALSE when id is none of them.
    BOOL OnButton(int32_t id);
    // Heard when an entry changed, was added or goes, unless it was empty.
    void SetOnChanged(std::function<void()> handler) { m_onChanged = std::move(handler); }

protected:
    virtual void OnPrefixRenamed(int32_t index, const std::string& oldText, const std::string& newText);
    virtual void OnPrefixAdded(int32_t index, const std::string& text);
    // FALSE keeps the entry.
    virtual BOOL OnPrefixDeleting(int32_t index, const std::string& text);
    BOOL OnValidateCell(int32_t row, int32_t col, const std::string& value) override;
    void OnModifyCell(int32_t row, int32_t col) override;

private:
    int32_t BlankRow() const { return GetRowCount(); }
    void Changed();

    std::function<void()> m_onChanged;
    std::string m_textBefore; // the entry's text before the user's edit
    int32_t m_newId = 0, m_deleteId = 0;
    CBitmapButton m_newButton, m_deleteButton;
};
