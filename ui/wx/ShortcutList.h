// A list control shown as a shortcut bar (CS_SHORTCUTBAR): each row a large icon above its
// first column's text, wrapped to the bar's width so that no name is cut, and the
// selected row framed rather than filled. Choosing a row is the row's NM_CLICK; the frame
// stays where the model's selection is.
#pragma once

#include "ui/Wnd.h"

#include <wx/vlbox.h>

#include <memory>
#include <vector>

class ControlAdapter;

class ShortcutList : public wxVListBox {
public:
    ShortcutList(wxWindow* parent, const wxPoint& pos, const wxSize& size, ControlState& s, std::weak_ptr<int> alive);

    // The rows, their images and the selection as the model has them.
    void ShowRows();
    // The lines a row's text takes at the bar's width.
    std::vector<wxString> LinesOf(size_t row) const;
    // The row framed as the current one, -1 none.
    int FramedRow() const { return GetSelection(); }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    // Room for a picture and a line of text per row, as a list would ask.
    wxSize DoGetBestClientSize() const override;

private:
    const ControlState* Model() const { return m_alive.expired() ? nullptr : m_state; }
    int IconSize() const;

    ControlState* m_state;
    std::weak_ptr<int> m_alive;
    int m_shownWidth = 0;
};

const ControlAdapter& ShortcutListAdapter();
