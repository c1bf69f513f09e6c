// The main view's two dialogs: the modeless "Find" (the program's find settings, and
// "Find Next" runs Find Again on the view) and "Add Items to Group", the choice of how
// dragged or pasted parents and folders go into an administrative group.
#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <vector>

class wxButton;
class wxCheckBox;
class wxTextCtrl;

class CMainViewFindDlg : public wxDialog {
public:
    static constexpr uint32_t kHelpId = 98;

    // findNext: runs Find Again on the view with the settings just written.
    CMainViewFindDlg(wxWindow* parent, std::function<void()> findNext);

    wxTextCtrl* GetFindEdit() const { return m_text; }
    wxButton* GetFindNextButton() const { return m_findNext; }
    wxButton* GetHelpButton() const { return m_help; }
    // The column boxes, in column order.
    const std::vector<wxCheckBox*>& GetColumnBoxes() const { return m_columns; }
    // "Find Next": the controls into the settings, then the search.
    void OnFindNext();
    void UpdateFindButton();

private:
    std::function<void()> m_onFindNext;
    wxTextCtrl* m_text = nullptr;
    wxCheckBox* m_wholeWord = nullptr;
    wxCheckBox* m_exactPhrase = nullptr;
    wxCheckBox* m_matchCase = nullptr;
    wxCheckBox* m_backwards = nullptr;
    std::vector<wxCheckBox*> m_columns;
    wxButton* m_findNext = nullptr;
    wxButton* m_help = nullptr;
};

// The choice 0 to 3, or -1 for Cancel; the two parent choices only when parents are among
// the items.
int AskGroupDropping(wxWindow* parent, bool folders, bool parents);
