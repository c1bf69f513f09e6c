// The connection page: the console's own settings of the selected servers, merged over
// several servers, checked in order with their messages and focus, written back only
// where touched; a connected server's address, user and port cannot change.
#include "SheetTestSupport.h"

#include "pages/system/KernelDataPage.h"
#include "res/StringTable.h"
#include "res/dialogs/KernelDataPageIds.h"

namespace {

using namespace sheettest;
using Ids = KernelDataPageIds;

// The document starts with server 0, so the first AddOffline makes server 1 and the second server
// 2. These are the indexes the tests pass to Open and to w.Server.
class ConnectionPage : public SheetTest {
protected:
    // Servers of the document that are not connected (read from a file), at these
    // addresses and ports; the logged-in server is 0.
    void AddOffline(const char* address, uint16_t port, const char* user)
    {
        CKernelData* s = w.doc.AddServer(corvane::test::DemoServer(user));
        // The settings are read, changed in two fields and set back, so the demo server's other
        // settings stay as they were.
        ConnectionSettings settings = s->GetConnectionSettings();
        settings.address = address;
        settings.port = port;
        s->SetConnectionSettings(settings);
        s->SetUserName(user);
        // The saved password is there to be lost: in the merge test it must survive an unchanged
        // user name and be gone after a new one.
        CEncryptedString password;
        password.SetPlainText("secret");
        s->SetPassword(password);
    }
    CKernelDataPage* Open(std::initializer_list<int> servers)
    {
        return w.Open<CKernelDataPage>(CKernelDataPage::kClass, 0, servers);
    }
    // Edits the rules turn off are read-only, other controls disabled.
    static bool Editable(CDialog& page, int32_t id)
    {
        // A control that the page does not have counts as not editable, so a false result alone
        // does not prove that the control exists.
        const ControlState* s = page.FindState(id);
        return s && s->enabled && !s->readOnly;
    }
};

// Each row opens a fresh page on server 1, types its edits and applies. A refused row must show
// exactly one box and put the focus on the control at fault.
TEST_F(ConnectionPage, EveryCheckInOrderWithItsMessageAndFocus)
{
    AddOffline("10.0.0.7", 26505, "ada");
    AddOffline("10.0.0.8", 1720, "bob");
    // The text "\b" is a lone backspace, used by the rows that want the control left empty.
    struct Edit {
        int32_t id;
        const char* text;
    };
    // An empty message marks a row whose apply must succeed; its focus value is not looked at.
    struct Check {
        const char* what;
        std::vector<Edit> edits;
        std::string message;
        int32_t focus;
    };
    auto Range = [](int lo, int hi) { return FormatResString(IDP_PARSE_INT_RANGE, {std::to_string(lo), std::to_string(hi)}); };
    // The third row has two faults, a taken address and a port of 0. One box with the address
    // message shows that checking stops at the first fault and that the address comes before the
    // port.
    const Check checks[] = {
        {"no address", {{Ids::IDC_ADDRESS, "\b"}}, LoadResString(25500), Ids::IDC_ADDRESS},
        {"another server's address", {{Ids::IDC_ADDRESS, "10.0.0.8"}}, LoadResString(1005), Ids::IDC_ADDRESS},
        {"the address before the port", {{Ids::IDC_ADDRESS, "10.0.0.8"}, {Ids::IDC_PORT, "0"}}, LoadResString(1005),
         Ids::IDC_ADDRESS},
        {"a port of 0", {{Ids::IDC_PORT, "0"}}, Range(1, 65535), Ids::IDC_PORT},
        {"a port above 65535", {{Ids::IDC_PORT, "65536"}}, Range(1, 65535), Ids::IDC_PORT},
        {"an empty user", {{Ids::IDC_USER, "\b"}}, LoadResString(1006), Ids::IDC_USER},
        {"a keep-alive of 0", {{Ids::IDC_KEEP_ALIVE, "0"}}, Range(1, 3600), Ids::IDC_KEEP_ALIVE},
        {"an acknowledge time-out above 600", {{Ids::IDC_ACK, "601"}}, Range(1, 600), Ids::IDC_ACK},
        {"its own address passes", {{Ids::IDC_ADDRESS, "10.0.0.7"}}, "", 0},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.what);
        // The sheet of the row before goes first, so that its refused edits and its focus do not
        // carry over into this row.
        w.doc.DestroyPropertySheet();
        CKernelDataPage* page = Open({1});
        ASSERT_NE(page, nullptr);
        DialogUser user(*page);
        ASSERT_TRUE(user.Click(Ids::IDC_ADVANCED));
        for (const Edit& e : c.edits)
            ASSERT_TRUE(user.Retype(e.id, e.text)) << e.id;
        // Boxes hands over the messages shown so far and empties the list. This call drops older
        // ones, so the next one holds just those of ApplyNow.
        Boxes();
        const BOOL applied = w.Sheet()->ApplyNow();
        const std::vector<std::string> shown = Boxes();
        if (c.message.empty()) {
            EXPECT_TRUE(applied);
            EXPECT_TRUE(shown.empty());
            continue;
        }
        EXPECT_FALSE(applied);
        // This has to be an assert, because the next line reads the first entry.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.message);
        EXPECT_EQ(FocusId(*page), c.focus);
    }
    // Eight refused applies and one that retyped the same address must leave server 1 as
    // AddOffline made it.
    EXPECT_EQ(w.Server(1)->GetAddress(), "10.0.0.7");
    EXPECT_EQ(w.Server(1)->GetConnectionSettings().port, 26505);
}

// The servers share a user name but differ in address and port, so one page shows a merged value
// beside two placeholders.
TEST_F(ConnectionPage, MergedOverTwoServersAndWrittenWhereTouched)
{
    AddOffline("10.0.0.7", 26505, "ada");
    AddOffline("10.0.0.8", 1720, "ada");
    CKernelDataPage* page = Open({1, 2});
    ASSERT_NE(page, nullptr);
    // Ports 26505 and 1720 have no common value, so the page shows -1. The apply below must not
    // write that placeholder to either server.
    EXPECT_EQ(page->GetDlgItemText(Ids::IDC_PORT), "-1");
    EXPECT_EQ(page->GetDlgItemText(Ids::IDC_ADDRESS), "0.0.0.0");
    EXPECT_FALSE(Editable(*page, Ids::IDC_ADDRESS)) << "one address for two servers cannot be typed";
    EXPECT_EQ(page->GetDlgItemText(Ids::IDC_USER), "ada");
    EXPECT_EQ(page->GetDlgItemText(Ids::IDC_STATE), LoadResString(1089));

    // Untouched: both ports stay. The user changed back to the same name changes nothing.
    DialogUser user(*page);
    // Typing "zed" and then "ada" leaves an edited control that holds its old value. The passwords
    // must survive, so it is the changed value that counts and not the typing.
    ASSERT_TRUE(user.Retype(Ids::IDC_USER, "zed"));
    ASSERT_TRUE(user.Retype(Ids::IDC_USER, "ada"));
    ASSERT_TRUE(w.Sheet()->ApplyNow());
    EXPECT_EQ(w.Server(1)->GetConnectionSettings().port, 26505);
    EXPECT_EQ(w.Server(2)->GetConnectionSettings().port, 1720);
    EXPECT_FALSE(w.Server(1)->GetPassword().empty());

    // A new user name for both clears their saved passwords; a typed port goes to both.
    ASSERT_TRUE(user.Retype(Ids::IDC_USER, "eve"));
    ASSERT_TRUE(user.Retype(Ids::IDC_PORT, "1719"));
    ASSERT_TRUE(w.Sheet()->ApplyNow());
    for (int i : {1, 2}) {
        EXPECT_EQ(w.Server(i)->GetUserName(), "eve");
        EXPECT_TRUE(w.Server(i)->GetPassword().empty());
        EXPECT_EQ(w.Server(i)->GetConnectionSettings().port, 1719);
    }
    EXPECT_TRUE(w.doc.IsModified());
}

// The acknowledge time-out stays writable while three other controls are locked, so the lock goes
// by control and not by page.
TEST_F(ConnectionPage, AConnectedServerKeepsItsAddressUserAndPort)
{
    CKernelDataPage* page = Open({0});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItemText(Ids::IDC_STATE), LoadResString(1087));
    EXPECT_EQ(page->GetDlgItemText(Ids::IDC_LOGIN_STATUS), LoadResString(1096));
    EXPECT_EQ(page->GetDlgItemText(Ids::IDC_ACCESS_LEVEL), LoadResString(1081));
    for (int32_t id : {Ids::IDC_ADDRESS, Ids::IDC_USER, Ids::IDC_PORT})
        EXPECT_FALSE(Editable(*page, id)) << id;
    DialogUser user(*page);
    ASSERT_TRUE(user.Click(Ids::IDC_ADVANCED));
    ASSERT_TRUE(user.Retype(Ids::IDC_ACK, "20"));
    ASSERT_TRUE(w.Sheet()->ApplyNow());
    EXPECT_EQ(w.Server(0)->GetConnectionSettings().ackTimeout, 20);
    // The link going down shows at once.
    w.kernel.DisconnectAll();
    // The disconnect reaches the page through the message loop, so the test pumps until the state
    // text is no longer the one read at the start. The login status is compared after that.
    ASSERT_TRUE(w.Pump([&] { return page->GetDlgItemText(Ids::IDC_STATE) != LoadResString(1087); }));
    EXPECT_EQ(page->GetDlgItemText(Ids::IDC_LOGIN_STATUS), LoadResString(1101));
}

} // namespace
