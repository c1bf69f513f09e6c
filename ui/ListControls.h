// Combo boxes and list boxes: entries of text with 64-bit item data, sorted insert
// when the style asks for it, one current selection (several in a multi-selection list).
#pragma once

#include "ui/Controls.h"
#include "ui/ImageList.h"

// Shared entry handling of both kinds.
class CListBase : public CWnd {
public:
    int32_t AddString(const std::string& text);
    int32_t InsertString(int32_t index, const std::string& text);
    int32_t DeleteString(int32_t index); // remaining count, or -1
    void ResetContent();
    int32_t GetCount() const { return m_hWnd ? static_cast<int32_t>(m_hWnd->items.size()) : 0; }
    int32_t GetCurSel() const { return m_hWnd ? m_hWnd->curSel : -1; }
    int32_t SetItemData(int32_t index, uint64_t data);
    // The item data, or (uint64_t)-1 for a bad index, as the original returned.
    uint64_t GetItemData(int32_t index) const;
    // Searches after start (-1: from the top), wrapping; case-insensitive. -1 when not found.
    int32_t FindString(int32_t start, const std::string& prefix) const;
    int32_t FindStringExact(int32_t start, const std::string& text) const;
    // Index of the first entry whose item data equals data, -1 when none.
    int32_t FindItemData(uint64_t data) const;
    // The text of an entry; empty for a bad index.
    std::string GetItemText(int32_t index) const;

protected:
    bool ValidIndex(int32_t index) const { return index >= 0 && index < GetCount(); }
    void SetCurSelState(int32_t index);
    int32_t SelectIndex(int32_t index);
    int32_t SelectPrefix(int32_t start, const std::string& prefix);
    int32_t TextLength(int32_t index) const;
    int32_t Find(int32_t start, const std::string& text, bool exact) const;
};

class CComboBox : public CListBase {
public:
    int32_t SetCurSel(int32_t index); // index, or CB_ERR (also when clearing with -1)
    int32_t SelectString(int32_t start, const std::string& prefix);
    void GetLBText(int32_t index, std::string& out) const { out = GetItemText(index); }
    int32_t GetLBTextLen(int32_t index) const;
    BOOL LimitText(uint32_t max);
    BOOL SetEditSel(int32_t start, int32_t end);
    // The edit part of a drop-down combo (nullptr for a drop-list).
    ControlState* GetEditState() const { return m_hWnd ? m_hWnd->editChild.get() : nullptr; }
    // The pictures of a combo that shows one before each entry (CS_IMAGES); the combo
    // keeps a copy of the ids. An entry's image is an index of them, -1 for none.
    void SetImageList(const CImageList* list);
    BOOL SetItemImage(int32_t index, int32_t image);
    int32_t GetItemImage(int32_t index) const;
    // The icon id an entry shows; 0 for none.
    uint32_t GetItemIcon(int32_t index) const;
};

class CListBox : public CListBase {
public:
    int32_t SetCurSel(int32_t index);
    int32_t SelectString(int32_t start, const std::string& prefix);
    void GetText(int32_t index, std::string& out) const { out = GetItemText(index); }
    int32_t GetTextLen(int32_t index) const;
    // Multi-selection lists.
    int32_t SetSel(int32_t index, BOOL select = TRUE); // -1 = every entry
    int32_t GetSel(int32_t index) const;
    int32_t GetSelCount() const;
    std::vector<int32_t> GetSelItems() const;
};

// A list box with a check box before each entry (CS_CHECKBOXES). The user's toggle
// raises CLBN_CHKCHANGE with the entry in NotifyInfo::item; a read-only box keeps its
// checks (and still scrolls and selects).
class CCheckListBox : public CListBox {
public:
    void SetCheck(int32_t index, int32_t check); // 0, 1 or 2
    int32_t GetCheck(int32_t index) const;
    void SetReadOnly(BOOL readOnly = TRUE);
    bool IsReadOnly() const { return m_hWnd && m_hWnd->readOnly; }
};
