// The grid views' dialogs and printing: the styles dialog (font, colours, alignment,
// wrapping and maximum length of each named style), page setup, and a wxPrintout that
// prints the visible rows and columns with the layout's header and footer.
#pragma once

#include "document/archive/GridParam.h"

#include <wx/dialog.h>
#include <wx/print.h>

#include <vector>

class CBaseGridView;
class wxListBox;
class wxFontPickerCtrl;
class wxColourPickerCtrl;
class wxChoice;
class wxCheckBox;
class wxSpinCtrl;

class WxGridStylesDialog : public wxDialog {
public:
    WxGridStylesDialog(wxWindow* parent, const CGridStylesMap& styles);
    // The styles as the dialog holds them (the shown one included).
    const CGridStylesMap& Styles();
    // Shows the style of that index of the list.
    void SelectStyle(int index);
    wxListBox* List() const { return m_list; }
    wxColourPickerCtrl* Background() const { return m_background; }
    wxColourPickerCtrl* TextColour() const { return m_text; }
    wxChoice* Alignment() const { return m_align; }
    wxCheckBox* Wrap() const { return m_wrap; }
    wxSpinCtrl* MaxLength() const { return m_maxLength; }
    wxFontPickerCtrl* Font() const { return m_font; }

private:
    void Show(int index);
    void Keep();

    CGridStylesMap m_styles;
    int m_shown = -1;
    wxListBox* m_list = nullptr;
    wxFontPickerCtrl* m_font = nullptr;
    wxColourPickerCtrl* m_background = nullptr;
    wxColourPickerCtrl* m_text = nullptr;
    wxChoice* m_align = nullptr;
    wxCheckBox* m_wrap = nullptr;
    wxSpinCtrl* m_maxLength = nullptr;
};

class WxGridPrintout : public wxPrintout {
public:
    WxGridPrintout(CBaseGridView& view, const wxString& title);
    void OnPreparePrinting() override;
    bool HasPage(int page) override { return page >= 1 && page <= int(m_pages.size()); }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool OnPrintPage(int page) override;
    // The grid rows (from 1) that each page prints.
    const std::vector<std::vector<int32_t>>& Pages() const { return m_pages; }

private:
    CBaseGridView& m_view;
    std::vector<std::vector<int32_t>> m_pages;
    std::vector<int32_t> m_cols;
    double m_scale = 1;
    int m_lineHeight = 0;
};

// The display settings: grid lines, row and column headers, sorting by a header click.
class WxGridDisplayDialog : public wxDialog {
public:
    WxGridDisplayDialog(wxWindow* parent, const CGridProperties& properties);
    // The properties with the boxes' choices.
    CGridProperties Properties() const;
    wxCheckBox* Box(int index) const { return m_boxes[size_t(index)]; }

private:
    CGridProperties m_properties;
    std::vector<wxCheckBox*> m_boxes;
};

// Runs the styles dialog and gives the result to the view (and its siblings); false
// when cancelled.
bool ShowGridStylesDialog(wxWindow* parent, CBaseGridView& view);
void ShowGridPageSetup(wxWindow* parent, CBaseGridView& view);
void ShowGridDisplayDialog(wxWindow* parent, CBaseGridView& view);
void PrintGrid(wxWindow* parent, CBaseGridView& view, bool preview);
