// The filter dialog as the user meets it: each kind of bad input on OK shows its message
// and keeps the dialog open on the control at fault; schemes are created (a name in use
// in other letters is refused), switched and deleted with "Default Filter" always there.
#include "../ui/UiTestSupport.h"

#include "document/archive/TraceLogFilter.h"
#include "res/StringTable.h"
#include "views/eventlog/SystemLoggingFilterDlg.h"

#include <functional>

namespace {

using Ids = SystemLoggingFilterDlgIds;

// Runs within one test share the filters member: Play builds each dialog from it and writes it
// back only after IDOK, so a cancelled run hands nothing on to the next.
class FilterDialog : public ScriptedUiTest {
protected:
    // Plays the dialog on the filters: the script acts, then OK is pressed until it closes
    // (each refusal answered); returns the dialog's result.
    int32_t Play(const std::function<void(CSystemLoggingFilterDlg&)>& act)
    {
        CSystemLoggingFilterDlg dlg(filters);
        // The script is registered before DoModal because it runs inside that call. The cast holds
        // because the dialog opened under this id is the one built just above. Both tests end the
        // dialog within their act, by a click on OK or Cancel.
        host.Expect(Ids::IDD, [&](CDialog& d) { act(static_cast<CSystemLoggingFilterDlg&>(d)); });
        const int32_t result = dlg.DoModal();
        // The streamed front() is evaluated only when the expectation fails, so it is never called
        // on an empty list.
        EXPECT_TRUE(host.errors.empty()) << host.errors.front();
        if (result == IDOK)
            filters = dlg.GetFilters();
        return result;
    }
    static void Untick(CDialog& dlg, int32_t id)
    {
        // A toggle flips the box, so the state is checked first; toggling blindly would tick the
        // boxes that were clear.
        auto* box = dlg.GetDlgItemAs<CCheckListBox>(id);
        for (int32_t i = 0; i < box->GetCount(); ++i)
            if (box->GetCheck(i))
                UserInput::ToggleListBoxCheck(*dlg.FindState(id), i);
    }
    CTraceLogFilterArr filters;
};

TEST_F(FilterDialog, BadInputShowsItsMessageAndKeepsTheDialogOnTheControl)
{
    // Each case spoils one input through breakIt and names the control that must hold the focus
    // and the exact text of the message.
    struct Case {
        const char* what;
        std::function<void(CDialog&)> breakIt;
        int32_t focus;
        std::string message;
    } cases[] = {
        {"no severity", [](CDialog& d) { Untick(d, Ids::IDC_SEVERITIES); }, Ids::IDC_SEVERITIES,
         LoadResString(1060)},
        {"no type",
         [](CDialog& d) {
             DialogUser(d).Click(Ids::IDC_ALL_TYPES);
             Untick(d, Ids::IDC_TYPES);
         },
         Ids::IDC_TYPES, LoadResString(1061)},
        {"a comparison of time not chosen", [](CDialog& d) { DialogUser(d).Click(Ids::IDC_TIME_COMPARE); },
         Ids::IDC_TIME_COMBO, LoadResString(1062)},
        {"too many days",
         [](CDialog& d) {
             // 61 is one above the upper limit of 60 that the expected message quotes.
             DialogUser(d).Click(Ids::IDC_TIME_LAST);
             DialogUser(d).Retype(Ids::IDC_LAST_DAYS, "61");
         },
         Ids::IDC_LAST_DAYS, FormatResString(IDP_PARSE_INT_RANGE, {"1", "60"})},
        {"an address compare without one", [](CDialog& d) { DialogUser(d).Select(Ids::IDC_ADDRESS_COMBO, 1); },
         Ids::IDC_ADDRESS, LoadResString(1063)},
        {"a code compare without one", [](CDialog& d) {
             DialogUser(d).Select(Ids::IDC_CODE_COMBO, 1);
             DialogUser(d).Retype(Ids::IDC_CODE, "");
         },
         Ids::IDC_CODE, LoadResString(1064)},
        {"no rows", [](CDialog& d) { DialogUser(d).Retype(Ids::IDC_ROWS, "0"); }, Ids::IDC_ROWS,
         FormatResString(IDP_PARSE_INT_RANGE, {"1", "200"})},
        {"a description compare without one", [](CDialog& d) { DialogUser(d).Select(Ids::IDC_DESCRIPTION_COMBO, 1); },
         Ids::IDC_DESCRIPTION, LoadResString(1589)},
    };
    // Every case ends with Cancel, so filters is never reassigned and each dialog starts from the
    // same unspoiled values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the list makes the later count of one cover this case alone. The answer is set
        // up front because the message appears during the click on OK.
        boxes.shown.clear();
        boxes.Answer(IDOK);
        const int32_t result = Play([&](CSystemLoggingFilterDlg& d) {
            c.breakIt(d);
            DialogUser(d).Click(IDOK);
            EXPECT_FALSE(d.IsEnded());
            // With no focus at all the id compares as 0, which fails the expectation instead of
            // dereferencing null.
            ControlState* focus = d.GetFocusState();
            EXPECT_EQ(focus ? focus->id : 0, c.focus);
            DialogUser(d).Click(IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.message);
    }
}

TEST_F(FilterDialog, SchemesAreCreatedSwitchedAndDeleted)
{
    // Reads the combo afresh at each call, in display order, which is also the order that Select's
    // indexes follow.
    const auto names = [](CDialog& d) {
        auto* combo = d.GetDlgItemAs<CComboBox>(Ids::IDC_SCHEME);
        std::vector<std::string> out;
        for (int32_t i = 0; i < combo->GetCount(); ++i)
            out.push_back(combo->GetItemText(i));
        return out;
    };
    // Call this before clicking the new-scheme button, since that click opens the name dialog. The
    // text is captured by value because the script runs after this lambda has returned and its
    // argument may be gone.
    const auto name = [&](const std::string& typed) {
        host.Expect(SaveSchemeDlgIds::IDD, [typed](CDialog& d) {
            DialogUser(d).Type(SaveSchemeDlgIds::IDC_NAME, typed);
            DialogUser(d).Click(IDOK);
        });
    };
    // A single answer serves the whole test: only the refused name may raise a message, as the
    // count of one at the end confirms.
    boxes.Answer(IDOK);
    const int32_t result = Play([&](CSystemLoggingFilterDlg& d) {
        EXPECT_FALSE(d.GetDlgItem(Ids::IDC_DELETE_SCHEME)->IsWindowEnabled());
        // Edits made to "Default Filter" move into the new scheme; the old one keeps its values.
        DialogUser(d).Retype(Ids::IDC_ROWS, "12");
        name("Def");
        DialogUser(d).Click(Ids::IDC_NEW_SCHEME);
        // The combo puts "Def" at index 0 and "Default Filter" at 1, while GetNames below returns
        // them the other way round, so indexes of one must not be used on the other.
        EXPECT_EQ(names(d), (std::vector<std::string>{"Def", "Default Filter"}));
        EXPECT_EQ(d.Schemes().CurrentName(), "Def");
        EXPECT_TRUE(d.GetDlgItem(Ids::IDC_DELETE_SCHEME)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItemText(Ids::IDC_ROWS), "12");
        // A name in use, in other letters, is refused.
        name("default FILTER");
        DialogUser(d).Click(Ids::IDC_NEW_SCHEME);
        EXPECT_EQ(names(d).size(), 2u);
        // Switching shows the other scheme; deleting the current one makes the default current.
        DialogUser(d).Select(Ids::IDC_SCHEME, 1);
        // The 12 typed earlier went to "Def" only, so the default still shows 50.
        EXPECT_EQ(d.GetDlgItemText(Ids::IDC_ROWS), "50");
        DialogUser(d).Select(Ids::IDC_SCHEME, 0);
        name("Alarms");
        DialogUser(d).Click(Ids::IDC_NEW_SCHEME);
        // Creating "Alarms" made it current, so this click deletes that scheme and leaves "Def"
        // alone.
        DialogUser(d).Click(Ids::IDC_DELETE_SCHEME);
        EXPECT_EQ(names(d), (std::vector<std::string>{"Def", "Default Filter"}));
        EXPECT_EQ(d.Schemes().CurrentName(), "Default Filter");
        EXPECT_FALSE(d.GetDlgItem(Ids::IDC_DELETE_SCHEME)->IsWindowEnabled());
        // After the deletion the default is current; choosing "Def" again is what makes it the
        // current name once OK has stored the filters.
        DialogUser(d).Select(Ids::IDC_SCHEME, 0);
        DialogUser(d).Click(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, LoadResString(CSystemLoggingFilterDlg::kNameInUse));
    EXPECT_EQ(filters.GetNames(), (std::vector<std::string>{"Default Filter", "Def"}));
    EXPECT_EQ(filters.GetCurrentName(), "Def");
    EXPECT_EQ(filters.GetCurrentFilter()->maxRows, 12);
    EXPECT_EQ(filters.FindFilter("Default Filter")->maxRows, 50);
}

} // namespace
