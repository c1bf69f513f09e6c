// The basic controls: labels, buttons and edits, as thin typed views of a ControlState.
#pragma once

#include "ui/Wnd.h"

// A label; with CS_NOTIFY it reports clicks (STN_CLICKED), with CS_ICON it shows an icon.
class CStatic : public CWnd {
public:
    void SetIcon(uint32_t iconId) { SetImage(iconId); }
    uint32_t GetIcon() const { return m_hWnd ? m_hWnd->image : 0; }
    // The static shows a colour (COLORREF, 0x00BBGGRR) while it is enabled, as an
    // owner-drawn sample; a disabled one shows none.
    void SetSampleColour(uint32_t colour);
    int64_t GetSampleColour() const { return m_hWnd ? m_hWnd->sample : -1; }
};

class CButton : public CWnd {
public:
    // The icon the button shows (res/Icons.h), 0 for none.
    void SetIcon(uint32_t iconId) { SetImage(iconId); }
    uint32_t GetIcon() const { return m_hWnd ? m_hWnd->image : 0; }
    int32_t GetCheck() const { return m_hWnd ? m_hWnd->check : BST_UNCHECKED; }
    // 0, 1 or 2; 2 only for a three-state box (others take it as checked).
    void SetCheck(int32_t check);
};

// A button that shows a picture instead of its label (its template says CS_ICON and
// names the picture), and says what it does in a tooltip. It takes the focus, the Tab
// key and the space bar as any button does.
class CBitmapButton : public CButton {
public:
    // Takes over the dialog's button id, with the picture and the tooltip.
    BOOL AutoLoad(int32_t id, CWnd* parent, uint32_t iconId, const std::string& tip);
};

class CEdit : public CWnd {
public:
    void LimitText(uint32_t max = 0);
    void SetLimitText(uint32_t max) { LimitText(max); }
    uint32_t GetLimitText() const { return m_hWnd ? m_hWnd->limit : 0; }
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    void SetSel(int32_t start, int32_t end);
    void GetSel(int32_t& start, int32_t& end) const;
    // Replaces the selection (the text limit applies, as to typing).
    void ReplaceSel(const std::string& text);
    void Clear() { ReplaceSel(std::string()); }

    // The edit's own handling of typed characters, keys and paste.
    void OnChar(uint32_t ch) override;
    void OnKeyDown(uint32_t key, bool shift) override;
    void OnPaste() override;

protected:
    // Inserts over the selection what the limit allows; FALSE when nothing could go in.
    bool InsertText(const std::string& text);
};
