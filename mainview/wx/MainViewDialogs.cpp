/*
 * Builds the modeless find dialog and the modal question about adding items to a group. The find
 * dialog fills its controls from the program-wide find settings when it is made and writes them
 * back only on Find Next, just before it calls the search callback. Cancelling therefore drops
 * edits made since the last Find Next. The group question keeps no state and returns the index of
 * the chosen radio button.
 */
#include "mainview/wx/MainViewDialogs.h"

#include "mainview/MainViewOptions.h"
#include "mainview/commands/FindSettings.h"
#include "ui/ModalState.h"
#include "ui/UiServices.h"
#include "ui/wx/WxText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CMainViewFindDlg::CMainViewFindDlg(wxWindow* parent, std::function<void()> findNext)
    : wxDialog(parent, wxID_ANY, "Find"), m_onFindNext(std::move(findNext))
{
    const CMainViewFindContenst& s = GetMainViewFindSettings();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Fi&nd what:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_text = new wxTextCtrl(this, wxID_ANY, FromAnsi(s.findText));
    row->Add(m_text, 1);
    sizer->Add(row, 0, wxEXPAND | wxALL, 8);
    // Each entry holds the address of a member pointer, so the loop below both creates the box and
    // stores it. The members are null until then, and the SetValue calls must stay after the loop.
    const std::pair<wxCheckBox**, const char*> boxes[] = {
        {&m_wholeWord, "Match &whole word only"},
        {&m_exactPhrase, "Match exact &phrase"},
        {&m_matchCase, "Match &case"},
        {&m_backwards, "&Find backwards"},
    };
    for (const auto& [box, label] : boxes) {
        *box = new wxCheckBox(this, wxID_ANY, label);
        sizer->Add(*box, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    }
    m_wholeWord->SetValue(s.wholeWord);
    m_exactPhrase->SetValue(s.exactPhrase);
    m_matchCase->SetValue(s.matchCase);
    m_backwards->SetValue(s.backwards);
    // The column boxes show the current column headings.
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Find in columns");
    const std::vector<std::string> headings = GetColumnHeadings();
    // Reads three headings without checking the size, so GetColumnHeadings must give at least
    // three.
    for (size_t i = 0; i < 3; ++i) {
        auto* box = new wxCheckBox(group->GetStaticBox(), wxID_ANY, FromAnsi(headings[i]));
        // Bit i stands for column i: a value of 5 ticks the first and third boxes.
        box->SetValue((s.columns >> i) & 1);
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateFindButton(); });
        group->Add(box, 0, wxALL, 4);
        // The position in this vector is the bit number OnFindNext writes back, so the order must
        // stay that of the headings.
        m_columns.push_back(box);
    }
    sizer->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_findNext = new wxButton(this, wxID_ANY, "Find Next");
    m_findNext->SetDefault();
    buttons->Add(m_findNext, 0, wxRIGHT, 6);
    m_help = new wxButton(this, wxID_HELP, "&Help");
    buttons->Add(m_help, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);
    m_text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateFindButton(); });
    m_findNext->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFindNext(); });
    m_help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { GetUiServices().ShowHelp(kHelpId); });
    // Modeless: Cancel takes the window down; the settings stay.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); }, wxID_CANCEL);
    // The dialog was not opened with ShowModal, so closing has to destroy the window; there is no
    // modal loop to end.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
    // The handlers only see later changes, so the button's first state is set here, once every
    // control it reads exists.
    UpdateFindButton();
}

void CMainViewFindDlg::UpdateFindButton()
{
    bool anyColumn = false;
    for (wxCheckBox* box : m_columns)
        anyColumn = anyColumn || box->GetValue();
    // A search needs some text and at least one ticked column.
    m_findNext->Enable(!m_text->GetValue().empty() && anyColumn);
}

void CMainViewFindDlg::OnFindNext()
{
    CMainViewFindContenst& s = GetMainViewFindSettings();
    std::string text;
    // The text is converted before anything is stored: when that fails, the settings stay as they
    // were and no search runs.
    if (!ToAnsi(m_text->GetValue(), text))
        return;
    // Only the bits of the shown columns change: unticking the second box turns 7 into 5, and
    // higher bits are kept.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i]->GetValue())
            s.columns = uint16_t(s.columns | (1u << i));
        else
            s.columns = uint16_t(s.columns & ~(1u << i));
    }
    s.matchCase = m_matchCase->GetValue();
    s.backwards = m_backwards->GetValue();
    s.findText = text;
    s.wholeWord = m_wholeWord->GetValue();
    s.exactPhrase = m_exactPhrase->GetValue();
    // Comes last because the search reads the settings written above.
    if (m_onFindNext)
        m_onFindNext();
}

// The folders flag does not affect the choices. The answer is the position in the list, so the two
// parent choices are appended last and 0 and 1 mean the same with or without them.
int AskGroupDropping(wxWindow* parent, bool, bool parents)
{
    wxDialog dialog(parent, wxID_ANY, "Add Items to Group");
    wxArrayString choices;
    choices.Add("&Keep parent-child hierarchy");
    choices.Add("Add this parent's &children only");
    if (parents) {
        choices.Add("Add this &parent only");
        choices.Add("Add parent and its children &without hierarchy");
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* radio = new wxRadioBox(&dialog, wxID_ANY, "Choose how you wish to add the items:", wxDefaultPosition,
                                 wxDefaultSize, choices, 1, wxRA_SPECIFY_COLS);
    radio->SetSelection(0);
    sizer->Add(radio, 0, wxEXPAND | wxALL, 8);
    sizer->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(sizer);
    ModalScope modal; // messages of the servers wait while the question is open
    // The first choice is preselected, so OK without a click gives 0; closing the dialog any other
    // way gives -1.
    return dialog.ShowModal() == wxID_OK ? radio->GetSelection() : -1;
}
