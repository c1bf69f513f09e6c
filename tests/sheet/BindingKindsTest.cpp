// The binding kinds beyond the simple table, on a test page over nodes of the simulated
// kernel's demo network: unsigned fields, addresses that may stay empty, key combos,
// scrambled passwords, sliders, and the pop-up menu of a list the page fills itself.
#include "ExtensionsTestPage.h"
#include "NodePagesFixture.h"

#include "infra/EncryptedString.h"
#include "res/MenuTemplate.h"

namespace sheettest {
namespace {

using SA = tables::SecondaryAliases;

// Helpers shared by the tests below. The push helpers return only once the console's own copy
// holds the new value, so a page opened right after them already shows it.
class BindingKindsTest : public NodePagesTest {
protected:
    // Can be called repeatedly in one test, as the case loops do. The sheet still open is
    // destroyed first, so a page pointer from an earlier call must not be used afterwards; the
    // tests assign page anew each time.
    CExtensionsTestPage* OpenOn(std::initializer_list<const char*> numbers)
    {
        w.doc.DestroyPropertySheet();
        return Open<CExtensionsTestPage>(CExtensionsTestPage::kClass, numbers);
    }
    // A field of a node's row (of a node-keyed table), changed by another administrator,
    // and seen by the console.
    template <class F> void PushInt(const char* number, const F& field, int64_t value)
    {
        // The table comes from the field itself, so the same helper serves H:: and N:: fields.
        // ASSERT_TRUE returns from the function it stands in, which is why these helpers return
        // void.
        ASSERT_TRUE(PushRow(AnyField(field).table, number, DB_UPDATE, [&](uint8_t* row) { simrow::PutInt(row, field, value); }));
        // The fields pushed here are 16 bits at most, read back signed.
        ASSERT_TRUE(w.Pump([&] {
            const uint8_t* row = w.Server()->FindRecord(number, AnyField(field).table);
            // The mask undoes the signed reading: 40000 comes back as -25536, and -25536 & 0xFFFF
            // is 40000 again. The value passed must therefore lie between 0 and 65535; a negative
            // one would never match and the wait would fail.
            return row && (simrow::GetInt(row, field) & 0xFFFF) == value;
        }));
    }
    template <class F> void PushText(const char* number, const F& field, const std::string& value)
    {
        ASSERT_TRUE(PushRow(AnyField(field).table, number, DB_UPDATE, [&](uint8_t* row) { simrow::PutText(row, field, value); }));
        ASSERT_TRUE(w.Pump([&] {
            const uint8_t* row = w.Server()->FindRecord(number, AnyField(field).table);
            return row && simrow::GetText(row, field) == value;
        }));
    }
    // The page's write into the sheet's update set, as an Apply starts it (nothing sent).
    static uint32_t UpdatedRows(CExtensionsTestPage& page, int16_t tableId)
    {
        // Calls the page directly instead of Sheet()->Apply(), so the rows stay in the sheet's
        // update set, where they can be counted. A table the page wrote nothing to may be absent
        // from the set and counts as 0.
        page.OnApply();
        const CBaseData* t = page.m_pSheet->GetUpdates().GetTable(tableId);
        return t ? t->GetRowCount() : 0;
    }
    // The first column's texts from top to bottom, so comparing them checks the order of the rows
    // too. A missing list gives an empty result.
    static std::vector<std::string> Shown(CExtensionsTestPage& page)
    {
        std::vector<std::string> out;
        auto* list = page.GetDlgItemAs<CListCtrl>(IDC_X_ALIASES);
        for (int32_t i = 0; list && i < list->GetItemCount(); ++i)
            out.push_back(list->GetItemText(i, 0));
        return out;
    }
};

TEST_F(BindingKindsTest, UnsignedFieldsShowTypeAndStoreTheWholeRange)
{
    // The H.323 port 40000 is 0x9C40: negative when read signed.
    PushInt("10000", H::Q931Port, 40000);
    auto* page = OpenOn({"10000"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(IDC_X_PORT), "40000");

    // Typed again unchanged, the field keeps its bits: nothing is written.
    ASSERT_TRUE(DialogUser(*page).Retype(IDC_X_PORT, "40000"));
    // Typing marks the group as modified even though the text is the same. That no row follows
    // shows that the write compares values and does not rely on the mark alone.
    EXPECT_EQ(page->m_nModifiedGroups, T_X_PORT);
    EXPECT_EQ(UpdatedRows(*page, H::kId), 0u);

    // The port's binding has a range of its own, 1024 to 65535. The calls field has none and falls
    // back to what 16 unsigned bits hold, so the two refusals differ in their text.
    const std::string range = "Please enter an integer between 1024 and 65535.";
    const std::string fit = "Please enter an integer between 0 and 65535.";
    struct Case {
        int32_t edit;
        const char* typed;
        const char* refused; // the box shown, or null: stored
        AnyField field;
    } cases[] = {
        {IDC_X_PORT, "40001", nullptr, H::Q931Port},
        {IDC_X_PORT, "65535", nullptr, H::Q931Port},
        {IDC_X_PORT, "65536", range.c_str(), H::Q931Port},
        {IDC_X_PORT, "80", range.c_str(), H::Q931Port},
        {IDC_X_CALLS, "65535", nullptr, N::MaxNumberOfCalls}, // no range of its own: the field's
        {IDC_X_CALLS, "65536", fit.c_str(), N::MaxNumberOfCalls},
    };
    // The kernel is not reset between cases: the port goes from 40000 to 40001 to 65535, and the
    // two refusals after that must leave it at 65535.
    for (const Case& c : cases) {
        page = OpenOn({"10000"});
        ASSERT_NE(page, nullptr);
        // Masked here and in the comparisons below, so that a stored 65535, which reads as -1 when
        // signed, compares as 65535.
        const int64_t before = KernelInt("10000", c.field) & 0xFFFF;
        ASSERT_TRUE(DialogUser(*page).Retype(c.edit, c.typed));
        EXPECT_EQ(w.Sheet()->Apply(), c.refused == nullptr) << c.typed;
        if (c.refused) {
            // Two refusals can follow each other, and each expects exactly one box, so this also
            // shows that a refused Apply does not ask twice.
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.refused}) << c.typed;
            EXPECT_EQ(FocusId(*page), c.edit) << c.typed;
            EXPECT_EQ(KernelInt("10000", c.field) & 0xFFFF, before) << c.typed;
            continue;
        }
        EXPECT_TRUE(Boxes().empty()) << c.typed;
        EXPECT_EQ(KernelInt("10000", c.field) & 0xFFFF, std::stoll(c.typed)) << c.typed;
        // The echo shows the value as typed, not as a negative number.
        EXPECT_TRUE(w.Pump([&] { return !page->IsModified() && page->GetDlgItemText(c.edit) == c.typed; })) << c.typed;
    }
}

TEST_F(BindingKindsTest, AnEmptyAddressPassesOnlyWhereTheFieldAllowsIt)
{
    // Gives the field an address first, so that clearing it in the first case is a real change and
    // not an empty text left empty.
    PushText("10000", H::Q931Address, "127.0.0.9");
    const std::string invalid = "Please type a valid IP network address";
    struct Case {
        int32_t edit;
        const char* typed;
        bool stored;
        AnyField field;
    } cases[] = {
        {IDC_X_ADDRESS, "", true, H::Q931Address},
        {IDC_X_ADDRESS, "127.0.0.10", true, H::Q931Address},
        {IDC_X_ADDRESS, "127.0.0.300", false, H::Q931Address},
        {IDC_X_NODE_ADDRESS, "", false, N::StrIPAddress},
        {IDC_X_NODE_ADDRESS, "127.1.0.77", true, N::StrIPAddress},
    };
    for (const Case& c : cases) {
        auto* page = OpenOn({"10000"});
        ASSERT_NE(page, nullptr);
        const std::string before = KernelText("10000", c.field);
        ASSERT_TRUE(UserInput::ReplaceText(*page->FindState(c.edit), c.typed));
        EXPECT_EQ(w.Sheet()->Apply(), c.stored) << c.typed;
        EXPECT_EQ(KernelText("10000", c.field), c.stored ? std::string(c.typed) : before) << c.typed;
        EXPECT_EQ(Boxes(), c.stored ? std::vector<std::string>{} : std::vector<std::string>{invalid}) << c.typed;
    }
}

TEST_F(BindingKindsTest, AKeyComboMergesTheNodesKeysAndWritesTheChosenOneToAll)
{
    // Two nodes in different MCU permission groups: the demo's "MCU users" (510) and none.
    PushText("10000", N::MCUPermissionGroup, "510");
    // The absence of a group is stored as the text "No Group", not as an empty field, while a real
    // group is stored by its number and shown by its name.
    PushText("10001", N::MCUPermissionGroup, "No Group");
    struct Case {
        std::initializer_list<const char*> nodes;
        const char* shown;
    } cases[] = {{{"10000"}, "MCU users"}, {{"10001"}, "No Group"}, {{"10000", "10001"}, "N/A"}};
    for (const Case& c : cases) {
        auto* page = OpenOn(c.nodes);
        ASSERT_NE(page, nullptr);
        auto* combo = page->GetDlgItemAs<CComboBox>(IDC_X_GROUP);
        EXPECT_EQ(combo->GetItemText(combo->GetCurSel()), c.shown);
        // Untouched, nothing is written, "N/A" least of all.
        EXPECT_EQ(UpdatedRows(*page, N::kId), 0u) << c.shown;
    }

    auto* page = OpenOn({"10000", "10001"});
    ASSERT_NE(page, nullptr);
    auto* combo = page->GetDlgItemAs<CComboBox>(IDC_X_GROUP);
    std::vector<std::string> entries;
    for (int32_t i = 0; i < combo->GetCount(); ++i)
        entries.push_back(combo->GetItemText(i));
    // The mixed selection adds "N/A" after the real choices. The exact list matters because the
    // choice below is looked up by its text and then selected by index.
    ASSERT_EQ(entries, (std::vector<std::string>{"No Group", "MCU users", "Def MCU Service Permission Group", "N/A"}));
    const int32_t group = combo->FindStringExact(-1, "MCU users");
    ASSERT_GE(group, 0);
    ASSERT_TRUE(DialogUser(*page).Select(IDC_X_GROUP, group));
    EXPECT_EQ(combo->FindStringExact(-1, "N/A"), -1) << "the chosen node replaces the mixed value";
    EXPECT_EQ(page->m_nModifiedGroups, T_X_GROUP);
    ASSERT_TRUE(w.Sheet()->Apply());
    // The number behind the chosen name is stored, not "MCU users". 10000 had it already; 10001
    // changes from "No Group".
    EXPECT_EQ(KernelText("10000", N::MCUPermissionGroup), "510");
    EXPECT_EQ(KernelText("10001", N::MCUPermissionGroup), "510");
}

TEST_F(BindingKindsTest, APasswordIsStoredScrambledComparedByItsPlainTextAndNeverCut)
{
    auto* page = OpenOn({"10000"});
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Enabled(*page, IDC_X_CONFIRM)) << "confirmed only once typed";
    ASSERT_TRUE(DialogUser(*page).Type(IDC_X_PASSWORD, "s"));
    EXPECT_TRUE(Enabled(*page, IDC_X_CONFIRM));

    const std::string tooLong(200, 'p');
    struct Case {
        std::string typed, confirmed;
        const char* refused; // the box shown, or null: stored
        int32_t focus;
    } cases[] = {
        {"Secret1", "Secret1", nullptr, 0},
        {"Secret2", "secret2", "The confirmed password doesn't match the new password.", IDC_X_CONFIRM},
        {tooLong, tooLong, "The password is too long. Please type a shorter password.", IDC_X_PASSWORD},
        {"", "", nullptr, 0}, // blank: the password stays
    };
    // The order of the cases matters: "Secret1" is stored first, and the two refusals and the
    // blank must all keep it, because the check after the loop types it again. "Secret2" against
    // "secret2" differs only in the case of one letter, so the confirmation is case-sensitive.
    for (const Case& c : cases) {
        page = OpenOn({"10000"});
        ASSERT_NE(page, nullptr);
        const std::string before = KernelText("10000", N::LoginPassword);
        EXPECT_EQ(page->GetDlgItemText(IDC_X_PASSWORD), "") << "the stored password is never shown";
        ASSERT_TRUE(UserInput::ReplaceText(*page->FindState(IDC_X_PASSWORD), c.typed));
        // The confirmation is enabled only by typing a password, so the blank case leaves it
        // alone.
        if (!c.typed.empty()) {
            ASSERT_TRUE(UserInput::ReplaceText(*page->FindState(IDC_X_CONFIRM), c.confirmed));
        }
        EXPECT_EQ(w.Sheet()->Apply(), c.refused == nullptr) << c.typed;
        const std::string stored = KernelText("10000", N::LoginPassword);
        if (c.refused) {
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.refused}) << c.typed;
            EXPECT_EQ(FocusId(*page), c.focus) << c.typed;
            EXPECT_EQ(stored, before) << c.typed;
            continue;
        }
        EXPECT_TRUE(Boxes().empty());
        if (c.typed.empty()) {
            EXPECT_EQ(stored, before);
            continue;
        }
        EXPECT_NE(stored, c.typed) << "stored in clear";
        // The scrambled text itself can't be predicted, since the same password is scrambled anew
        // each time. Decrypting it and comparing the plain text is what proves that the right
        // password was stored.
        CDecryptedString plain;
        plain.SetEncryptedText(stored.c_str());
        EXPECT_EQ(std::string(plain), c.typed);
    }

    // The same password typed again is the stored one, though scrambled anew: not written.
    page = OpenOn({"10000"});
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(UserInput::ReplaceText(*page->FindState(IDC_X_PASSWORD), "Secret1"));
    ASSERT_TRUE(UserInput::ReplaceText(*page->FindState(IDC_X_CONFIRM), "Secret1"));
    EXPECT_EQ(page->m_nModifiedGroups, T_X_PASSWORD);
    // Comparing scrambled texts would find a difference here and write a row. No row means that
    // the plain texts were compared.
    EXPECT_EQ(UpdatedRows(*page, N::kId), 0u);
}

TEST_F(BindingKindsTest, ASliderShowsMixedValuesAndWritesOnlyWhenMoved)
{
    PushInt("10000", N::DualVideoMode, 3);
    PushInt("10001", N::DualVideoMode, 7);
    struct Case {
        std::initializer_list<const char*> nodes;
        int32_t pos;
        const char* label;
        int32_t ticks;
    } cases[] = {{{"10000"}, 3, "3", 1}, {{"10001"}, 7, "7", 1}, {{"10000", "10001"}, 0, "N/A", 0}};
    // With mixed values, 3 and 7, the slider rests at 0 without ticks and only the label tells
    // that this is no value. The row count then shows that this 0 is not written to either node.
    for (const Case& c : cases) {
        auto* page = OpenOn(c.nodes);
        ASSERT_NE(page, nullptr);
        const ControlState& slider = *page->FindState(IDC_X_VOLUME);
        EXPECT_EQ(slider.rangeMax, 10);
        EXPECT_EQ(slider.pos, c.pos) << c.label;
        EXPECT_EQ(slider.tickFreq, c.ticks) << c.label;
        EXPECT_EQ(page->GetDlgItemText(IDC_X_VOLUME_LABEL), c.label);
        EXPECT_EQ(UpdatedRows(*page, N::kId), 0u) << c.label;
    }
    auto* page = OpenOn({"10000", "10001"});
    ASSERT_NE(page, nullptr);
    // Moving the slider replaces the mixed state: the label follows at once, and the Apply gives
    // both nodes the same 5.
    ASSERT_TRUE(UserInput::SetSliderPos(*page->FindState(IDC_X_VOLUME), 5));
    EXPECT_EQ(page->GetDlgItemText(IDC_X_VOLUME_LABEL), "5");
    EXPECT_EQ(page->m_nModifiedGroups, T_X_VOLUME);
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("10000", N::DualVideoMode), 5);
    EXPECT_EQ(KernelInt("10001", N::DualVideoMode), 5);
}

class PopUpMenuTest : public BindingKindsTest {
protected:
    void SetUp() override
    {
        BindingKindsTest::SetUp();
        // 10000's list is the one made here: the demo's additional IDs of it go first.
        CDataSet demo;
        // The rows to remove are only copied here, each with its key row, and deleted after the
        // loop, so the table does not shrink while it is being walked.
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(SA::kId);
            CBaseData* gone = demo.AddTableSchema(*t);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), SA::Number) == "10000")
                    gone->AddRow(t->GetRow(r), t->GetKeyRow(r));
        });
        if (demo.GetTable(SA::kId)->GetRowCount() > 0) {
            ASSERT_TRUE(w.kernel.ApplyChange(demo, DB_DELETE));
        }
        // Added in the order the list is expected to show them, "Front" before "Back".
        for (auto [alias, type] : {std::pair{"Front", 1}, std::pair{"Back", 2}})
            ASSERT_TRUE(PushRow(SA::kId, "", DB_ADDNEW, [&](uint8_t* row) {
                simrow::PutText(row, SA::Number, "10000");
                simrow::PutText(row, SA::Alias, alias);
                simrow::PutInt(row, SA::AliasType, type);
            }));
        ASSERT_TRUE(w.Pump([&] {
            const CBaseData* t = w.Server()->GetTable(SA::kId);
            int found = 0;
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                found += simrow::GetText(t->GetRow(r), SA::Number) == "10000";
            // Exactly two, not at least two: the count is right only when the console has seen the
            // demo's rows go as well as both new ones arrive.
            return found == 2;
        }));
        // The text the page gives the next row it inserts. It is a static member, so it is set
        // anew for each test.
        CExtensionsTestPage::nextAlias = "Reception";
    }
};

TEST_F(PopUpMenuTest, ThePopUpMenuIsAnsweredByTheScriptedHost)
{
    auto* page = OpenOn({"10000"});
    ASSERT_NE(page, nullptr);
    ControlState& list = *page->FindState(IDC_X_ALIASES);
    ASSERT_EQ(Shown(*page), (std::vector<std::string>{"Front", "Back"}));
    struct Case {
        int32_t row;    // right-clicked (selected first)
        uint32_t chosen; // 0: dismissed
        std::vector<std::string> shown;
    } cases[] = {
        {1, ID_X_INSERT_ROW, {"Front", "Reception", "Back"}},
        {0, 0, {"Front", "Reception", "Back"}},
        {0, ID_X_DELETE_ROW, {"Reception", "Back"}},
    };
    // Each case starts from the list the one before left. Inserting at row 1 puts "Reception"
    // before "Back", dismissing changes nothing, and deleting row 0 removes "Front".
    for (const Case& c : cases) {
        // The answer must be registered before the right-click that opens the menu. It captures
        // the case by reference, so it has to be played within the same pass of the loop.
        host.ExpectMenu(IDR_X_ROWS, [&](const PopupMenuRequest& r) {
            EXPECT_EQ(r.control, page->GetDlgItem(IDC_X_ALIASES));
            EXPECT_EQ(r.popup->text, "Rule Popup");
            return c.chosen;
        });
        // The row is selected first, because the chosen command is expected to act on it.
        ASSERT_TRUE(UserInput::ClickListItem(list, c.row));
        ASSERT_TRUE(UserInput::ListNotice(list, NM_RCLICK, c.row));
        EXPECT_EQ(Shown(*page), c.shown) << c.chosen;
    }
    EXPECT_TRUE(host.AllPlayed());
    EXPECT_EQ(host.menus, (std::vector<uint32_t>{IDR_X_ROWS, IDR_X_ROWS, IDR_X_ROWS}));

    // Only a command of the menu shown is an answer; a menu nobody expected is an error.
    host.ExpectMenu(IDR_X_ROWS, 33501);
    ASSERT_TRUE(UserInput::ListNotice(list, NM_RCLICK, 0));
    // The refused answer counts as no choice, so the list stays as it was.
    EXPECT_EQ(Shown(*page), (std::vector<std::string>{"Reception", "Back"}));
    ASSERT_TRUE(UserInput::ListNotice(list, NM_RCLICK, 0));
    // The first right-click had an answer that is no command of menu 1270 (IDR_X_ROWS); the second
    // had no answer waiting at all.
    EXPECT_EQ(host.errors, (std::vector<std::string>{"menu 1270 has no command 33501", "unexpected menu 1270"}));
    host.errors.clear();
    // A menu without a template gives 0, the same result as a dismissed one.
    EXPECT_EQ(TrackPopupMenu(4242, page->GetDlgItem(IDC_X_ALIASES), PopupPoint::AtMouse()), 0u) << "no such menu";
    // Three menus from the cases and the two right-clicks after them. The refused and the
    // unexpected menu are recorded too, but 4242 never reaches the host.
    EXPECT_EQ(host.menus.size(), 5u);
}

} // namespace
} // namespace sheettest
