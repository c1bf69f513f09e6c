// The endpoint value lists in real combos: every DiffServ code point once and in byte
// order, the codec lists by software version, the precedence bytes, the country list of
// our own with its switch types, and the board-type and comma-list helpers.
#include "../ui/UiTestSupport.h"

#include "pages/endpoint/base/EndpointValueLists.h"
#include "sheet/CountryList.h"
#include "ui/ListControls.h"

#include <set>

namespace {

// Fills two combos of a small dialog, one sorted and one in insertion order, through the list
// helpers, then reads back text, item data and selection. The fixture tests share the way the
// dialog is made but not its contents, since each test gets a dialog of its own. The last test
// needs no dialog and calls the plain helper functions with tables of inputs and expected results.
const DialogTemplate kTemplate{9911, "Lists", 0, 0, {
    {1, CtrlKind::ComboBox, "", CS_DROPLIST | CS_SORT, {}},
    {2, CtrlKind::ComboBox, "", CS_DROPLIST, {}},
}};

class ValueListsTest : public ScriptedUiTest {
protected:
    // A fatal failure here makes googletest skip the test body, so no test goes on with a dialog
    // that was not created.
    void SetUp() override { ASSERT_TRUE(dlg.Create()); }
    // Copies the rows in list order, so a comparison with the result also checks their positions.
    std::vector<std::pair<std::string, uint64_t>> Entries(CComboBox* c)
    {
        std::vector<std::pair<std::string, uint64_t>> v;
        for (int32_t i = 0; i < c->GetCount(); ++i)
            v.emplace_back(c->GetItemText(i), c->GetItemData(i));
        return v;
    }
    CDialog dlg{&kTemplate};
    CComboBox* sorted() { return dlg.GetDlgItemAs<CComboBox>(1); }
    CComboBox* plain() { return dlg.GetDlgItemAs<CComboBox>(2); }
};

TEST_F(ValueListsTest, DiffServListHoldsAllSixtyFourCodePointsInByteOrder)
{
    // The second argument is the byte to select, not an index: 136 is 34 * 4, hence selection 34
    // below.
    FillDiffServCombo(sorted(), 136);
    const auto entries = Entries(sorted());
    ASSERT_EQ(entries.size(), 64u);
    std::set<uint64_t> bytes;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A code point fills the upper six bits of the byte, so neighbours are 4 apart: entry 46
        // holds 184, which is 10111000. The fixed width of eight digits lets the text sort give
        // numeric order.
        EXPECT_EQ(entries[i].second, i * 4) << entries[i].first;
        EXPECT_EQ(ParseBinaryPrefix(entries[i].first), i * 4) << entries[i].first;
        bytes.insert(entries[i].second);
    }
    EXPECT_EQ(bytes.size(), 64u);
    EXPECT_EQ(entries[0].first, "00000000 - Probability of Timely Forwarding 0");
    EXPECT_EQ(entries[1].first, "00000100");
    EXPECT_EQ(entries[46].first, "10111000 - Expedited Forwarding");
    EXPECT_EQ(entries[34].first, "10001000"); // the unused class 4 names are not listed
    EXPECT_EQ(sorted()->GetCurSel(), 34);
    // Filled again: emptied first, still 64.
    FillDiffServCombo(sorted(), -1);
    EXPECT_EQ(sorted()->GetCount(), 64);
}

TEST_F(ValueListsTest, CodecAndPrecedenceListsFollowTheVersion)
{
    // The lengths change between 59999 and 60000, and the negative versions get the shorter lists.
    struct Case {
        int32_t version;
        size_t video, audio;
    } cases[] = {{-4, 2, 4}, {-3, 2, 4}, {59999, 2, 4}, {60000, 3, 6}, {70000, 3, 6}};
    for (const Case& c : cases) {
        plain()->ResetContent();
        FillVideoCodecList(plain(), c.version);
        EXPECT_EQ(size_t(plain()->GetCount()), c.video) << c.version;
        plain()->ResetContent();
        FillAudioCodecList(plain(), c.version);
        EXPECT_EQ(size_t(plain()->GetCount()), c.audio) << c.version;
    }
    plain()->ResetContent();
    // The 8 is matched against item data, which has gaps (1, 2, 8), so H.264 is selected at index
    // 2.
    FillVideoCodecList(plain(), 60000, 8);
    EXPECT_EQ(Entries(plain()), (std::vector<std::pair<std::string, uint64_t>>{{"H.261", 1}, {"H.263", 2}, {"H.264", 8}}));
    EXPECT_EQ(plain()->GetCurSel(), 2);

    plain()->ResetContent();
    // Precedence is the top three bits, so entry i holds i * 32 and 160 selects entry 5.
    FillPrecedenceCombo(plain(), 160);
    ASSERT_EQ(plain()->GetCount(), 8);
    EXPECT_EQ(plain()->GetItemText(5), "5 - CRITIC / ECP");
    EXPECT_EQ(plain()->GetCurSel(), 5);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(plain()->GetItemData(i), uint64_t(i * 32));
    EXPECT_EQ(FindComboItemByData(plain(), 224), 7);
    // 44 lies between 32 and 64; a value without an exact match gives -1, not the nearest entry.
    EXPECT_EQ(FindComboItemByData(plain(), 44), -1);

    plain()->ResetContent();
    FillIsdnSwitchTypeCombo(plain());
    ASSERT_EQ(plain()->GetCount(), 9);
    EXPECT_TRUE(SelectIsdnSwitchType(plain(), 0x106)); // only the low byte counts
    EXPECT_EQ(plain()->GetItemText(plain()->GetCurSel()), "Japanese KDD");
}

TEST_F(ValueListsTest, CountriesComeFromOurListWithTheirSwitchTypes)
{
    FillCountryCombo(sorted(), 33, true);
    EXPECT_EQ(size_t(sorted()->GetCount()), CountryList().size() - 1); // 800 left out
    EXPECT_EQ(sorted()->GetItemText(sorted()->GetCurSel()), "France (33)");
    EXPECT_EQ(sorted()->FindItemData(800), -1);
    EXPECT_EQ(GetCountryName(61), "Australia");
    EXPECT_EQ(GetCountryName(999), "");
    // 999 has no name in the list yet still gets 10, the same as 49, so a result of 10 does not
    // prove that a country is known.
    struct Case {
        int32_t country, switchType;
    } cases[] = {{61, 9}, {33, 8}, {1, 1}, {107, 1}, {2, 1}, {81, 5}, {49, 10}, {999, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(GetLocationCodeOfCountry(c.country), c.switchType) << c.country;
}

TEST(ValueLists, BoardTypesQosAndCommaLists)
{
    // Types 9 and 13 gain lines only with the override set, and type 15 has ISDN lines although
    // its group is 0, so the group alone cannot decide either.
    struct Board {
        int32_t type, override_, group, lines;
        bool isdn;
    } boards[] = {{0, 0, 0, 0, false}, {1, 0, 1, 2, true}, {4, 0, 1, 0, false}, {6, 0, 2, 4, true},
                  {7, 0, 2, 6, true}, {9, 1, 3, 2, false}, {9, 0, 3, 0, false}, {13, 0, 4, 0, false},
                  {13, 1, 4, 6, false}, {0x105, 0, 2, 2, true}, {15, 0, 0, 2, true}};
    for (const Board& b : boards) {
        EXPECT_EQ(GetHardwareGroup(b.type), b.group) << b.type;
        EXPECT_EQ(GetIsdnLineFieldCount(b.type, b.override_), b.lines) << b.type << "/" << b.override_;
        EXPECT_EQ(IsMultipleIntrasApplicable(b.type), b.isdn) << b.type;
        EXPECT_EQ(IsPhoneNumbersApplicable(b.type, b.override_), b.isdn || b.override_ == 1) << b.type;
    }
    EXPECT_TRUE(IsSPIDApplicable(1, 0, 0x104, 2));
    EXPECT_FALSE(IsSPIDApplicable(1, 0, 5, 2));
    EXPECT_FALSE(IsSPIDApplicable(1, 0, 1, 0));

    // Multiples of 32 throughout give type 1; a single other value, such as 40, makes the whole
    // triple type 2.
    struct Qos {
        int32_t v, a, r, type;
    } qos[] = {{0, 0, 0, 0}, {0, 0, 32, 1}, {128, 160, 192, 1}, {0, 0, 40, 2}, {44, 44, 44, 2}};
    for (const Qos& q : qos)
        EXPECT_EQ(ClassifyQosPriority(q.v, q.a, q.r), q.type) << q.v << "," << q.a << "," << q.r;

    std::vector<std::string> pieces;
    SplitCommaList(pieces, "a,,b,");
    // An empty piece between commas is kept, while a trailing comma adds none.
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "", "b"}));
    pieces.clear();
    SplitCommaList(pieces, "");
    EXPECT_TRUE(pieces.empty());
    int32_t index = -1;
    // The result tells which list matched, 0 for neither, and index the position in it. "b" is in
    // both lists and the first wins; the match is case-sensitive.
    EXPECT_EQ(FindInCommaLists("b", "a,b", "b,c", &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(FindInCommaLists("c", "a,b", "b,c", &index), 2);
    EXPECT_EQ(FindInCommaLists("C", "a,b", "b,c", &index), 0);
    // Parsing stops at the first character that is not a binary digit, so 101 gives 5. Text
    // without leading digits gives 0, just like a real zero.
    EXPECT_EQ(ParseBinaryPrefix("101x1"), 5u);
    EXPECT_EQ(ParseBinaryPrefix("x"), 0u);

    const AudioModeChecks speaker = SetSpeakerAudioMode(2, 1);
    EXPECT_EQ(speaker.desktopCamera, 1);
    EXPECT_EQ(speaker.headset, 0);
    EXPECT_EQ(speaker.towerSpeaker, 1);
    EXPECT_EQ(speaker.headsetExternal, 0);
    EXPECT_EQ(speaker.auxLineIn, 0);
    // -1 is a third value beside 0 and 1, and it would count as true in a plain condition.
    EXPECT_EQ(SetPrivateAudioMode().auxLineIn, -1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(GetDefaultMulticastAddress().rfind("239", 0), 0u);
}

} // namespace
