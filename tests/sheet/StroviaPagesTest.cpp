// The streaming server's pages against the simulated kernel: its FTP access with the
// passwords written as typed and an address that may be empty, and its port, of which an
// emptied edit is written as 0.
#include "NodePagesFixture.h"

#include "res/StringTable.h"
#include "res/dialogs/StroviaPagesIds.h"
#include "ui/UserInput.h"

namespace {

using namespace sheettest;
using F = StroviaFTPPageIds;
using M = StroviaMixPageIds;
using S = tables::Strovia;

// Opens one page at a time over a single node, types into it as a user would, applies the sheet,
// then reads the simulated kernel's own row to see what arrived. The FTP test reopens the page for
// each case, while the port test makes two applies on one open page.
class StroviaPagesTest : public NodePagesTest {
protected:
    CItemPropertyPage* OpenPage(const char* cls, const char* number = "950")
    {
        // The previous sheet goes first, along with any edit that was refused and is still pending
        // in it. Page pointers from an earlier call must not be used afterwards.
        w.doc.DestroyPropertySheet();
        const PageClass* page = FindPageClass(cls);
        return page ? Open<CItemPropertyPage>(*page, {number}, NODE_KIND_STROVIA) : nullptr;
    }
};

TEST_F(StroviaPagesTest, FtpAccessIsShownAndWrittenAsTyped)
{
    CItemPropertyPage* page = OpenPage("CStroviaFTPPage");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(F::IDC_FTP_ADDRESS), "127.0.6.1");
    EXPECT_EQ(page->GetDlgItemText(F::IDC_READ_USER), "viewer");
    EXPECT_TRUE(page->FindState(F::IDC_READ_PASSWORD)->style & CS_PASSWORD);
    const struct {
        int32_t edit;
        const char* typed;
        std::string box; // empty: applied
        AnyField field;
    } cases[] = {
        {F::IDC_FTP_ADDRESS, "127.0.0.256", LoadResString(IDS_INVALID_ADDRESS), S::FTPAddress},
        {F::IDC_FTP_ADDRESS, "", "", S::FTPAddress},
        {F::IDC_WRITE_PASSWORD, "new secret", "", S::WriteAccessPassword1},
        {F::IDC_WEB_SHARE, "W:", "", S::WebShareDrive},
    };
    for (const auto& c : cases) {
        page = OpenPage("CStroviaFTPPage");
        // Read afresh for each case, so a refusal is compared with what earlier cases left in the
        // row.
        const std::string before = KernelText("950", c.field);
        DialogUser user(*page);
        ASSERT_TRUE(user.Retype(c.edit, c.typed));
        EXPECT_EQ(w.Sheet()->Apply(), c.box.empty()) << c.typed;
        if (c.box.empty()) {
            EXPECT_TRUE(Boxes().empty()) << c.typed;
            EXPECT_EQ(KernelText("950", c.field), c.typed);
        } else {
            // Boxes() also empties the record, so the next case sees only its own messages.
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
            EXPECT_EQ(FocusId(*page), c.edit);
            EXPECT_EQ(KernelText("950", c.field), before);
        }
    }
    // The other fields stayed as they were.
    EXPECT_EQ(KernelText("950", S::ReadAccessPassword), "view-demo");
    // A node without a streaming row shows nothing to edit.
    page = OpenPage("CStroviaFTPPage", "901");
    ASSERT_NE(page, nullptr);
    for (int32_t id : {F::IDC_FTP_ADDRESS, F::IDC_READ_USER, F::IDC_MAPPING, F::IDC_WEB_SHARE})
        EXPECT_FALSE(Enabled(*page, id)) << id;
}

TEST_F(StroviaPagesTest, PortTakesDigitsAndAnEmptiedPortIsZero)
{
    CItemPropertyPage* page = OpenPage("CStroviaMixPage");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(M::IDC_PORT), "8554");
    EXPECT_FALSE(Shown(*page, M::IDC_USE_E164));
    DialogUser user(*page);
    // The letter is dropped as the text is typed, leaving 8081.
    ASSERT_TRUE(user.Retype(M::IDC_PORT, "80a81"));
    EXPECT_EQ(page->GetDlgItemText(M::IDC_PORT), "8081");
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("950", S::Port), 8081);
    // The same page is edited again, so wait until it no longer counts as modified.
    ASSERT_TRUE(w.Pump([&] { return !page->IsModified(); }));
    ASSERT_TRUE(user.Retype(M::IDC_PORT, ""));
    ASSERT_TRUE(w.Sheet()->Apply());
    EXPECT_TRUE(Boxes().empty());
    // A missing row would read as -999, so 0 shows that the emptied edit replaced 8081.
    EXPECT_EQ(KernelInt("950", S::Port), 0);
}

} // namespace
