// The About dialog's address line: the machine's address, "localhost" for the loopback and
// unbound addresses, "Unavailable" when there is none; an address never acts as a format.
#include "shell/app/AboutDlg.h"

#include "ui/ScriptedDialogHost.h"

#include <gtest/gtest.h>

namespace {

TEST(AboutDlg, ShowsTheMachineAddressLine)
{
    const struct {
        const char* address;
        const char* line;
    } cases[] = {
        {"192.0.2.7", "Machine Network Address is 192.0.2.7"},
        {"127.0.0.1", "Machine Network Address is localhost"},
        {"0.0.0.0", "Machine Network Address is localhost"},
        {"", "Machine Network Address is Unavailable"},
        {"%s%n", "Machine Network Address is %s%n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        ScriptedDialogHost host;
        ScopedDialogHost scope{&host};
        std::string shown;
        host.Expect(CAboutDlg::IDD, [&](CDialog& d) {
            shown = d.GetDlgItemText(CAboutDlg::IDC_ADDRESS);
            d.EndDialog(IDOK);
        });
        const std::string address = c.address;
        CAboutDlg dlg([address] { return address; });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(shown, c.line);
    }
}

} // namespace
