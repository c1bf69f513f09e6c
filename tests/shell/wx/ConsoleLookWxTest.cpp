// How the running console's main view looks and what its frame offers around it: the view
// filter chosen in the View bar's combo, the options of the Options sheet, printing the
// tree and customizing the tool bars.
#include "ConsoleFixture.h"

#include "mainview/wx/TreeViewLook.h"

#include <wx/choice.h>

#include <string>
#include <vector>

namespace {

class ConsoleLookWx : public ConsoleFixture {
protected:
    // Picks an entry of the filter combo as the user does.
    void ChooseFilter(wxChoice* combo, const wxString& text)
    {
        const int index = combo->FindString(text);
        ASSERT_NE(index, wxNOT_FOUND) << text;
        combo->SetSelection(index);
        wxCommandEvent choice(wxEVT_CHOICE, combo->GetId());
        choice.SetEventObject(combo);
        choice.SetInt(index);
        combo->ProcessWindowEvent(choice);
    }
};

TEST_F(ConsoleLookWx, TheViewFilterChosenInTheComboFiltersTheTreeAndMarksTheHeader)
{
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    wxChoice* combo = frame->GetViewFilterChoice();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(WaitLong([&] { return combo->GetCount() == 6 && combo->IsEnabled(); }, std::chrono::seconds(5)));
    std::vector<std::string> entries;
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        entries.push_back(combo->GetString(i).ToStdString());
    EXPECT_EQ(entries, (std::vector<std::string>{"Entire System", "Systems In Call", "Systems Logged In",
                                                 "Systems Not Logged In", "Systems with an outdated version",
                                                 "Systems without Bandwidth group"}));
    EXPECT_EQ(combo->GetStringSelection().ToStdString(), "Entire System");

    wxDataViewCtrl* ctrl = tree->GetControl();
    const size_t all = tree->GetTree().GetItemCount();
    ASSERT_NO_FATAL_FAILURE(ChooseFilter(combo, "Systems Not Logged In"));
    EXPECT_EQ(doc->GetCore().GetViewFilterId(), VIEW_FILTER_NOT_LOGGED_ON);
    EXPECT_LT(tree->GetTree().GetItemCount(), all) << "the tree shows fewer nodes";
    EXPECT_EQ(ctrl->GetColumn(0)->GetTitle().ToStdString(), "Systems Not Logged In (filter is active)");
    EXPECT_TRUE(IsHeadingHighlighted(*ctrl, 0));
    // The combo keeps the choice through the frame's idle updates.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(combo->GetStringSelection().ToStdString(), "Systems Not Logged In");

    ASSERT_NO_FATAL_FAILURE(ChooseFilter(combo, "Entire System"));
    EXPECT_EQ(doc->GetCore().GetViewFilterId(), VIEW_FILTER_ENTIRE_SYSTEM);
    EXPECT_EQ(tree->GetTree().GetItemCount(), all);
    EXPECT_EQ(ctrl->GetColumn(0)->GetTitle().ToStdString(), "Video Conferencing Item");
    EXPECT_FALSE(IsHeadingHighlighted(*ctrl, 0));
}

} // namespace
