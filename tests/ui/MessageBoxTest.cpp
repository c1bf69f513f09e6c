// The application's message box: button sets, defaults, Escape and Help, the answers its
// "do not show again" check box remembers in a real registry hive, each box keeping its
// own state, and the word wrap of its text.
#include "ui/AdminMessageBox.h"
#include "ui/MessageBoxLayout.h"
#include "ui/ModalState.h"

#include "platform/Registry.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

using corvane::test::IsolatedTest;

// The part after the last backslash, Ask, is the value name and the rest is its key. A test below
// opens that key by its own literal and deletes Ask, so the two spellings must change together.
constexpr const char* kPath = "Software\\TARN\\Test\\Message Boxes\\Ask";

// Puts a scripted box in place of the screen for each test, so ShowMessageBox and its wrappers run
// to the end without a user. Tests queue answers or scripts in boxes first, make the call, then
// look at what was shown and what Stored finds in the registry.
class MessageBoxTest : public IsolatedTest {
protected:
    MessageBoxTest() { SetMessageBoxHost(&boxes); }
    ~MessageBoxTest() override
    {
        // The host is a global pointer into this object; it is cleared here, in the destructor's
        // body, while boxes still exists.
        SetMessageBoxHost(nullptr);
        // The Help test installs a handler that captures a local vector by reference, so it must
        // not outlive that test.
        SetMessageBoxHelpHandler(nullptr);
    }

    // The stored answer, or -1 when no value is there.
    static int64_t Stored(const std::string& path = kPath)
    {
        // An unusable path, a key that does not open and a missing value all give -1. The wider
        // return type keeps -1 apart from any stored DWORD: 0xFFFFFFFF would come back as
        // 4294967295.
        RememberedAnswerPath p;
        platform::RegistryKey key;
        uint32_t v = 0;
        if (!RememberedAnswerPath::Split(path, p) ||
            platform::RegistryKey::Open(platform::Hive::CurrentUser, p.keyPath, platform::RegAccess::Read, key) !=
                platform::REG_OK ||
            key.QueryDword(p.valueName, v) != platform::REG_OK)
            return -1;
        return v;
    }
    // Asks for the check box whatever the path is, so that a test can see the session drop it when
    // the path is unusable.
    static MessageBoxRequest Ask(uint32_t flags, const std::string& path = kPath)
    {
        MessageBoxRequest r = MakeMessageBoxRequest("Go on?", flags);
        r.registryPath = path;
        r.showCheckBox = true;
        r.checkBoxText = "Do not show this message next time";
        return r;
    }

    ScriptedMessageBox boxes;
};

TEST_F(MessageBoxTest, ButtonSetsFollowTheType)
{
    EXPECT_EQ(MessageBoxButtons(MB_YESNOCANCEL), (std::vector<int32_t>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(MessageBoxButtons(MB_YESYESALLNONOALL | MB_HELP),
              (std::vector<int32_t>{IDYES, IDYESTOALL, IDNO, IDNOTOALL, IDHELP}));
    EXPECT_EQ(MessageBoxButtons(MB_YESYESALLNONOALLCANCEL),
              (std::vector<int32_t>{IDYES, IDYESTOALL, IDNO, IDNOTOALL, IDCANCEL}));
    // 8 names no button set, so the list is empty; AfxMessageBox below meets the same case with 9
    // and returns 0.
    EXPECT_TRUE(MessageBoxButtons(8).empty());
    EXPECT_EQ(MessageBoxButtonText(IDYESTOALL), "Y&es To All");
    EXPECT_EQ(MessageBoxButtonText(IDNOTOALL), "N&o To All");
    MessageBoxRequest r = MakeMessageBoxRequest("x", MB_OKCANCEL | MB_DEFBUTTON2);
    // The default is a position in the button list: the second of OK and Cancel is Cancel.
    EXPECT_EQ(r.defaultButton, IDCANCEL);
    EXPECT_EQ(r.flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(MakeMessageBoxRequest("x", MB_YESYESALLNONOALL | MB_DEFBUTTON4).defaultButton, IDNOTOALL);
    // Retry and Cancel are only two buttons, so a third as default gives 0, no default.
    EXPECT_EQ(MakeMessageBoxRequest("x", MB_RETRYCANCEL | MB_DEFBUTTON3).defaultButton, 0);
    EXPECT_EQ(MakeMessageBoxRequest("x", MB_ABORTRETRYIGNORE).flags & MB_ICONMASK, 0u);
    EXPECT_EQ(MakeMessageBoxRequest("x", MB_YESNO | MB_ICONQUESTION).flags & MB_ICONMASK, MB_ICONQUESTION);
    EXPECT_EQ(MessageBoxSession(MakeMessageBoxRequest("x", MB_OK | MB_ICONHAND)).BeepType(), MB_ICONHAND);
    EXPECT_EQ(MessageBoxSession(MakeMessageBoxRequest("x", MB_ABORTRETRYIGNORE)).BeepType(), 0u);

    EXPECT_EQ(AfxMessageBox("x", 9), 0); // no buttons: no box
    EXPECT_TRUE(boxes.shown.empty());
    boxes.Answer(IDYES, true);
    EXPECT_EQ(AdminMessageBox(1006, MB_YESNO, kPath), IDYES);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].showCheckBox);
    EXPECT_EQ(boxes.shown[0].checkBoxText, "Do not show this message next time");
    EXPECT_EQ(boxes.shown[0].text, "Please type a user name.");
    EXPECT_EQ(boxes.shown[0].helpId, 1006u);
}

TEST_F(MessageBoxTest, ATickedAnswerIsReturnedNextTimeWithoutShowing)
{
    boxes.Answer(IDNO, true);
    // The tick makes this answer go to the registry. The second call has no script queued and must
    // take IDNO from there, which is why shown stays at one box.
    EXPECT_EQ(ShowMessageBox(Ask(MB_YESNO)), IDNO);
    EXPECT_EQ(Stored(), IDNO);
    EXPECT_EQ(ShowMessageBox(Ask(MB_YESNO)), IDNO);
    EXPECT_EQ(boxes.shown.size(), 1u);

    // Ticked and cleared again before the press: 0 is written (no answer).
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open(platform::Hive::CurrentUser, "Software\\TARN\\Test\\Message Boxes",
                                          platform::RegAccess::ReadWrite, key),
              platform::REG_OK);
    // Without this the IDNO stored above would answer the next call and the script would never be
    // played.
    key.DeleteValue("Ask");
    boxes.Play([](MessageBoxSession& box) {
        box.ClickCheckBox(true);
        box.ClickCheckBox(false);
        box.PressButton(IDYES);
    });
    EXPECT_EQ(ShowMessageBox(Ask(MB_YESNO)), IDYES);
    EXPECT_EQ(Stored(), 0);
    // Untouched: nothing is written.
    key.DeleteValue("Ask");
    // Without the second argument the check box is left alone; the 0 from the step before was
    // deleted so that -1 proves nothing was written.
    boxes.Answer(IDYES);
    EXPECT_EQ(ShowMessageBox(Ask(MB_YESNO)), IDYES);
    EXPECT_EQ(Stored(), -1);
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(MessageBoxTest, EscapeActsOnlyWithCancelOrOK)
{
    // The rows share one stored value, and the check after the loop reads what the last one left,
    // so the MB_OK row must stay at the end.
    struct Case {
        uint32_t flags;
        bool ends;
        int32_t result;
    } cases[] = {
        {MB_YESNO, false, 0},
        {MB_ABORTRETRYIGNORE, false, 0},
        {MB_YESYESALLNONOALL, false, 0},
        {MB_YESNOCANCEL, true, IDCANCEL},
        {MB_OKCANCEL, true, IDCANCEL},
        {MB_YESYESALLNONOALLCANCEL, true, IDCANCEL},
        {MB_OK, true, IDOK},
    };
    for (const Case& c : cases) {
        MessageBoxSession box(Ask(c.flags));
        EXPECT_EQ(box.CanCancel(), c.ends) << c.flags;
        // Ticked before Escape, so that an Escape that ends the box has an answer to remember.
        box.ClickCheckBox(true);
        EXPECT_EQ(box.PressCancel(), c.ends) << c.flags;
        EXPECT_EQ(box.Result(), c.result) << c.flags;
    }
    // The last, an OK box, remembered its Escape as OK.
    EXPECT_EQ(Stored(), IDOK);
    // A button the box does not have does nothing.
    MessageBoxSession box(Ask(MB_YESNO));
    EXPECT_FALSE(box.PressButton(IDOK));
    // The path holds IDOK by now, yet the box is open: a session by itself does not end on a
    // remembered answer.
    EXPECT_FALSE(box.Ended());
}

TEST_F(MessageBoxTest, HelpAsksForHelpAndLeavesTheBoxOpen)
{
    std::vector<uint32_t> asked;
    SetMessageBoxHelpHandler([&](const MessageBoxRequest& r) { asked.push_back(r.helpId); });
    boxes.Play([](MessageBoxSession& box) {
        // PressButton returns false because Help does not end the box; the IDNOTOALL press that
        // follows does, and becomes the result.
        EXPECT_FALSE(box.PressButton(IDHELP));
        EXPECT_FALSE(box.Ended());
        box.PressButton(IDNOTOALL);
    });
    EXPECT_EQ(AfxMessageBox("Replace?", MB_YESYESALLNONOALL | MB_ICONQUESTION | MB_HELP, 77), IDNOTOALL);
    EXPECT_EQ(asked, std::vector<uint32_t>{77});
}

TEST_F(MessageBoxTest, OnlyAUsablePathGetsACheckBoxAndAMemory)
{
    // A usable path has text on both sides of a backslash: "abc" has none, "\abc" lacks the key
    // and "abc\" the value name, while "a\b" has both.
    const struct {
        const char* path;
        bool usable;
    } cases[] = {
        {"", false},          {"ab", false},       {"abc", false},        {"\\abc", false},
        {"abc\\", false},     {"a\\", false},      {"a\\b", true},        {"Software\\TARN\\Box", true},
    };
    for (const auto& c : cases) {
        RememberedAnswerPath p;
        EXPECT_EQ(RememberedAnswerPath::Split(c.path, p), c.usable) << c.path;
        MessageBoxSession box(Ask(MB_OK, c.path));
        EXPECT_EQ(box.Request().showCheckBox, c.usable) << c.path;
        // Where the check box was dropped the click is ignored, so the box does not count as
        // touched and has nothing to store.
        box.ClickCheckBox(true);
        EXPECT_EQ(box.CheckBoxTouched(), c.usable) << c.path;
    }
    RememberedAnswerPath p;
    ASSERT_TRUE(RememberedAnswerPath::Split("Software\\TARN\\Box", p));
    EXPECT_EQ(p.keyPath, "Software\\TARN");
    EXPECT_EQ(p.valueName, "Box");
    // The value name has an upper limit too: 260 characters are refused.
    EXPECT_FALSE(RememberedAnswerPath::Split("Key\\" + std::string(260, 'v'), p));
}

TEST_F(MessageBoxTest, ABoxOpenedWhileAnotherIsUpKeepsItsOwnAnswer)
{
    const std::string inner = "Software\\TARN\\Test\\Message Boxes\\Inner";
    std::vector<int32_t> depths;
    boxes.Play([&](MessageBoxSession& outer) {
        depths.push_back(GetModalDepth());
        // The outer box is ticked before the inner one opens, so state shared between them would
        // show up as a wrong answer under one of the two paths.
        outer.ClickCheckBox(true);
        // Queued while the outer script is still running, for the nested call on the next line to
        // use.
        boxes.Answer(IDNO, true);
        EXPECT_EQ(ShowMessageBox(Ask(MB_YESNO, inner)), IDNO);
        // Back to 1 once the inner box has closed: the depth counts the outer box alone again.
        depths.push_back(GetModalDepth());
        outer.PressButton(IDYES);
    });
    EXPECT_EQ(ShowMessageBox(Ask(MB_YESNOCANCEL)), IDYES);
    EXPECT_EQ(Stored(), IDYES);
    EXPECT_EQ(Stored(inner), IDNO);
    EXPECT_EQ(depths, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(GetModalDepth(), 0);
}

std::string Wrap(const std::string& text, int32_t width)
{
    // One pixel per character, a tab as four.
    return WrapMessageText(text, width, [](std::string_view line) {
        int32_t w = 0;
        for (char c : line)
            w += c == '\t' ? 4 : 1;
        return w;
    });
}

TEST(MessageBoxLayout, WrapBreaksBeforeTheOverflowingWordAndAlwaysEnds)
{
    // For width 9, "one two " measures 8 and "three" would make it 13, so the break goes before
    // "three". Measuring starts afresh after a line break in the text. With a width of 0 or less
    // each line still takes one character, which is what makes the wrap end.
    const struct {
        const char* text;
        int32_t width;
        const char* wrapped;
    } cases[] = {
        {"one two three", 9, "one two \nthree"},         // before the word that overflows
        {"one two three", 7, "one two\n three"},         // the space that overflows starts the line
        {"ab\ncd ef", 4, "ab\ncd \nef"},                 // a break in the text is kept
        {"abcdefghij", 4, "abcd\nefgh\nij"},             // a word wider than a line is broken
        {"x abcdefghij", 4, "x \nabcd\nefgh\nij"},
        {"abc", 0, "a\nb\nc"},                           // nothing fits: a character a line
        {"abc", -5, "a\nb\nc"},
        {"", 5, ""},
        {"short", 50, "short"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wrap(c.text, c.width), c.wrapped) << c.text << " / " << c.width;
    // No line beyond the width unless it is a single character; the text survives.
    const std::string long_(2000, 'w');
    const std::string wrapped = Wrap(long_ + " " + long_, 7);
    size_t lines = 0, letters = 0;
    for (char ch : wrapped) {
        lines += ch == '\n';
        letters += ch == 'w';
    }
    EXPECT_EQ(letters, 4000u);
    // At most one break for each character: the text has 4001 characters, so the result may not
    // pass 8002.
    EXPECT_LE(wrapped.size(), 2 * (long_.size() * 2 + 1));
    EXPECT_GE(lines, 4000u / 7);
}

TEST(MessageBoxLayout, AMinimisedOwnerIsReplacedByTheScreen)
{
    BoxMetrics m;
    m.ownerWidth = 800;
    m.ownerHeight = 600;
    m.minWidth = 120;
    m.minHeight = 30;
    m.screenWidth = 1600;
    m.frameWidth = 3;
    m.baseUnitX = 8;
    // The frame takes 3 pixels on each side, 800 - 6 = 794, and 32 more are kept free, leaving
    // 762. An icon then costs its own 32 and a gap of 16, leaving 714.
    const int32_t normal = MessageBoxTextWidth(m);
    EXPECT_EQ(normal, 794 - 32);
    m.iconWidth = 32;
    EXPECT_EQ(MessageBoxTextWidth(m), normal - 16 - 32);
    // The owner's width is still 800, so the height alone switches to the screen: 1600 - 6 = 1594,
    // and 1514 after the same deductions.
    m.ownerHeight = 0; // minimised: laid out against the screen
    EXPECT_EQ(MessageBoxTextWidth(m), 1594 - 32 - 16 - 32);
}

} // namespace
