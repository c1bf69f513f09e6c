// The demo's configuration document: what the command line accepts, and a document
// written for a running server that logs in by itself once opened.
#include "shell/app/DemoDocument.h"

#include "DocTestSupport.h"

#include "document/AdminDoc.h"
#include "infra/UiExecutor.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/TableCatalogue.h"
#include "simkernel/SimKernel.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>


namespace {

// Checks the "address:port" parser, the writer of a document file and the writer's command-line
// form, judging each written file by opening it in a CAdminDoc. The login case goes the whole way
// round: a simulated kernel listens, the document names its port and administrator, and the opened
// document fetches the node table over that link. The other cases need no kernel and look only at
// return codes, the error text and the stored user name. Documents go into the fixture's own
// directory.
TEST(DemoDocument, ServerAddressesOfTheCommandLine)
{
    const struct {
        const char* text;
        bool ok;
        const char* address;
        uint16_t port;
    } cases[] = {
        {"127.0.0.2:26505", true, "127.0.0.2", 26505},
        {"127.0.0.2:1", true, "127.0.0.2", 1},
        {"127.0.0.2", false, "", 0},
        {"127.0.0.2:", false, "", 0},
        {":26505", false, "", 0},
        {"127.0.0.2:0", false, "", 0},
        {"127.0.0.2:65536", false, "", 0},
        {"127.0.0.2:-1", false, "", 0},
        {"127.0.0.2:26505x", false, "", 0},
        {"127.0.0.2:9999999999999", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DemoServer server;
        ASSERT_EQ(ParseDemoServer(c.text, server), c.ok);
        if (c.ok) {
            EXPECT_EQ(server.address, c.address);
            EXPECT_EQ(server.port, c.port);
        }
    }
}

class DemoDocumentLogin : public corvane::test::IsolatedTest {};

TEST_F(DemoDocumentLogin, TheDocumentLogsInToTheServerOnceOpened)
{
    SimKernel kernel;
    kernel.SetAdmin("admin", "demo-secret", 3);
    // Port 0 leaves the choice of port to Start, so the kernel has to run before the document is
    // written with kernel.Port().
    ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
    const std::string path = m_dir.file("demo.crv");
    std::string error;
    ASSERT_TRUE(WriteDemoDocument(path, {"127.0.0.2", kernel.Port(), "admin", "demo-secret"}, error)) << error;

    ManualExecutor ui;
    CAdminDoc doc;
    doc.SetLinkServices({nullptr, &ui});
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(doc.GetServerCount(), 1u);
    CKernelData* server = doc.GetServer(0);
    EXPECT_TRUE(server->GetSavePassword());
    // Both conditions are needed: the table can exist while its first load is still pending. The
    // executor is a manual one, so the link's work moves on only while it is pumped here.
    corvane::test::PumpUntil(ui, [&] { return server->GetTable(tables::NodeBase::kId) && !server->IsInitialLoadPending(); });
    EXPECT_NE(server->GetTable(tables::NodeBase::kId), nullptr) << "never loaded";
    EXPECT_EQ(server->GetSessionId(), kernel.SessionIdOf("admin"));
}

TEST_F(DemoDocumentLogin, TheCommandLineNamesEitherAdministrator)
{
    const std::string path = m_dir.file("monitor.crv"), address = "127.0.0.2:1";
    // An unknown name and an empty one both end with exit code 2, while "monitor" below ends with
    // 0.
    for (const char* user : {"guest", ""}) {
        char* args[] = {const_cast<char*>(path.c_str()), const_cast<char*>(address.c_str()), const_cast<char*>(user)};
        EXPECT_EQ(WriteDemoDocumentCommand(3, args), 2) << user;
    }
    char* args[] = {const_cast<char*>(path.c_str()), const_cast<char*>(address.c_str()), const_cast<char*>("monitor")};
    ASSERT_EQ(WriteDemoDocumentCommand(3, args), 0);
    CAdminDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(doc.GetServerCount(), 1u);
    EXPECT_EQ(doc.GetServer(0)->GetUserName(), "monitor");
}

TEST_F(DemoDocumentLogin, AnUnwritablePlaceIsReported)
{
    std::string error;
    EXPECT_FALSE(WriteDemoDocument(m_dir.file("missing/demo.crv"), {"127.0.0.2", 26505, "admin", "admin"}, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
