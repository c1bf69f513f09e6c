// The first login to a new server through production code only, over real TCP to the
// simulated kernel: what the user types into the login dialog, the request built from
// its results, the session, the initial load and a change pushed afterwards, merged.
#include "DocTestSupport.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/tables/TableCatalogue.h"
#include "shell/KernelLoginDlg.h"
#include "simkernel/SimKernel.h"
#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace corvane::test;
using Dlg = CKernelLoginDlg;

std::string Description(CKernelData& kd, const std::string& number)
{
    CBaseData* nodes = kd.GetTable(tables::NodeBase::kId);
    const uint8_t* row = kd.FindRecord(number.c_str(), tables::NodeBase::kId);
    if (!nodes || !row)
        return "<none>";
    const int f = nodes->GetFieldIndex("Description");
    const char* text = reinterpret_cast<const char*>(row + nodes->GetFieldOffset(f));
    return std::string(text, strnlen(text, nodes->GetFieldSizeByIndex(f)));
}

class KernelLoginSession : public corvane::test::IsolatedTest {
protected:
    KernelLoginSession() { SetMessageBoxHost(&boxes); }
    ~KernelLoginSession() override { SetMessageBoxHost(nullptr); }

    ScriptedDialogHost host;
    ScopedDialogHost scope{&host};
    ScriptedMessageBox boxes;
    SimKernel kernel;
    ManualExecutor ui;
};

// The administrator's password is 35 characters long: it fits the kernel's limit only
// under some ciphers, and the dialog draws among those.
TEST_F(KernelLoginSession, DialogResultsLogInLoadTheDatabaseAndMergeAPush)
{
    const std::string password(35, 'k');
    kernel.SetAdmin("chief", password, 3);
    ASSERT_TRUE(kernel.Start("127.0.0.2", 0));

    Dlg dlg(FALSE, std::vector<std::string>{}, nullptr);
    host.Expect(Dlg::IDD, [&](CDialog& d) {
        DialogUser u(d);
        u.Type(Dlg::IDC_ADDRESS, "127.0.0.2");
        u.Retype(Dlg::IDC_PORT, std::to_string(kernel.Port()));
        u.Type(Dlg::IDC_USER, "chief");
        u.Type(Dlg::IDC_PASSWORD, password);
        u.Click(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(boxes.shown.empty());

    CKernelData kd;
    kd.TakeLoginResults(dlg.GetLoginResults());
    EXPECT_EQ(kd.GetAddress(), "127.0.0.2");
    EXPECT_EQ(kd.GetUserName(), "chief");
    ASSERT_TRUE(kd.Connect(&ui));
    ASSERT_TRUE(PumpUntil(ui, [&] { return kd.GetTable(tables::NodeBase::kId) && !kd.IsInitialLoadPending(); }));
    EXPECT_EQ(kd.GetLastLoginResult(), REGISTER_OK);
    EXPECT_EQ(kd.GetSessionId(), kernel.SessionIdOf("chief"));
    EXPECT_EQ(kd.GetAdminLevel(), 3);

    // Another administrator's change reaches the cache.
    CBaseData* nodes = kd.GetTable(tables::NodeBase::kId);
    const uint32_t last = nodes->GetRowCount() - 1;
    const int number = nodes->GetFieldIndex("Number");
    const int description = nodes->GetFieldIndex("Description");
    const std::string key(reinterpret_cast<const char*>(nodes->GetRow(last) + nodes->GetFieldOffset(number)));
    CDataSet change;
    CBaseData* t = change.AddTableSchema(*nodes);
    std::vector<uint8_t> row(nodes->GetRow(last), nodes->GetRow(last) + nodes->GetRowLength());
    std::memset(row.data() + nodes->GetFieldOffset(description), 0, nodes->GetFieldSizeByIndex(description));
    std::memcpy(row.data() + nodes->GetFieldOffset(description), "pushed", 6);
    t->AddRow(row.data(), nodes->GetKeyRow(last));
    ASSERT_TRUE(kernel.ApplyChange(change, DB_UPDATE));
    ASSERT_TRUE(PumpUntil(ui, [&] { return Description(kd, key) == "pushed"; }));
    kd.SetConnection(nullptr);
}

} // namespace
