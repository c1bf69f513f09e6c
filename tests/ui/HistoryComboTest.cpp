/*
 * Checks a combo box that keeps its history in a profile section, by filling the section, opening
 * a dialog on it and reading the section again. Store has to run before Create, because the combo
 * loads its list while the dialog is initialised. The section holds a count and numbered entries,
 * oldest first. The combo works with free text or with addresses only, which decides what it lists
 * and accepts.
 */
#include "UiTestSupport.h"

#include "support/TestEnv.h"
#include "ui/AppProfile.h"
#include "ui/HistoryCombo.h"

namespace {

const DialogTemplate kTemplate{902, "History", 0, 0, {{30, CtrlKind::ComboBox, "", CS_NONE, {}}}};
const char kSection[] = "MRU Management Servers";

struct ComboDialog : CDialog {
    ComboDialog(bool freeText, uint32_t max) : CDialog(&kTemplate), m_free(freeText), m_max(max) {}
    BOOL OnInitDialog() override
    {
        ok = combo.Init(30, this, m_free, kSection);
        // A maximum of 0 does not empty the history: the tests that pass it keep all three stored
        // entries.
        combo.SetMaxHistory(m_max);
        return CDialog::OnInitDialog();
    }
    CKQIPCombo combo;
    // Keeps the result of Init, which would otherwise be lost inside OnInitDialog.
    BOOL ok = FALSE;
    bool m_free;
    uint32_t m_max;
};

class HistoryComboTest : public corvane::test::IsolatedTest {
protected:
    static void Store(const std::vector<std::string>& entries)
    {
        for (size_t i = 0; i < entries.size(); ++i)
            WriteProfileString(kSection, "Address " + std::to_string(i), entries[i]);
        // The count decides how many entries are read back; numbered keys beyond it are ignored by
        // Stored.
        WriteProfileInt(kSection, "List Count", static_cast<uint32_t>(entries.size()));
    }
    static std::vector<std::string> Stored()
    {
        std::vector<std::string> out;
        // A missing count reads as 0, so a section never written gives an empty list.
        const uint32_t n = GetProfileInt(kSection, "List Count", 0);
        for (uint32_t i = 0; i < n; ++i)
            out.push_back(GetProfileString(kSection, "Address " + std::to_string(i)));
        return out;
    }
    static std::vector<std::string> Listed(CComboBox& c)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < c.GetCount(); ++i)
            out.push_back(c.GetItemText(i));
        return out;
    }

    ScriptedDialogHost host;
    // Declared after host and so destroyed before it, which keeps the host alive for as long as
    // the scope refers to it.
    ScopedDialogHost scope{&host};
};

TEST_F(HistoryComboTest, FullHistoryDropsTheOldestEntry)
{
    Store({"a", "b", "c", "d", "e"});
    ComboDialog dlg(true, 5);
    ASSERT_TRUE(dlg.Create());
    ASSERT_TRUE(dlg.ok);
    EXPECT_EQ(Listed(dlg.combo), (std::vector<std::string>{"a", "b", "c", "d", "e"}));

    // With five entries and a maximum of five, "a" goes and the others move down one number, so
    // "b" becomes entry 0 and "f" entry 4.
    dlg.combo.AddToHistory("f");
    EXPECT_EQ(Stored(), (std::vector<std::string>{"b", "c", "d", "e", "f"}));
    EXPECT_EQ(GetProfileInt(kSection, "List Count", 0), 5u);
    // The drop-down list changes only when the combo is made again.
    EXPECT_EQ(dlg.combo.GetCount(), 5);
    dlg.DestroyWindow();
}

TEST_F(HistoryComboTest, AnEntryIsNeverStoredTwice)
{
    Store({"alpha"});
    ComboDialog dlg(true, 5);
    ASSERT_TRUE(dlg.Create());
    dlg.combo.AddToHistory("alpha");
    EXPECT_EQ(Stored(), (std::vector<std::string>{"alpha"}));

    // A new entry added twice in one session is still stored once.
    DialogUser(dlg).Type(30, "beta");
    // Without an argument the current text is added, here the "beta" just typed.
    dlg.combo.AddToHistory();
    dlg.combo.AddToHistory("beta");
    EXPECT_EQ(Stored(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(dlg.combo.GetHistory(), Stored());
    dlg.DestroyWindow();

    // So is one another window stored meanwhile.
    ComboDialog other(true, 0);
    ASSERT_TRUE(other.Create());
    // Changes the section after the combo has loaded "alpha" and "beta". To notice "gamma", the
    // combo has to look at the profile again and not only at its own list.
    WriteProfileString(kSection, "Address 2", "gamma");
    WriteProfileInt(kSection, "List Count", 3);
    other.combo.AddToHistory("gamma");
    EXPECT_EQ(Stored(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    other.DestroyWindow();
}

TEST_F(HistoryComboTest, AddressModeListsValidEntriesInMaskForm)
{
    Store({"192.168.1.10", "not an address", "10.0.0.1"});
    ComboDialog dlg(false, 0);
    ASSERT_TRUE(dlg.Create());
    // The entry that is no address is left out of the list but stays in the profile, so three are
    // still stored at the end. Each part is padded on the left to three characters.
    EXPECT_EQ(Listed(dlg.combo), (std::vector<std::string>{"192.168.  1. 10", " 10.  0.  0.  1"}));
    EXPECT_EQ(dlg.combo.GetIPEdit().GetData(), "   .   .   .   "); // cleared after loading

    // Choosing an entry shows it as an address.
    DialogUser(dlg).Select(30, 1);
    std::string text;
    EXPECT_TRUE(dlg.combo.GetText(text));
    EXPECT_EQ(text, "10.0.0.1");

    dlg.combo.AddToHistory("300.1.1.1"); // not an address: nothing stored
    dlg.combo.AddToHistory();            // the current address is stored already
    EXPECT_EQ(Stored().size(), 3u);
    dlg.DestroyWindow();
}

TEST_F(HistoryComboTest, MissingOrDamagedProfileLeavesAUsableCombo)
{
    ComboDialog dlg(true, 5);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.combo.GetCount(), 0);
    std::string text;
    // Empty text counts as no value both ways: GetText fails and SetText refuses it.
    EXPECT_FALSE(dlg.combo.GetText(text));
    EXPECT_FALSE(dlg.combo.SetText(""));
    EXPECT_TRUE(dlg.combo.SetText("server.example"));
    EXPECT_TRUE(dlg.combo.GetText(text));
    EXPECT_EQ(text, "server.example");
    dlg.DestroyWindow();

    // A huge count with no entries behind it must still give an empty combo.
    WriteProfileInt(kSection, "List Count", 0xFFFFFFFFu);
    ComboDialog damaged(true, 0);
    ASSERT_TRUE(damaged.Create());
    EXPECT_EQ(damaged.combo.GetCount(), 0);
    damaged.DestroyWindow();
}

} // namespace
