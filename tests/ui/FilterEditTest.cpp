/*
 * Checks which characters an edit lets in and how spin cells step and validate their text.
 * CFilterChars decides on single bytes; the edit tests send typing and pastes through a
 * CFilterEdit attached to a dialog's control. The spin functions take settings and a text and
 * return a result, so they need no window. Beeps() is a running total within a test, so later
 * expectations include the earlier beeps.
 */
#include "UiTestSupport.h"

#include "ui/FilterEdit.h"

namespace {

const DialogTemplate kTemplate{900, "Filter", 0, 0, {{10, CtrlKind::Edit, "", CS_NONE, {}}}};

struct FilterDialog : CDialog {
    FilterDialog() : CDialog(&kTemplate) {}
    BOOL OnInitDialog() override
    {
        // Ties the member to control 10, so that the filter set on the member applies to what the
        // user types there.
        edit.SubclassDlgItem(10, this);
        return CDialog::OnInitDialog();
    }
    CFilterEdit edit;
};

class FilterEditTest : public ScriptedUiTest {
protected:
    void SetUp() override { OpenModeless(dlg); }
    void TearDown() override { dlg.DestroyWindow(); }
    FilterDialog dlg;
    DialogUser user{dlg};
};

TEST(FilterChars, DecidesEachByteByTheSets)
{
    // An empty allowed set restricts nothing, so only the excluded set counts then. Control codes
    // pass even when just digits are allowed; otherwise backspace and copying would stop working
    // in a filtered edit.
    struct Case {
        const char* allowed;
        const char* excluded;
        unsigned ch;
        bool passes;
    } cases[] = {
        {"0123456789", "", '5', true},
        {"0123456789", "", 'a', false},
        {"0123456789", "", 8, true},    // backspace
        {"0123456789", "", 3, true},    // Ctrl+C
        {"0123456789", "", 127, true},  // DEL
        {"0123456789", "", 233, false}, // a non-ASCII byte is filtered like any other
        {"0123456789", "", 0xA0, false},
        {"", "'", '\'', false},
        {"", "'", 'x', true},
        {"", "'", 233, true},
        {"\xE9", "", 233, true},
        {"", "", 255, true},
    };
    for (const auto& c : cases) {
        CFilterChars f;
        f.SetAllowedChars(c.allowed);
        f.SetExcludedChars(c.excluded);
        EXPECT_EQ(f.IsCharAllowed(c.ch) != FALSE, c.passes) << "allowed=" << c.allowed << " ch=" << c.ch;
    }
}

TEST_F(FilterEditTest, TypingKeepsOnlyAllowedCharactersAndBeepsOnTheRest)
{
    dlg.edit.SetAllowedChars("0123456789");
    // The literal is in two parts because a hex escape takes in all the hex digits after it, so
    // the 3 would become part of it. The letter and the byte E9 are refused with a beep each.
    EXPECT_TRUE(user.Type(10, "1a2\xE9" "3"));
    EXPECT_EQ(dlg.edit.GetWindowText(), "123");
    EXPECT_EQ(Beeps(), 2);
    user.Type(10, "\b");
    EXPECT_EQ(dlg.edit.GetWindowText(), "12");
}

TEST_F(FilterEditTest, PasteIsWholeOrNothing)
{
    dlg.edit.SetAllowedChars("0123456789");
    Clip("12a");
    user.Paste(10);
    EXPECT_EQ(dlg.edit.GetWindowText(), "");
    EXPECT_EQ(Beeps(), 1);

    Clip("123");
    user.Paste(10);
    EXPECT_EQ(dlg.edit.GetWindowText(), "123");

    GetHeadlessUiServices().clipboard.reset(); // nothing to paste
    user.Paste(10);
    EXPECT_EQ(dlg.edit.GetWindowText(), "123");
    // One beep came from the refused "12a" and one from the empty clipboard.
    EXPECT_EQ(Beeps(), 2);
}

TEST_F(FilterEditTest, ExcludedSetRefusesOnlyItsCharacters)
{
    dlg.edit.SetExcludedChars("'");
    user.Type(10, "O'Neil");
    EXPECT_EQ(dlg.edit.GetWindowText(), "ONeil");
    Clip("it's");
    user.Paste(10);
    EXPECT_EQ(dlg.edit.GetWindowText(), "ONeil");
    // The typed quote beeps once, and the paste beeps once as a whole.
    EXPECT_EQ(Beeps(), 2);
}

TEST_F(FilterEditTest, TextLimitAndDisabledEditStillHold)
{
    dlg.edit.SetAllowedChars("0123456789");
    dlg.edit.LimitText(5);
    user.Type(10, "1234567");
    EXPECT_EQ(dlg.edit.GetWindowText(), "12345");
    dlg.edit.EnableWindow(FALSE);
    EXPECT_FALSE(user.Type(10, "9"));
    EXPECT_EQ(dlg.edit.GetWindowText(), "12345");
}

} // namespace

#include "ui/FilterSpin.h"

namespace {

TEST(FilterSpin, StepsClampAndWrap)
{
    SpinCellSettings s;
    s.minimum = 0;
    s.maximum = 100;
    s.step = 10;
    EXPECT_EQ(SpinStep(s, "95", true), "100"); // clamped
    EXPECT_EQ(SpinStep(s, "100", true), "100");
    EXPECT_EQ(SpinStep(s, "0", false), "0");
    s.wrap = true;
    // Wrapping lands on the opposite bound and carries nothing over: 100 + 10 gives 0, not 9 or
    // 10.
    EXPECT_EQ(SpinStep(s, "100", true), "0");
    EXPECT_EQ(SpinStep(s, "0", false), "100");

    SpinCellSettings open;
    // An empty text counts as start, so one step from 7 gives 8 or 6.
    open.start = 7;
    open.step = 0; // counts as 1
    EXPECT_EQ(SpinStep(open, "", true), "8");
    EXPECT_EQ(SpinStep(open, "", false), "6");
    EXPECT_EQ(SpinStep(open, "2147483647", true), "2147483647"); // never overflows
    // A number too large for 32 bits is held at the maximum instead of being refused.
    EXPECT_EQ(SpinStep(open, "99999999999999999999", true), "2147483647");
}

TEST(FilterSpin, ValidatesOnTheStepGrid)
{
    // The steps count from validMinimum, not from 0: 25 is 5 + 2 * 10, while 30 lies between 25
    // and 35. "2a5" fails on the character filter.
    SpinCellSettings s;
    s.validMinimum = 5;
    s.step = 10;
    CFilterChars digits;
    digits.SetAllowedChars("0123456789");
    EXPECT_TRUE(SpinValueOnStep(s, digits, "25"));
    EXPECT_FALSE(SpinValueOnStep(s, digits, "30"));
    EXPECT_FALSE(SpinValueOnStep(s, digits, "2a5"));
}

} // namespace
