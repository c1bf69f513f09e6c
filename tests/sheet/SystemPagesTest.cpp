// The system pages against the simulated kernel: every check in order with its message
// and focus, an edit applied reaching the kernel's System record and an untouched page
// sending nothing, a push of the record reloading the page, whole 32-bit values shown,
// and the bandwidth page's units.
#include "SheetTestSupport.h"

#include "pages/system/KernelDataPage.h"
#include "pages/system/SystemPages.h"
#include "res/StringTable.h"
#include "res/dialogs/LDAPSettingsPageIds.h"
#include "res/dialogs/SystemAdvancedH323PageIds.h"
#include "res/dialogs/SystemBandwidthControlPageIds.h"
#include "res/dialogs/SystemCallSettingsPageIds.h"
#include "res/dialogs/SystemInfoPageIds.h"
#include "res/dialogs/SystemLoggingPageIds.h"
#include "res/dialogs/SystemNREPIds.h"

namespace {

using namespace sheettest;
using S = tables::System;

// The expected text is built from the string resource, low bound first, so a reworded string does
// not break the checks. Range(1, 540) fills in "1" and "540".
std::string Range(int lo, int hi)
{
    return FormatResString(IDP_PARSE_INT_RANGE, {std::to_string(lo), std::to_string(hi)});
}
// The message for a value that is not a multiple of its step; Steps(10) turns the "%d" of string
// 1028 into "10". The resource has to contain "%d": find would otherwise return npos and replace
// would throw std::out_of_range.
std::string Steps(int step)
{
    std::string s = LoadResString(1028);
    return s.replace(s.find("%d"), 2, std::to_string(step));
}

// One act of the user on a control. The acts of a check run in the order listed, which matters
// where a click decides how the number typed next is read, as with the Mbps radio before "1001".
struct Edit {
    int32_t id;
    const char* text; // typed over the control's text; null: a click
};

// One row of the table: open the page, do the edits, press Apply, compare. The focus is compared
// only after a refusal, so rows with an empty message carry 0 there.
struct Check {
    const char* what;
    const PageClass* page;
    int category;
    std::vector<Edit> edits;
    std::string message; // empty: the apply passes
    int32_t focus;
};

TEST_F(SheetTest, EveryCheckOfTheSystemPagesInOrderWithItsMessageAndFocus)
{
    using L = LDAPSettingsPageIds;
    using H = SystemAdvancedH323PageIds;
    using G = SystemLoggingPageIds;
    using N = SystemNREPIds;
    using C = SystemCallSettingsPageIds;
    using B = SystemBandwidthControlPageIds;
    using I = SystemInfoPageIds;
    // A class looked up by name has to be found, since the pointer is dereferenced when the page
    // opens. The row that accepts a trigger of 540 also raises the time to live to 600: the stored
    // one is 3600 seconds, or 60 minutes, and would break the rule that it may not lie below the
    // trigger.
    const Check checks[] = {
        {"trigger above 540", &CLDAPSettingsPage::kClass, 0, {{L::IDC_TRIGGER, "541"}}, Range(1, 540), L::IDC_TRIGGER},
        {"trigger 540 passes", &CLDAPSettingsPage::kClass, 0, {{L::IDC_TRIGGER, "540"}, {L::IDC_TIME_TO_LIVE, "600"}}, "", 0},
        {"time to live below the trigger", &CLDAPSettingsPage::kClass, 0,
         {{L::IDC_TRIGGER, "20"}, {L::IDC_TIME_TO_LIVE, "10"}}, LoadResString(1170), L::IDC_TIME_TO_LIVE},
        {"range before the cross rule", &CLDAPSettingsPage::kClass, 0,
         {{L::IDC_TRIGGER, "0"}, {L::IDC_TIME_TO_LIVE, "10"}}, Range(1, 540), L::IDC_TRIGGER},
        {"time to live above 43200", &CLDAPSettingsPage::kClass, 0, {{L::IDC_TIME_TO_LIVE, "43201"}}, Range(1, 43200),
         L::IDC_TIME_TO_LIVE},
        {"online check off its step", FindPageClass("CSystemAdvancedH323Page"), 17, {{H::IDC_ONLINE_CHECK, "95"}}, Steps(10),
         H::IDC_ONLINE_CHECK},
        {"online check below 10", FindPageClass("CSystemAdvancedH323Page"), 17, {{H::IDC_ONLINE_CHECK, "0"}}, Range(10, 900),
         H::IDC_ONLINE_CHECK},
        {"close channel above 32767", FindPageClass("CSystemAdvancedH323Page"), 17, {{H::IDC_CLOSE_CHANNEL, "32768"}},
         Range(0, 32767), H::IDC_CLOSE_CHANNEL},
        {"retention of 31 days", &CSystemLoggingPage::kClass, 18, {{G::IDC_WARNING, "31"}}, Range(1, 30), G::IDC_WARNING},
        {"retention of 0 days", &CSystemLoggingPage::kClass, 18, {{G::IDC_ALARM, "0"}}, Range(1, 30), G::IDC_ALARM},
        {"bandwidth for unregistered calls off its step", FindPageClass("CSystemNREP"), 16, {{N::IDC_BANDWIDTH, "150"}},
         Steps(100), N::IDC_BANDWIDTH},
        {"unregistered calls above 32767", FindPageClass("CSystemNREP"), 16, {{N::IDC_CALLS, "40000"}}, Range(0, 32767),
         N::IDC_CALLS},
        {"redirections above 255", FindPageClass("CSystemCallSettingsPage"), 19, {{C::IDC_REDIRECTIONS, "256"}}, Range(1, 255),
         C::IDC_REDIRECTIONS},
        {"unlimited redirections need no count", FindPageClass("CSystemCallSettingsPage"), 19,
         {{C::IDC_REDIRECTIONS, "256"}, {C::IDC_UNLIMITED, nullptr}}, "", 0},
        {"wait above 60", FindPageClass("CSystemCallSettingsPage"), 19, {{C::IDC_WAIT, "61"}}, Range(0, 60), C::IDC_WAIT},
        {"bandwidth above its bound in Mbps", &CSystemBandwidthControlPage::kClass, 19,
         {{B::IDC_MBPS, nullptr}, {B::IDC_BANDWIDTH, "1001"}}, Range(0, 1000), B::IDC_BANDWIDTH},
        {"bandwidth off 100 Kbps steps passes within its bounds", &CSystemBandwidthControlPage::kClass, 19,
         {{B::IDC_KBPS, nullptr}, {B::IDC_BANDWIDTH, "150"}}, "", 0},
        {"calls above 32767", &CSystemBandwidthControlPage::kClass, 19, {{B::IDC_CALLS, "32768"}}, Range(0, 32767),
         B::IDC_CALLS},
        {"percent above 100", &CSystemBandwidthControlPage::kClass, 19, {{B::IDC_LIMIT_PERCENT, nullptr}, {B::IDC_PERCENT, "101"}},
         Range(1, 100), B::IDC_PERCENT},
        {"empty system name", &CSystemInfoPage::kClass, 0, {{I::IDC_SYSTEM_NAME, ""}}, LoadResString(1024),
         I::IDC_SYSTEM_NAME},
        {"the current name needs no check", &CSystemInfoPage::kClass, 0, {{I::IDC_SYSTEM_NAME, "Demo OVX"}}, "", 0},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.what);
        // A refused apply leaves its changes on the page, so the sheet is dropped before the next
        // row. The kernel is not reset: what a passing row applied stays stored, so after the
        // 540/600 row the LDAP rows start from those values.
        w.doc.DestroyPropertySheet();
        CItemPropertyPage* page = w.Open<CItemPropertyPage>(*c.page, c.category);
        // Ends the whole test, not just this row, because the page is dereferenced right below.
        ASSERT_NE(page, nullptr);
        DialogUser user(*page);
        for (const Edit& e : c.edits)
            ASSERT_TRUE(e.text ? user.Retype(e.id, e.text) : user.Click(e.id)) << e.id;
        // Empties the list of message boxes, so the next call returns just what the apply brings
        // up.
        Boxes();
        const BOOL applied = w.Sheet()->PressButton(PSBTN_APPLYNOW);
        const std::vector<std::string> shown = Boxes();
        // A passing row must also stay silent: a box shown along with a successful apply fails it.
        if (c.message.empty()) {
            EXPECT_TRUE(applied);
            EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : shown[0]);
            continue;
        }
        EXPECT_FALSE(applied);
        // Exactly one box: the checks have to stop at the first value that fails. Being an assert,
        // it also guards the access to shown[0].
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.message);
        EXPECT_EQ(FocusId(*page), c.focus);
        EXPECT_TRUE(w.Sheet()->IsApplyEnabled()) << "the changes stay";
    }
}

// Some checks hold on every save, touched or not: values another administrator stored
// stop an apply of something else. A name another server of the document has is refused.
TEST_F(SheetTest, ChecksThatHoldOnEverySaveAndTheUniqueName)
{
    using L = LDAPSettingsPageIds;
    using G = SystemLoggingPageIds;
    using I = SystemInfoPageIds;
    // Stored in seconds but shown in days: 31 * 86400 is one day over the 30 that the page
    // accepts.
    ASSERT_TRUE(w.PushSystemInt(S::SysDelInfoElapsedTime, 31 * 86400));
    // 1200 and 600 seconds are 20 and 10 minutes. Each lies within its own range, so only the
    // comparison of the two can refuse them.
    ASSERT_TRUE(w.PushSystemInt(S::SysPendingMessageTriggerTime, 20 * 60));
    ASSERT_TRUE(w.PushSystemInt(S::SysPendingMessageTimeToLive, 10 * 60));
    // The pushes change the kernel; the wait is for the console's cache to hold the last of them,
    // so that the pages below open on the new values.
    ASSERT_TRUE(w.Pump([&] { return w.CachedInt(S::SysPendingMessageTimeToLive) == 600; }));
    // A second server in the document, there to hold a name. No link is started for it in this
    // test.
    CKernelData* lab = w.doc.AddServer(corvane::test::DemoServer("admin"));
    lab->SetServerName("Lab OVX");

    // Unlike the table of the test above, a row here is a single act and expects a refusal.
    struct Case {
        const char* what;
        const PageClass* page;
        int category;
        int32_t id;
        const char* typed; // null: a click
        std::string message;
        int32_t focus;
    };
    // In the first two rows the act itself is valid and the focus lands on a field the user never
    // touched: 5 days typed for alarms is fine, but the stored 31 days are refused. The act serves
    // to give the page something to apply.
    const Case cases[] = {
        {"a stored retention of 31 days", &CSystemLoggingPage::kClass, 18, G::IDC_ALARM, "5", Range(1, 30),
         G::IDC_INFORMATION},
        {"a stored time to live below the stored trigger", &CLDAPSettingsPage::kClass, 0, L::IDC_PREFIX, nullptr,
         LoadResString(1170), L::IDC_TIME_TO_LIVE},
        {"another server's name", &CSystemInfoPage::kClass, 0, I::IDC_SYSTEM_NAME, "Lab OVX", LoadResString(1025),
         I::IDC_SYSTEM_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.doc.DestroyPropertySheet();
        CItemPropertyPage* page = w.Open<CItemPropertyPage>(*c.page, c.category);
        ASSERT_NE(page, nullptr);
        // A temporary user is enough, as each row has just one act.
        ASSERT_TRUE(c.typed ? DialogUser(*page).Retype(c.id, c.typed) : DialogUser(*page).Click(c.id));
        Boxes();
        EXPECT_FALSE(w.Sheet()->ApplyNow());
        const std::vector<std::string> shown = Boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.message);
        EXPECT_EQ(FocusId(*page), c.focus);
    }
}

// The information page shows the server's computer, read only.
TEST_F(SheetTest, TheInformationPageShowsTheComputer)
{
    using I = SystemInfoPageIds;
    auto* page = w.Open<CSystemInfoPage>(CSystemInfoPage::kClass, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(I::IDC_SYSTEM_NAME), "Demo OVX");
    EXPECT_EQ(page->GetDlgItemText(I::IDC_BUILD), "00300.00042");
    EXPECT_EQ(page->GetDlgItemText(I::IDC_OPERATING_SYSTEM), "Linux");
    EXPECT_EQ(page->GetDlgItemText(I::IDC_MEMORY), "1024/4096 - 75");
    EXPECT_EQ(page->GetDlgItemText(I::IDC_CPU), "4xx86_64 at 2.4GHz Model:85 Step:7");
    EXPECT_FALSE(page->GetDlgItemText(I::IDC_RUNNING_SINCE).empty());
    // Read only and disabled both count, since either one keeps the user from changing the text.
    for (int32_t id : {I::IDC_BUILD, I::IDC_RUNNING_SINCE, I::IDC_MEMORY, I::IDC_CPU})
        EXPECT_TRUE(page->FindState(id)->readOnly || !page->FindState(id)->enabled) << id;
}

// A value kept in steps moves by its step per press of its spin, and the press touches it.
TEST_F(SheetTest, SpinsMoveInTheirFieldsSteps)
{
    using H = SystemAdvancedH323PageIds;
    using N = SystemNREPIds;
    // The texts are those before and after a single upward press of the spin.
    struct Case {
        const PageClass* page;
        int category;
        int32_t edit, spin;
        const char* before;
        const char* after;
    };
    // The first two steps agree with the step checks of the same fields: 60 + 10 = 70 and 2000 +
    // 100 = 2100. The number of calls has no step of its own and moves by 1.
    const Case cases[] = {
        {FindPageClass("CSystemAdvancedH323Page"), 17, H::IDC_ONLINE_CHECK, H::IDC_ONLINE_CHECK_SPIN, "60", "70"},
        {FindPageClass("CSystemNREP"), 16, N::IDC_BANDWIDTH, N::IDC_BANDWIDTH_SPIN, "2000", "2100"},
        {FindPageClass("CSystemNREP"), 16, N::IDC_CALLS, N::IDC_CALLS_SPIN, "10", "11"},
    };
    for (const Case& c : cases) {
        w.doc.DestroyPropertySheet();
        CItemPropertyPage* page = w.Open<CItemPropertyPage>(*c.page, c.category);
        ASSERT_NE(page, nullptr);
        // Pins the starting value, so a changed demo value fails here and not as a wrong step.
        EXPECT_EQ(page->GetDlgItemText(c.edit), c.before);
        ASSERT_TRUE(UserInput::Spin(*page->FindState(c.spin), 1));
        EXPECT_EQ(page->GetDlgItemText(c.edit), c.after);
        EXPECT_TRUE(w.Sheet()->IsApplyEnabled());
    }
}

TEST_F(SheetTest, AnEditAppliedReachesTheKernelAndAnUntouchedPageSendsNothing)
{
    using L = LDAPSettingsPageIds;
    w.kernel.KeepReceived(64, 1 << 20);
    auto* page = w.Open<CLDAPSettingsPage>(CLDAPSettingsPage::kClass, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(L::IDC_TRIGGER), "5"); // 300 seconds in minutes
    EXPECT_EQ(page->IsDlgButtonChecked(L::IDC_ENABLE_UPDATE), BST_CHECKED);
    // Counted after the page has opened, so requests made by opening it do not blur the counts
    // below.
    const size_t before = w.kernel.ReceivedCount(18);

    // Nothing touched: Apply sends nothing.
    ASSERT_TRUE(w.Sheet()->ApplyNow());
    EXPECT_EQ(w.kernel.ReceivedCount(18), before);

    DialogUser user(*page);
    // 7 minutes are stored as 7 * 60 = 420 seconds. The stored time to live of 60 minutes stays
    // above it, so the cross rule lets the apply pass.
    ASSERT_TRUE(user.Retype(L::IDC_TRIGGER, "7"));
    // The box was found checked above, so this click clears it and 0 is stored.
    ASSERT_TRUE(user.Click(L::IDC_ENABLE_UPDATE));
    ASSERT_TRUE(w.Sheet()->PressButton(PSBTN_APPLYNOW));
    EXPECT_EQ(w.KernelInt(S::SysPendingMessageTriggerTime), 420);
    EXPECT_EQ(w.KernelInt(S::SysLDAPProxyEnabled), 0);
    EXPECT_EQ(w.KernelInt(S::SysPendingMessageTimeToLive), 3600) << "untouched fields keep their value";
    // Two fields were changed but one request went out: the page's changes travel together in a
    // single update of the record.
    EXPECT_EQ(w.kernel.ReceivedCount(18), before + 1);
    // Read without pumping: the cache must already hold the new value when the apply returns.
    EXPECT_EQ(w.CachedInt(S::SysPendingMessageTriggerTime), 420);
    EXPECT_FALSE(w.Sheet()->IsApplyEnabled());
}

// Another administrator's change reaches the open page; values above 16 bits show whole
// and an untouched apply leaves them alone.
TEST_F(SheetTest, APushReloadsThePageAndWideValuesShowWhole)
{
    using L = LDAPSettingsPageIds;
    auto* page = w.Open<CLDAPSettingsPage>(CLDAPSettingsPage::kClass, 0);
    ASSERT_NE(page, nullptr);
    // The largest time to live the page accepts, 2,592,000 seconds. Cut to 16 bits it would be
    // 36,096 seconds and show as 601 minutes.
    ASSERT_TRUE(w.PushSystemInt(S::SysPendingMessageTimeToLive, 43200 * 60));
    ASSERT_TRUE(w.Pump([&] { return w.CachedInt(S::SysPendingMessageTimeToLive) == 43200 * 60; }))
        << w.CachedInt(S::SysPendingMessageTimeToLive);
    // A second wait, because the cache and the text on the open page are updated in separate
    // steps.
    ASSERT_TRUE(w.Pump([&] { return page->GetDlgItemText(L::IDC_TIME_TO_LIVE) == "43200"; }))
        << page->GetDlgItemText(L::IDC_TIME_TO_LIVE);
    // Gives the apply something to send, so the request goes out while the pushed time to live is
    // left untouched.
    ASSERT_TRUE(DialogUser(*page).Retype(L::IDC_TRIGGER, "6"));
    ASSERT_TRUE(w.Sheet()->ApplyNow());
    EXPECT_EQ(w.KernelInt(S::SysPendingMessageTimeToLive), 43200 * 60);

    using B = SystemBandwidthControlPageIds;
    auto* bw = w.Open<CSystemBandwidthControlPage>(CSystemBandwidthControlPage::kClass, 19);
    ASSERT_NE(bw, nullptr);
    ASSERT_TRUE(DialogUser(*bw).Click(B::IDC_KBPS));
    EXPECT_EQ(bw->GetDlgItemText(B::IDC_BANDWIDTH), "10000"); // 10,000,000 bit/s
    // In Kbps this is 100,000, which itself does not fit in 16 bits: a cut value would show 34464.
    ASSERT_TRUE(w.PushSystemInt(S::SysMaxBandwidth, 100000000));
    ASSERT_TRUE(w.Pump([&] { return w.CachedInt(S::SysMaxBandwidth) == 100000000; }));
    // The unit the user chose and has not applied stays; the value is the kernel's.
    ASSERT_TRUE(w.Pump([&] { return bw->GetDlgItemText(B::IDC_BANDWIDTH) == "100000"; }))
        << bw->GetDlgItemText(B::IDC_BANDWIDTH);
    EXPECT_EQ(bw->GetCheckedRadioButton(B::IDC_KBPS, B::IDC_MBPS), B::IDC_KBPS);
    ASSERT_TRUE(DialogUser(*bw).Click(B::IDC_MBPS));
    EXPECT_EQ(bw->GetDlgItemText(B::IDC_BANDWIDTH), "100") << "whole, not the low 16 bits";
}

TEST_F(SheetTest, BandwidthUnitsSwitchAndApplyInTheShownUnit)
{
    using B = SystemBandwidthControlPageIds;
    auto* page = w.Open<CSystemBandwidthControlPage>(CSystemBandwidthControlPage::kClass, 19);
    ASSERT_NE(page, nullptr);
    DialogUser user(*page);
    auto shown = [&] { return page->GetDlgItemText(B::IDC_BANDWIDTH); };
    // The click comes before the typing, so a row can switch the unit and then enter a number in
    // it.
    struct Step {
        int32_t click;           // a unit radio, or 0
        const char* typed;       // then typed over the value, or null
        const char* want;
    };
    // Mbps shows whole units, so 1500 Kbps appears as 1, yet switching back gives 1500 again and
    // not 1000. Typing replaces the kept value: 2 Mbps returns as 2000. The round trip is exact to
    // hundreds of Kbps only: 1550 comes back as 1500.
    const Step steps[] = {
        {B::IDC_KBPS, "1500", "1500"}, {B::IDC_MBPS, nullptr, "1"},   {B::IDC_KBPS, nullptr, "1500"},
        {B::IDC_MBPS, "2", "2"},       {B::IDC_KBPS, nullptr, "2000"}, {0, "1550", "1550"},
        {B::IDC_MBPS, nullptr, "1"},   {B::IDC_KBPS, nullptr, "1500"}, {B::IDC_MBPS, "0", "0"},
        {B::IDC_KBPS, nullptr, "0"},
    };
    auto* spin = page->GetDlgItemAs<CSpinButtonCtrl>(B::IDC_BANDWIDTH_SPIN);
    ASSERT_NE(spin, nullptr);
    for (const Step& s : steps) {
        if (s.click) {
            ASSERT_TRUE(user.Click(s.click));
            // The spin keeps a position of its own beside the text, so a unit switch has to reset
            // both. With the text at 1 and the spin still at 1500, the next press would jump to
            // about 1500 Mbps.
            EXPECT_EQ(std::to_string(spin->GetPos32()), shown()) << "the spin steps from another unit's value";
        }
        if (s.typed) {
            ASSERT_TRUE(user.Retype(B::IDC_BANDWIDTH, s.typed));
        }
        EXPECT_EQ(shown(), s.want) << (s.typed ? s.typed : "switch");
    }
    // Shown in Mbps and applied: stored times 1,000,000; the unit kept with the workspace
    // only (nothing of it goes to the kernel). The call limit unchecked stores -1.
    ASSERT_TRUE(user.Click(B::IDC_MBPS));
    ASSERT_TRUE(user.Retype(B::IDC_BANDWIDTH, "3"));
    // The click below toggles the box, so it has to start out checked for the limit to be removed.
    ASSERT_EQ(page->IsDlgButtonChecked(B::IDC_LIMIT_CALLS), BST_CHECKED);
    ASSERT_TRUE(user.Click(B::IDC_LIMIT_CALLS));
    ASSERT_TRUE(w.Sheet()->ApplyNow()) << (boxes.shown.empty() ? "" : boxes.shown[0].text);
    EXPECT_EQ(w.KernelInt(S::SysMaxBandwidth), 3000000);
    EXPECT_EQ(w.KernelInt(S::SysMaxNumberOfCalls), -1);
    // The percent limit is not touched in this test and reads -1 as well, the same value a cleared
    // call limit stores.
    EXPECT_EQ(w.KernelInt(S::SysPercentOfTotalBandwidth), -1);
}

} // namespace
