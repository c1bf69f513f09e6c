// What the filter dialog does with its controls and its schemes: the checks of storing
// in their fixed order (each alone, and the first of several), what a good store
// writes, and creating, switching and deleting schemes with a current one always there.
#include "views/eventlog/FilterChecks.h"
#include "views/eventlog/FilterSchemes.h"

#include "res/StringTable.h"
#include "res/dialogs/SystemLoggingFilterDlgIds.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Ids = SystemLoggingFilterDlgIds;
using C = FilterControls;

// Controls that pass every check: a comparison of time, and every field compared.
C Good()
{
    C c;
    // The two severity bits add up to 10, the mask AGoodStoreWritesEveryField expects back.
    c.checkedSeverities = 2 | 8;
    c.checkedTypes = 0x1 | 0x200;
    c.timeRadio = 2;
    c.timeMode = FILTER_BETWEEN;
    // The start lies one day before the end, so swapping the two is enough to make the "start
    // after end" check fail.
    c.from = OleDateTime::FromLocal(2026, 12, 1, 0, 0, 0);
    c.to = OleDateTime::FromLocal(2026, 12, 2, 0, 0, 0);
    c.lastDaysText = "3";
    c.addressMode = FILTER_EQUALS;
    c.addressText = "10.0.0.7";
    c.codeMode = FILTER_GREATER;
    c.codeText = "404";
    c.rowsText = "75";
    c.infoMode = FILTER_CONTAINS;
    c.infoText = "lost";
    c.handledRadio = 2;
    return c;
}

// Builds the expected range message from the string table, so the table of checks fixes the two
// limits and not the wording around them. Range(1, 200), for example, fills in "1" and "200".
std::string Range(int64_t low, int64_t high)
{
    return FormatResString(IDP_PARSE_INT_RANGE, {std::to_string(low), std::to_string(high)});
}

// One way to spoil a good set of controls, with the failure the store must then report. breakIt
// changes as little as the check needs, and control, messageId and message together form the
// expected FilterCheckFailure. Checks with the same step number look at the same group of
// controls.
struct Check {
    int step; // the step of the store that checks it
    const char* what;
    std::function<void(C&)> breakIt;
    int32_t control;
    uint32_t messageId;
    std::string message;
};

// In the order the dialog checks.
const std::vector<Check>& Checks()
{
    // Built once and handed out by reference. The steps must not go down from one entry to the
    // next, because the test below looks for later failures only among the entries after the
    // current one.
    static const std::vector<Check> checks = {
        {1, "no severity", [](C& c) { c.checkedSeverities = 0; }, Ids::IDC_SEVERITIES, 1060,
         "Please select at least one severity to view."},
        {2, "no type", [](C& c) { c.checkedTypes = 0; }, Ids::IDC_TYPES, 1061,
         "Please select at least one category type to view."},
        {3, "no time compare", [](C& c) { c.timeMode.reset(); }, Ids::IDC_TIME_COMBO, 1062,
         "Please select a filter for the field."},
        {3, "no start", [](C& c) { c.from.status = OleDateTime::kInvalid; }, Ids::IDC_FROM, 1066,
         "Please enter a valid date/time string."},
        {3, "no end", [](C& c) { c.to.status = OleDateTime::kNull; }, Ids::IDC_TO, 1066,
         "Please enter a valid date/time string."},
        {3, "start after end", [](C& c) { std::swap(c.from, c.to); }, Ids::IDC_FROM, 1065,
         "The start time is later than the end time.\nPlease enter an earlier start time or a later end time."},
        {4, "no address compare", [](C& c) { c.addressMode.reset(); }, Ids::IDC_ADDRESS_COMBO, 1062,
         "Please select a filter for the field."},
        {4, "no address", [](C& c) { c.addressText.clear(); }, Ids::IDC_ADDRESS, 1063,
         "Please type the address to filter by."},
        {5, "no code compare", [](C& c) { c.codeMode.reset(); }, Ids::IDC_CODE_COMBO, 1062,
         "Please select a filter for the field."},
        {5, "no code", [](C& c) { c.codeText.clear(); }, Ids::IDC_CODE, 1064, "Please type the error code to filter by."},
        {5, "a code beyond 32 bits", [](C& c) { c.codeText = "99999999999"; }, Ids::IDC_CODE, IDP_PARSE_INT_RANGE,
         Range(INT32_MIN, INT32_MAX)},
        {6, "no rows", [](C& c) { c.rowsText = "0"; }, Ids::IDC_ROWS, IDP_PARSE_INT_RANGE, Range(1, 200)},
        {6, "too many rows", [](C& c) { c.rowsText = "201"; }, Ids::IDC_ROWS, IDP_PARSE_INT_RANGE, Range(1, 200)},
        {6, "rows not typed", [](C& c) { c.rowsText.clear(); }, Ids::IDC_ROWS, IDP_PARSE_INT, "Please enter an integer."},
        {7, "no description compare", [](C& c) { c.infoMode.reset(); }, Ids::IDC_DESCRIPTION_COMBO, 1062,
         "Please select a filter for the field."},
        {7, "no description", [](C& c) { c.infoText.clear(); }, Ids::IDC_DESCRIPTION, 1589,
         "Please type the description to filter by."},
    };
    return checks;
}

// Each check is tried twice: once as the only thing wrong, and once with later steps broken too.
// The first run shows that the check exists, the second that nothing further down is reported
// before it.
TEST(FilterDialogChecks, EachCheckAloneAndTheFirstOfSeveral)
{
    const auto& checks = Checks();
    for (size_t i = 0; i < checks.size(); ++i) {
        SCOPED_TRACE(checks[i].what);
        const FilterCheckFailure expected{checks[i].control, checks[i].messageId, checks[i].message};
        // Every run starts from a new Good(), so a break made for one check can't leak into the
        // next.
        C alone = Good();
        checks[i].breakIt(alone);
        CTraceLogFilter f;
        EXPECT_EQ(StoreFilterControls(alone, f), expected);
        // With a failure in every later step too, this one is still the one reported.
        C several = Good();
        checks[i].breakIt(several);
        // Holds the highest step broken so far, so at most one break is added for each later step.
        // For "no severity" in step 1 these are "no type", "no time compare", "no address
        // compare", "no code compare", "no rows" and "no description compare". Breaks of one step
        // can undo or alter each other: the swap of "start after end" would carry an invalid start
        // over to the end control.
        int step = checks[i].step;
        for (size_t j = i + 1; j < checks.size(); ++j) {
            if (checks[j].step > step) {
                checks[j].breakIt(several);
                step = checks[j].step;
            }
        }
        EXPECT_EQ(StoreFilterControls(several, f), expected);
    }
}

// Each case changes the good controls, which compare between 1 and 2 December 2026, and gives the
// store's answer and the mode left in the filter. A comparison with a single moment reads it from
// the start control: "after" passes with an invalid end, while "before" fails with an invalid
// start. "Between" accepts a start equal to its end.
TEST(FilterDialogChecks, TheTimeChoicesAndTheirOwnChecks)
{
    const struct {
        const char* what;
        std::function<void(C&)> set;
        // Empty where the store must succeed.
        std::optional<FilterCheckFailure> failure;
        int32_t timeMode;
    } cases[] = {
        {"any time, whatever the rest says", [](C& c) { c.timeRadio = 0, c.timeMode.reset(); }, std::nullopt,
         FILTER_ANY},
        {"last 60 days", [](C& c) { c.timeRadio = 1, c.lastDaysText = "60"; }, std::nullopt, FILTER_LAST_DAYS},
        {"last 61 days", [](C& c) { c.timeRadio = 1, c.lastDaysText = "61"; },
         FilterCheckFailure{Ids::IDC_LAST_DAYS, IDP_PARSE_INT_RANGE, Range(1, 60)}, FILTER_LAST_DAYS},
        {"last days not typed", [](C& c) { c.timeRadio = 1, c.lastDaysText = ""; },
         FilterCheckFailure{Ids::IDC_LAST_DAYS, IDP_PARSE_INT, "Please enter an integer."}, FILTER_LAST_DAYS},
        {"after, without an end", [](C& c) { c.timeMode = FILTER_GREATER, c.to.status = 1; }, std::nullopt,
         FILTER_GREATER},
        {"before, without a start", [](C& c) { c.timeMode = FILTER_LESS, c.from.status = 2; },
         FilterCheckFailure{Ids::IDC_FROM, 1066, "Please enter a valid date/time string."}, FILTER_LESS},
        {"between, one moment", [](C& c) { c.to = c.from; }, std::nullopt, FILTER_BETWEEN},
        {"no radio checked", [](C& c) { c.timeRadio = -1; }, std::nullopt, FILTER_ANY},
    };
    // Only the time controls differ between the cases, and the others pass their checks, so any
    // failure comes from the time step.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        C controls = Good();
        c.set(controls);
        CTraceLogFilter f;
        EXPECT_EQ(StoreFilterControls(controls, f), c.failure);
        // Compared after a refusal too. With 61 days the store fails, yet the mode is already
        // FILTER_LAST_DAYS, so a refused store can leave the filter partly written. A caller that
        // needs the old values after a failure must store into a copy.
        EXPECT_EQ(f.timeMode, c.timeMode);
    }
}

TEST(FilterDialogChecks, AGoodStoreWritesEveryField)
{
    CTraceLogFilter f;
    // Differs from the 404 in the controls, so the check of the code below can't pass on a value
    // that was there before.
    f.code = 17;
    C c = Good();
    // Wins over the checked types: the controls still hold 0x1 | 0x200, but the stored mask has
    // every bit set, including bits no listed type uses.
    c.showAllTypes = true;
    ASSERT_EQ(StoreFilterControls(c, f), std::nullopt);
    EXPECT_EQ(f.severityMask, 10u);
    EXPECT_EQ(f.appTypeMask, ~uint64_t(0)); // every type: all 64 bits
    EXPECT_EQ(f.timeMode, FILTER_BETWEEN);
    EXPECT_EQ(f.from, c.from);
    EXPECT_EQ(f.to, c.to);
    EXPECT_EQ(f.addressMode, FILTER_EQUALS);
    EXPECT_EQ(f.address, "10.0.0.7");
    EXPECT_EQ(f.codeMode, FILTER_GREATER);
    EXPECT_EQ(f.code, 404);
    EXPECT_EQ(f.maxRows, 75);
    EXPECT_EQ(f.infoMode, FILTER_CONTAINS);
    EXPECT_EQ(f.info, "lost");
    // The radio's number is stored as the mode unchanged: 2 stays 2.
    EXPECT_EQ(f.handledMode, 2);

    // Loaded into the controls and stored again, a filter is unchanged.
    CTraceLogFilter again = f;
    again.name = f.name;
    // The target starts as a copy of f, so the comparison after this shows that loading and
    // storing changed no field. It would not notice a field that the store leaves alone.
    ASSERT_EQ(StoreFilterControls(LoadFilterControls(f), again), std::nullopt);
    EXPECT_TRUE(again == f);

    // Any code: the disabled edit's text is not a reason to refuse.
    c.codeMode = FILTER_ANY;
    // The same text is refused by the "a code beyond 32 bits" check when a comparison of codes is
    // chosen.
    c.codeText = "99999999999";
    ASSERT_EQ(StoreFilterControls(c, f), std::nullopt);
    EXPECT_EQ(f.codeMode, FILTER_ANY);
    // The text is not read for "any code", so the number from the first store stays.
    EXPECT_EQ(f.code, 404);
}

// ---------------------------------------------------------------- schemes

CTraceLogFilterArr ViewFilters()
{
    // The set already holds "Default Filter" when it is made, so with "Alarms" added its size is
    // 2.
    CTraceLogFilterArr set;
    auto alarms = std::make_unique<CTraceLogFilter>();
    alarms->name = "Alarms";
    alarms->severityMask = 8;
    // The set takes ownership and the local pointer is null afterwards, so name and mask have to
    // be filled in before this line.
    set.AddFilter(std::move(alarms));
    set.SelectFilter("Alarms");
    return set;
}

// Names are compared without regard to case and as a whole: "ALARMS" is taken, while "Def" is free
// although "Default Filter" begins with it. An empty name gets an answer of its own, kNothing.
TEST(FilterDialogSchemes, NewNames)
{
    CFilterSchemes schemes(ViewFilters());
    EXPECT_EQ(schemes.CheckNewName(""), CFilterSchemes::NewScheme::kNothing);
    EXPECT_EQ(schemes.CheckNewName("default FILTER"), CFilterSchemes::NewScheme::kInUse);
    EXPECT_EQ(schemes.CheckNewName("ALARMS"), CFilterSchemes::NewScheme::kInUse);
    // kCreated here means only that the name could be used. CheckNewName adds nothing, which the
    // size of 2 below confirms.
    EXPECT_EQ(schemes.CheckNewName("Def"), CFilterSchemes::NewScheme::kCreated);
    EXPECT_EQ(schemes.CreateNew("alarms"), CFilterSchemes::NewScheme::kInUse);
    EXPECT_EQ(schemes.Filters().GetSize(), 2u);
    EXPECT_EQ(LoadResString(1165), "This name is already in use.\nPlease type a different name.");
}

// The edits go into the current scheme first and CreateNew follows, the order this test depends
// on. Afterwards "Severe" has the edited mask 4, and "Alarms" is back at 8, the value it had when
// the dialog's set was made.
TEST(FilterDialogSchemes, ANewSchemeTakesTheEditsAndTheOldOneKeepsItsValues)
{
    const CTraceLogFilterArr view = ViewFilters();
    CFilterSchemes schemes(view);
    EXPECT_EQ(schemes.CurrentName(), "Alarms");
    EXPECT_TRUE(schemes.CanDelete());
    // Current() gives access to the scheme itself, so this writes straight into "Alarms" in the
    // dialog's own set.
    schemes.Current().severityMask = 4; // stored from the controls
    ASSERT_EQ(schemes.CreateNew("Severe"), CFilterSchemes::NewScheme::kCreated);
    EXPECT_EQ(schemes.CurrentName(), "Severe");
    EXPECT_EQ(schemes.Current().severityMask, 4u);
    EXPECT_EQ(schemes.Filters().FindFilter("Alarms")->severityMask, 8u);
    // The view's filters are the view's until it takes the dialog's over.
    EXPECT_EQ(view.GetSize(), 2u);
}

TEST(FilterDialogSchemes, ThereIsAlwaysACurrentScheme)
{
    CTraceLogFilterArr view = ViewFilters();
    // No filter has this name, so the schemes made from this set have to fall back to the default
    // one.
    view.SelectFilter("Gone");
    CFilterSchemes schemes(view);
    EXPECT_EQ(schemes.CurrentName(), "Default Filter");
    // The default scheme can't be deleted, which is what guarantees that there is something to
    // fall back to.
    EXPECT_FALSE(schemes.CanDelete());

    schemes.Select("Alarms");
    // Deletes the scheme that is current at this moment, so the current one has to change to the
    // default along with it.
    schemes.Delete("Alarms");
    EXPECT_EQ(schemes.CurrentName(), "Default Filter");
    EXPECT_EQ(schemes.Filters().GetNames(), std::vector<std::string>{"Default Filter"});
    // Asking for the deletion anyway has no effect on the list: the default scheme is still there,
    // with its 50 rows.
    schemes.Delete("Default Filter");
    EXPECT_EQ(schemes.Filters().GetNames(), std::vector<std::string>{"Default Filter"});
    EXPECT_EQ(schemes.Current().maxRows, 50);
    // An unknown name must not leave the schemes without a current one. The default was current
    // before the call too, so this doesn't tell whether the selection stayed or fell back.
    schemes.Select("Nothing of that name");
    EXPECT_EQ(schemes.CurrentName(), "Default Filter");
}

} // namespace
