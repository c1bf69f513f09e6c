// Addresses of device web pages, the hand-over texts and the clearing of the clipboard.
#include "kernel/tables/NodeKind.h"
#include "shell/web/HandOver.h"
#include "shell/web/WebAddress.h"

#include "DeviceFakes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace web;
using namespace corvane::test;

namespace {

// Checks the building blocks under the web commands without a console or kernel. Device addresses
// are parsed strictly and joined with an encoded path; the registration list is searched in order
// for a product's page; and the login texts and page paths are put together. The hand-over tests
// then place such a text on a fake clipboard, open a page and fire a fake timer, to show that the
// text is removed when its time is up, when a new hand-over starts and when the object ends.
TEST(WebAddressTest, OnlyDottedIPv4AddressesPass)
{
    const struct {
        const char* text;
        const char* canonical; // null: refused
    } cases[] = {
        {"10.0.0.1", "10.0.0.1"},
        {" 192.168.1.20 ", "192.168.1.20"},
        {"255.255.255.255", "255.255.255.255"},
        {"0.0.0.0", "0.0.0.0"},
        {"", nullptr},
        {"1.2.3", nullptr},
        {"1.2.3.4.5", nullptr},
        {"256.1.1.1", nullptr},
        {"01.2.3.4", nullptr},
        {"1234.1.1.1", nullptr},
        {"1..2.3", nullptr},
        {"a.b.c.d", nullptr},
        {"-1.2.3.4", nullptr},
        {"1.2.3.4/evil", nullptr},
        {"1.2.3.4; reboot", nullptr},
        {"1.2.3.4 -o x", nullptr},
        {"host.example", nullptr},
    };
    for (const auto& c : cases) {
        // A refused text has to leave the output as it was, which this preset value makes visible.
        std::string out = "unchanged";
        EXPECT_EQ(c.canonical != nullptr, ParseIPv4(c.text, &out)) << c.text;
        EXPECT_EQ(c.canonical ? c.canonical : "unchanged", out) << c.text;
    }
}

TEST(WebAddressTest, AddressesTakeThePathAfterAPortOrASlashEncoded)
{
    // Characters that would break the address are encoded, while "/", "?", "&" and "=" stay. A
    // percent sign followed by two hex digits is kept as an existing escape; any other becomes
    // %25, so "50%/%41" turns into "50%25/%41". After a leading colon a port has to follow: "80x",
    // 99999 and an empty one are refused.
    const struct {
        const char* ip;
        bool withPath;
        const char* path;
        const char* url; // null: refused
    } cases[] = {
        {"10.1.2.3", true, ":8080/admin/index.htm", "http://10.1.2.3:8080/admin/index.htm"},
        {"10.1.2.3", true, ":8443", "http://10.1.2.3:8443"},
        {"10.1.2.3", true, "web/index.htm?page=1&x=2", "http://10.1.2.3/web/index.htm?page=1&x=2"},
        {"10.1.2.3", false, "web/index.htm", "http://10.1.2.3"},
        {"10.1.2.3", true, "", "http://10.1.2.3"},
        {"10.1.2.3", true, "my pages/\"a\"<b>#c", "http://10.1.2.3/my%20pages/%22a%22%3Cb%3E%23c"},
        {"10.1.2.3", true, "50%/%41\xE9\n", "http://10.1.2.3/50%25/%41%E9%0A"},
        {"10.1.2.3", true, ":80x/", nullptr},
        {"10.1.2.3", true, ":99999/", nullptr},
        {"10.1.2.3", true, ":/x", nullptr},
        {"10.1.2.3@evil.example", true, "", nullptr},
        {"", false, "", nullptr},
    };
    for (const auto& c : cases) {
        std::string url, error;
        const bool built = BuildWebAddress(c.ip, c.withPath, c.path, url, &error);
        // Has to be an ASSERT: if an address were built where none is expected, the comparison
        // below would read a null c.url.
        ASSERT_EQ(c.url != nullptr, built) << c.ip << " " << c.path;
        if (built) {
            EXPECT_EQ(c.url, url);
        }
        else
            EXPECT_FALSE(error.empty());
    }
}

TEST(WebAddressTest, TheFirstMatchingRegistrationDecides)
{
    const uint64_t kind = MakeMask(0x10, 0x4);
    const std::vector<WebRegistration> rows = {
        {"ignore", "P1", "V1", kind, "lower-case wildcard", true},  // "ignore" is no wildcard
        {"Ignore", "P1", "V1", MakeMask(0x10, 0), "other mask", true},
        {"Ignore", "p1", "v1", kind, ":81/first", false},           // matches first: no pages
        {"Ignore", "P1", "V1", kind, "never reached", true},
        {"VENDOR", "Ignore", "Ignore", kind, ":82/vendor", true},
    };
    std::string path;
    // Row 0 fails on the vendor and row 1 on the mask, although 0x10 is in both masks. Row 2
    // matches without regard to case, and its false flag ends the search, but its path is still
    // handed back.
    EXPECT_FALSE(FindWebManagementEntry(rows, {"Acme", "P1", "V1", kind}, &path));
    EXPECT_EQ(":81/first", path);
    path.clear();
    // Starting at row 3, product "x" is not P1, so the last row decides: its vendor matches
    // without regard to case and the rest is "Ignore".
    EXPECT_TRUE(FindWebManagementEntry(std::span(rows).subspan(3), {"vendor", "x", "y", kind}, &path));
    EXPECT_EQ(":82/vendor", path);
    path = "kept";
    // False has two meanings here: with no match the path is left alone, while a match without web
    // pages overwrites it, as seen above.
    EXPECT_FALSE(FindWebManagementEntry(rows, {"Other", "P9", "V1", kind}, &path));
    EXPECT_EQ("kept", path);
    EXPECT_FALSE(FindWebManagementEntry({}, {"Acme", "P1", "V1", kind}, nullptr));

    // Brisa, Zephra and a zone are let through without the flag. An MCU needs it, and combining
    // its kind with a zone's does not get around that.
    EXPECT_TRUE(WebPagesPermitted(NODE_KIND_BRISA, false));
    EXPECT_TRUE(WebPagesPermitted(NODE_KIND_ZEPHRA, false));
    EXPECT_TRUE(WebPagesPermitted(NODE_KIND_ZONE, false));
    EXPECT_FALSE(WebPagesPermitted(NODE_KIND_ZONE | NODE_KIND_MCU, false));
    EXPECT_FALSE(WebPagesPermitted(NODE_KIND_MCU, false));
    EXPECT_TRUE(WebPagesPermitted(NODE_KIND_MCU, true));
}

TEST(WebAddressTest, HandOverTextsAndAutoLoginPages)
{
    // A semicolon inside the password is passed on unescaped; the password comes last in the text.
    EXPECT_EQ("http://10.0.0.9/OVX/Application/Login/Login.asp;admin;s3c;ret",
              WebReportsHandOver("10.0.0.9", "admin", "s3c;ret"));
    // An empty page address falls back to the standard page on the given server; a non-empty one
    // is used whole and the server's address is ignored.
    EXPECT_EQ("http://10.0.0.9/Presidio/App/Pages/Login.aspx;admin;pw", ModerationHandOver("", "10.0.0.9", "admin", "pw"));
    EXPECT_EQ("https://mod.local/in;admin;pw", ModerationHandOver("https://mod.local/in", "10.0.0.9", "admin", "pw"));
    EXPECT_EQ("/opt/tarn/WRAutoLogin.htm", AutoLoginPagePath("/opt/tarn", AutoLoginPage::WebReports));
    // The slash is added only where the folder lacks one, and an empty folder gives the bare file
    // name.
    EXPECT_EQ("/opt/tarn/AutoLogin.htm", AutoLoginPagePath("/opt/tarn/", AutoLoginPage::Moderation));
    EXPECT_EQ("AutoLogin.htm", AutoLoginPagePath("", AutoLoginPage::Moderation));
}

// ---------------------------------------------------------------- clipboard hand-over

struct Opener {
    std::vector<std::string> opened;
    bool ok = true;
    // The returned function points back to this object, so the object has to outlive it. The flag
    // is read when the page is opened, and the target is recorded even if opening then fails.
    PageOpener Fn()
    {
        return [this](const std::string& target, std::string& error) {
            opened.push_back(target);
            if (!ok)
                error = "no browser";
            return ok;
        };
    }
};

TEST(HandOverTest, TheTextIsClearedAfterItsTimeUnlessTheClipboardChanged)
{
    FakeClipboard clipboard;
    FakeTimer timer;
    Opener opener;
    // Declared after the clipboard and the timer, which it works on until its own end, so it is
    // destroyed before them.
    HandOver handOver(clipboard, timer);
    std::string message;
    const std::string text = WebReportsHandOver("10.0.0.9", "admin", "pw");

    ASSERT_EQ(HandOver::Result::Done, handOver.Run(text, "/opt/tarn/WRAutoLogin.htm", opener.Fn(), message));
    EXPECT_EQ(text, clipboard.content);
    EXPECT_EQ(std::vector<std::string>{"/opt/tarn/WRAutoLogin.htm"}, opener.opened);
    ASSERT_EQ(1u, timer.delays.size());
    // No lifetime was passed to the constructor, so the timer gets the default one.
    EXPECT_EQ(HandOver::kDefaultLifetime, timer.delays[0]);
    EXPECT_TRUE(handOver.Pending());
    timer.FireAll();
    EXPECT_EQ("", clipboard.content);
    EXPECT_EQ(1, clipboard.clears);
    EXPECT_FALSE(handOver.Pending());

    // Another program's later content is left alone.
    ASSERT_EQ(HandOver::Result::Done, handOver.Run(text, "page", opener.Fn(), message));
    // Set directly, past the hand-over, as another program would do it. When the timer fires the
    // content no longer equals the text, so the clear count stays at 1.
    clipboard.content = "copied by the user";
    timer.FireAll();
    EXPECT_EQ("copied by the user", clipboard.content);
    EXPECT_EQ(1, clipboard.clears);

    // The page failing to open is reported, and the text still goes at its time.
    opener.ok = false;
    // The text reaches the clipboard before the page is opened, so a failed opening still leaves
    // something for the timer to remove.
    EXPECT_EQ(HandOver::Result::OpenFailed, handOver.Run(text, "page", opener.Fn(), message));
    EXPECT_EQ("no browser", message);
    EXPECT_EQ(text, clipboard.content);
    timer.FireAll();
    EXPECT_EQ("", clipboard.content);
}

TEST(HandOverTest, FailuresAndEndsNeverLeaveTheTextBehind)
{
    FakeClipboard clipboard;
    FakeTimer timer;
    Opener opener;
    std::string message;
    {
        HandOver handOver(clipboard, timer, std::chrono::hours(1));
        // One hour is above the limit and is cut down to it.
        EXPECT_EQ(HandOver::kMaxLifetime, handOver.Lifetime());
        clipboard.fail = true;
        EXPECT_EQ(HandOver::Result::ClipboardFailed, handOver.Run("a;b;c", "page", opener.Fn(), message));
        EXPECT_EQ("Cannot open the Clipboard", message);
        // The clipboard comes first: when it fails, no page is opened and no timer is started.
        EXPECT_TRUE(opener.opened.empty());
        EXPECT_TRUE(timer.tasks.empty());

        clipboard.fail = false;
        ASSERT_EQ(HandOver::Result::Done, handOver.Run("a;b;c", "page", opener.Fn(), message));
        // A second hand-over takes the first one's text away at once.
        ASSERT_EQ(HandOver::Result::Done, handOver.Run("d;e;f", "page", opener.Fn(), message));
        EXPECT_EQ("d;e;f", clipboard.content);
        // This one clear belongs to the first text, removed when the second run began.
        EXPECT_EQ(1, clipboard.clears);
    }
    // Leaving (the console closing) clears what is still pending; late timers do nothing.
    EXPECT_EQ("", clipboard.content);
    EXPECT_EQ(2, clipboard.clears);
    clipboard.content = "later";
    // Whatever the timer still holds from the two runs fires after the hand-over object is gone,
    // and must not touch the new content.
    timer.FireAll();
    EXPECT_EQ("later", clipboard.content);
}

} // namespace
