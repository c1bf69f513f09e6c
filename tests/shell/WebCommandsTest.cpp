// The document's web commands against the simulated kernel: a unit's pages opened after
// its web access is switched on (asked first), pages of other products found through the
// server's product registrations, and the login hand-over to the server's web pages.
#include "LoggedInConsole.h"
#include "infra/KQRegistry.h"
#include "mainview/CallTestNetwork.h"
#include "res/StringTable.h"
#include "shell/web/WebBrowser.h"
#include "shell/web/WebCommands.h"
#include "simkernel/RowImage.h"

#include "DeviceFakes.h"

#include <gtest/gtest.h>

using namespace corvane::test;
using namespace web;

namespace {

// Demo endpoints: 10000 an H.323 endpoint, 10004 a Brisa unit, 10005 an HD unit.
constexpr uint64_t kEndpointType = MakeMask(0x1000000, 0);

// Stands in for the real browser and notes what each command asked for: pages for the console's
// own view go to shown, with the kind at the same index in kinds, and pages for an outside browser
// go to opened. Both calls report success and leave the error text alone, so any message box in
// these tests comes from the commands themselves.
class RecordingBrowser : public WebBrowser {
public:
    bool ShowInView(const std::string& url, PageKind kind, std::string&) override
    {
        shown.push_back(url);
        kinds.push_back(kind);
        return true;
    }
    bool OpenExternal(const std::string& target, std::string&) override
    {
        opened.push_back(target);
        return true;
    }
    std::vector<std::string> shown, opened;
    std::vector<PageKind> kinds;
};

class Services : public WebCommandServices {
public:
    // Null stands for a clipboard that cannot be had; the last test switches to it midway.
    Clipboard* GetClipboard() override { return withClipboard ? &clipboard : nullptr; }
    Timer* GetTimer() override { return &timer; }
    FakeClipboard clipboard;
    FakeTimer timer;
    bool withClipboard = true;
};

// Registers the recorder and the fakes as the process-wide browser and services. They are members
// of the fixture, so the destructor has to unregister them before they are destroyed, or later
// tests would be left with dangling pointers.
class WebCommandsAgainstTheKernel : public LoggedInConsole {
protected:
    WebCommandsAgainstTheKernel() : LoggedInConsole(8)
    {
        SetWebBrowser(&browser);
        SetWebCommandServices(&services);
    }
    ~WebCommandsAgainstTheKernel() override
    {
        SetWebCommandServices(nullptr);
        SetWebBrowser(nullptr);
    }
    void SetUp() override
    {
        Connect([](CSimDatabase& db) {
            calltest::SetNode(db, "10000", {{"StrIPAddress", "10.0.0.10"}});
            calltest::SetNode(db, "10004", {{"StrIPAddress", "10.0.0.14"}});
            // Deliberately not an address: the text after the digits has to make both ways of
            // opening the page fail.
            calltest::SetNode(db, "10005", {{"StrIPAddress", "10.0.0.15 && x"}});
            // This product has to match the registration below: "Cam" meets "cam" without regard
            // to case, and vendor and version are covered by "Ignore".
            calltest::AddRecord(db, tables::H323::kId,
                                {{"Number", "10000"}, {"VendorID", "ACME"}, {"ProductID", "Cam"}, {"VersionID", "2"}});
            calltest::AddRecord(db, tables::H323Registration::kId,
                                {{"ProductIndex", int64_t(1)}, {"VendorID", "Ignore"}, {"ProductID", "cam"},
                                 {"VersionID", "Ignore"}, {"NodeTypeMask", int64_t(kEndpointType)},
                                 {"Offset", ":8080/admin page"}, {"SupportsWebManagment", int64_t(1)}});
            calltest::AddRecord(db, tables::BrisaUser::kId, {{"Number", "10004"}, {"EnableRemoteAccess", int64_t(0)}});
        });
    }
    // Reads the flag from the simulated kernel's own table, so it shows what really arrived there.
    // -1 means the unit has no row, which keeps that case apart from off (0) and on (1).
    int64_t KernelRemoteAccess(const char* unit)
    {
        int64_t value = -1;
        kernel.WithDatabase([&](CSimDatabase& db) {
            const CBaseData* t = db.Tables().GetTable(tables::BrisaUser::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), tables::BrisaUser::Number) == unit)
                    value = simrow::GetInt(t->GetRow(r), tables::BrisaUser::EnableRemoteAccess);
        });
        return value;
    }

    RecordingBrowser browser;
    Services services;
};

TEST_F(WebCommandsAgainstTheKernel, AUnitsPagesOpenOnceItsRemoteAccessIsOn)
{
    const SelectionInfo brisa = Items({"10004"});
    ASSERT_TRUE(CanOpenWebPages(&brisa));
    const SelectionInfo two = Items({"10004", "10000"});
    // One unit at a time: two selected units are refused, although each has an address.
    EXPECT_FALSE(CanOpenWebPages(&two));

    // Not logged in: nothing runs on the unit to switch on; the page opens at once.
    OpenWebManagement(doc, &brisa);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(std::vector<std::string>{"http://10.0.0.14"}, browser.shown);
    EXPECT_EQ(PageKind::Unit, browser.kinds[0]);

    LogIn({"10004"});
    // The answer has to be queued before the command runs, since the box is answered while it is
    // being shown.
    boxes.Answer(IDCANCEL);
    OpenWebManagement(doc, &brisa);
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(LoadResString(1603), boxes.shown[0].text);
    // Cancel stops everything: the count is still 1 from the first opening, and the kernel's flag
    // stays off.
    EXPECT_EQ(1u, browser.shown.size());
    EXPECT_EQ(0, KernelRemoteAccess("10004"));

    boxes.Answer(IDOK);
    OpenWebManagement(doc, &brisa);
    EXPECT_EQ(1, KernelRemoteAccess("10004"));
    EXPECT_EQ(1u, browser.shown.size()); // the unit gets its time to start the service
    ASSERT_EQ(1u, services.timer.delays.size());
    EXPECT_EQ(std::chrono::milliseconds(2000), services.timer.delays[0]);
    // Firing the timer stands for the two seconds passing; the page held back until then is now
    // shown.
    services.timer.FireAll();
    EXPECT_EQ(2u, browser.shown.size());

    // Now on: no question.
    OpenWebManagement(doc, &brisa);
    // The count stays at the two earlier questions, and the page is shown without firing the timer
    // again.
    EXPECT_EQ(2u, boxes.shown.size());
    EXPECT_EQ(3u, browser.shown.size());
    EXPECT_TRUE(browser.opened.empty());
}

TEST_F(WebCommandsAgainstTheKernel, RegisteredPagesAndRefusedAddresses)
{
    const SelectionInfo endpoint = Items({"10000"});
    std::string path;
    // The path comes back just as registered. The leading colon makes it a port and path appended
    // straight to the address, and the space is encoded only when the address is built.
    ASSERT_TRUE(FindWebManagementEntry(&endpoint, &path));
    EXPECT_EQ(":8080/admin page", path);
    ASSERT_TRUE(CanOpenWebPages(&endpoint));
    OpenWebBrowser(doc, &endpoint);
    EXPECT_EQ(std::vector<std::string>{"http://10.0.0.10:8080/admin%20page"}, browser.opened);
    const SelectionInfo desktop = Items({"10007"}); // a PBX phone: no product of its kind registered
    EXPECT_FALSE(CanOpenWebPages(&desktop));

    const SelectionInfo hd = Items({"10005"});
    // The command is offered even though the stored address is bad, because the address is checked
    // when the page is opened.
    ASSERT_TRUE(CanOpenWebPages(&hd));
    OpenWebManagement(doc, &hd);
    OpenWebBrowser(doc, &hd);
    EXPECT_TRUE(browser.shown.empty());
    // The one entry is still the endpoint's page from above; both attempts on this unit ended in a
    // message box.
    EXPECT_EQ(1u, browser.opened.size());
    ASSERT_EQ(2u, boxes.shown.size());
    EXPECT_NE(std::string::npos, boxes.shown[0].text.find("not an IPv4 address"));
}

TEST_F(WebCommandsAgainstTheKernel, TheLoginIsHandedOverAndTakenBackFromTheClipboard)
{
    {
        // The block closes the registry object before the commands look up the installation
        // folder. The expected login pages are then paths inside the test's own directory.
        CKQRegistry reg;
        ASSERT_TRUE(reg.Connect(platform::Hive::LocalMachine));
        ASSERT_TRUE(reg.Create("SOFTWARE\\TARN\\Administrator\\1.0"));
        ASSERT_TRUE(reg.SetStringValue("LOCATION_DIR", m_dir.path()));
    }
    const SelectionInfo any = Items({"10001"});
    ASSERT_TRUE(CanShowWebReports(&any));
    ShowWebReports(doc, &any);
    // The text is the login address, the user and the password, joined by semicolons. The page
    // opened afterwards is a local file, so the login does not appear in its address.
    EXPECT_EQ("http://127.0.0.2/OVX/Application/Login/Login.asp;admin;admin", services.clipboard.content);
    EXPECT_EQ(std::vector<std::string>{m_dir.file("WRAutoLogin.htm")}, browser.opened);
    services.timer.FireAll();
    EXPECT_EQ("", services.clipboard.content);

    ShowModerationPage(doc, &any);
    EXPECT_EQ("http://127.0.0.2/Presidio/App/Pages/Login.aspx;admin;admin", services.clipboard.content);
    EXPECT_EQ(m_dir.file("AutoLogin.htm"), browser.opened.back());
    services.timer.FireAll();
    EXPECT_EQ("", services.clipboard.content);

    // Without a clipboard there is no way to pass the login on, so the page is not opened either
    // and the count stays at 2.
    services.withClipboard = false;
    ShowWebReports(doc, &any);
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ("Cannot open the Clipboard", boxes.shown[0].text);
    EXPECT_EQ(2u, browser.opened.size());
}

} // namespace
