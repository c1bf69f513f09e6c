// A console logged in to the simulated kernel on 127.0.0.2 as the program logs in, with
// the node status the kernel pushes merged by the document and the console's commands
// registered as the program registers them, for the document's commands on devices.
#pragma once

#include "DocTestSupport.h"
#include "kernel/ScriptServer.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "shell/app/ConsoleCommands.h"
#include "simkernel/SimKernel.h"
#include "support/TestEnv.h"
#include "ui/AdminMessageBox.h"
#include "ui/KernelPromptBox.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane::test {

inline SelectionInfo NodeItems(CKernelData& server, std::initializer_list<const char*> keys)
{
    SelectionInfo s;
    for (const char* key : keys)
        s.Add(GetNodeKindMaskByKey(server.GetCache(), key), key, &server);
    return s;
}

// A new server of the document, logged in to the running kernel as that user with its
// database loaded; null when that did not happen in time.
inline CKernelData* LogInTo(CAdminDoc& doc, ManualExecutor& ui, SimKernel& kernel, const char* user,
                            const char* password)
{
    KernelLoginResults login;
    login.address = "127.0.0.2";
    login.port = kernel.Port();
    login.userName = user;
    login.password.SetPlainText(password);
    CKernelData* server = doc.AddServer(std::make_unique<CKernelData>());
    server->SetOwner(&doc);
    server->TakeLoginResults(login);
    if (!server->Connect(&ui))
        return nullptr;
    server->GetConnection()->SetTimings(conntest::FastTimings(5000));
    const bool loaded = conntest::PumpUntil(ui, [&] {
        return server->GetCache() && !server->IsInitialLoadPending() && server->GetTable(tables::NodeBase::kId);
    }, std::chrono::seconds(10));
    return loaded ? server : nullptr;
}

class LoggedInConsole : public IsolatedTest {
protected:
    explicit LoggedInConsole(int endpoints) : kernel(endpoints)
    {
        SetMessageBoxHost(&boxes);
        SetKernelPrompter(&prompter);
        RegisterConsoleCommands();
    }
    ~LoggedInConsole() override
    {
        SetKernelPrompter(nullptr);
        SetMessageBoxHost(nullptr);
    }
    // Starts the kernel with its database changed by prepare, and logs in as admin.
    void Connect(const std::function<void(CSimDatabase&)>& prepare)
    {
        kernel.WithDatabase(prepare);
        kernel.KeepReceived(64, 1 << 20);
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
        server = LogInTo(doc, ui, kernel, "admin", "admin");
        ASSERT_NE(server, nullptr);
    }
    // The units log in: the kernel pushes their status and the console merges it.
    void LogIn(std::initializer_list<const char*> units)
    {
        for (const char* unit : units) {
            NodeStatusValues v;
            v.node = unit;
            v.stateHigh = TEL_DATA_CONNECT_STATE;
            kernel.PushNodeStatus(v);
        }
        ASSERT_TRUE(conntest::PumpUntil(ui, [&] {
            for (const char* unit : units) {
                const CNodeStatus* s = server->GetNodeStatus(unit);
                if (!s || !(s->GetStateHigh() & TEL_DATA_CONNECT_STATE))
                    return false;
            }
            return true;
        }, std::chrono::seconds(10)));
    }
    SelectionInfo Items(std::initializer_list<const char*> keys) { return NodeItems(*server, keys); }

    SimKernel kernel;
    ManualExecutor ui;
    CAdminDoc doc;
    CKernelData* server = nullptr;
    ScriptedMessageBox boxes;
    MessageBoxPrompter prompter;
};

} // namespace corvane::test
