// What the document tests share: servers holding the demo network as their initial
// load, listeners that record the hints they hear, and waiting on the UI pump.
#pragma once

#include "document/AdminDoc.h"
#include "infra/UiExecutor.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/TableCatalogue.h"
#include "simkernel/SimDatabase.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace corvane::test {

// Loads the database as the server's initial load, logged in as user (the admin key
// follows the user's administrator record).
inline void LoadDatabase(CKernelData& server, CSimDatabase& db, const std::string& user)
{
    const std::vector<uint8_t>& load = db.LoadMessage();
    server.SetUserName(user);
    server.InitDatabase();
    CDataSet set;
    ASSERT_TRUE(set.ParseMessage(load.data(), load.size()));
    ASSERT_TRUE(server.MergeSet(std::move(set), 0));
}

// A demo network with one endpoint of each kind, loaded by user.
inline std::unique_ptr<CKernelData> DemoServer(const std::string& user, int endpoints = 8)
{
    CSimDatabase db;
    db.BuildDemo(endpoints);
    auto server = std::make_unique<CKernelData>();
    LoadDatabase(*server, db, user);
    return server;
}

// Who heard which hint, in order: "sheet", "view1", "frame:<server index>"...
struct HintLog {
    std::vector<std::string> heard;
    std::vector<int> codes;
    void Note(const std::string& who, int code)
    {
        heard.push_back(who);
        codes.push_back(code);
    }
};

class RecordingView : public CDocView {
public:
    RecordingView(HintLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void OnUpdate(CDocView*, const DocHint& hint) override
    {
        m_log.Note(m_name, hint.code);
        last = hint;
        if (onHint)
            onHint(hint);
    }
    DocHint last;
    std::function<void(const DocHint&)> onHint;

private:
    HintLog& m_log;
    std::string m_name;
};

class RecordingSheet : public CDocumentSheet {
public:
    RecordingSheet(HintLog& log, bool* destroyed = nullptr) : m_log(log), m_destroyed(destroyed) {}
    ~RecordingSheet() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    void OnUpdate(const DocHint& hint) override
    {
        m_log.Note("sheet", hint.code);
        if (onHint)
            onHint(hint);
    }
    std::function<void(const DocHint&)> onHint;

private:
    HintLog& m_log;
    bool* m_destroyed;
};

class RecordingFrame : public CKernelFrame {
public:
    RecordingFrame(HintLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    int OnKernelUpdate(int hint, void* object) override
    {
        m_log.Note(m_name, hint);
        lastObject = object;
        return 0;
    }
    void* lastObject = nullptr;

private:
    HintLog& m_log;
    std::string m_name;
};

// A new server of the document logged in as admin to the kernel listening on 127.0.0.2 at
// the port, through the document's own link start; null when the link did not start.
inline CKernelData* StartAdminServer(CAdminDoc& doc, ManualExecutor& ui, uint16_t port)
{
    doc.SetLinkServices({nullptr, &ui});
    CKernelData* server = doc.AddServer(std::make_unique<CKernelData>());
    KernelLoginResults login{"127.0.0.2", port, "admin", {}, false};
    login.password.SetPlainText("admin");
    server->TakeLoginResults(login);
    return doc.StartServerLink(*server) ? server : nullptr;
}

} // namespace corvane::test
