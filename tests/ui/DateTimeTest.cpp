// Date and time pickers in the model: a picker with no value shows "N/A" (it gives no
// time) until it takes the focus, by the user or the program; a range keeps every time
// the program or the user sets inside it, up to the last second a signed 32-bit time holds.
#include "UiTestSupport.h"

#include "ui/CommonControls.h"
#include "ui/DataExchange.h"
#include "ui/UserInput.h"

namespace {

const DialogTemplate kTemplate{935,
                               "Pickers",
                               0,
                               0,
                               {
                                   {20, CtrlKind::Edit, "", CS_TABSTOP, {}},
                                   {21, CtrlKind::DateTime, "", CS_TABSTOP, {}},
                                   {22, CtrlKind::DateTime, "", CS_TABSTOP | CS_TIMEFORMAT, {}},
                               }};

class DateTimeTest : public ScriptedUiTest {
protected:
    void SetUp() override { ASSERT_TRUE(dlg.Create()); }
    CDialog dlg{&kTemplate};
    CDateTimeCtrl& Date() { return *dlg.GetDlgItemAs<CDateTimeCtrl>(21); }
    CDateTimeCtrl& Time() { return *dlg.GetDlgItemAs<CDateTimeCtrl>(22); }
};

TEST_F(DateTimeTest, APickerWithoutAValueGivesNoTimeUntilItTakesTheFocus)
{
    int64_t t = 0;
    ASSERT_TRUE(Date().SetTime(1700000000));
    Date().SetNoValue();
    EXPECT_FALSE(Date().HasValue());
    EXPECT_FALSE(Date().GetTime(t));
    int64_t exchanged = 5;
    {
        CDataExchange dx(&dlg, TRUE);
        EXPECT_FALSE(DDX_DateTimeCtrl(&dx, 21, exchanged));
    }
    EXPECT_EQ(exchanged, 5) << "a picker without a value leaves the value it would give alone";

    // The focus elsewhere changes nothing; on the picker it shows its time.
    ASSERT_TRUE(DialogUser(dlg).Focus(20));
    EXPECT_FALSE(Date().HasValue());
    ASSERT_TRUE(DialogUser(dlg).Focus(21));
    EXPECT_TRUE(Date().HasValue());
    ASSERT_TRUE(Date().GetTime(t));
    EXPECT_EQ(t, 1700000000);

    // The program's focus counts too, and a time set ends the state as well.
    Time().SetNoValue();
    Time().SetFocus();
    EXPECT_TRUE(Time().HasValue());
    Date().SetNoValue();
    ASSERT_TRUE(UserInput::SetTime(*dlg.FindState(21), 1700000100));
    EXPECT_TRUE(Date().GetTime(t));
    EXPECT_EQ(t, 1700000100);
}

TEST_F(DateTimeTest, ARangeKeepsTheTimeInsideUpToTheLastSignedThirtyTwoBitSecond)
{
    const int64_t now = 1700000000;
    ASSERT_TRUE(Date().SetTime(now - 86400));
    ASSERT_TRUE(Date().SetRange(now, CDateTimeCtrl::kLastTime32));
    int64_t t = 0;
    ASSERT_TRUE(Date().GetTime(t));
    EXPECT_EQ(t, now) << "moved inside when the range came";
    const struct {
        int64_t set, kept;
    } cases[] = {
        {now + 5, now + 5},
        {now - 1, now},
        {int64_t(INT32_MAX), int64_t(INT32_MAX)},
        {int64_t(INT32_MAX) + 1, int64_t(INT32_MAX)}, // 2038-01-19 03:14:08 does not fit
        {int64_t(2177452800), int64_t(INT32_MAX)},    // 2038-12-31, where such pickers used to stop
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(UserInput::SetTime(*dlg.FindState(21), c.set));
        ASSERT_TRUE(Date().GetTime(t));
        EXPECT_EQ(t, c.kept) << c.set;
    }
    EXPECT_FALSE(Date().SetRange(10, 5)) << "an empty range is refused";
    int64_t lo = 0, hi = 0;
    Date().GetRange(lo, hi);
    EXPECT_EQ(lo, now);
    EXPECT_EQ(hi, CDateTimeCtrl::kLastTime32);
}

} // namespace
