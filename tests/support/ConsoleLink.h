// A console reduced to its link, for tests and benchmarks against the simulated kernel:
// on the link it logs in, on a successful login it asks for the session, and the first
// add-new database message of that session becomes its cache. Pushed changes and login
// results are recorded. Everything runs on the thread that pumps the executor.
#pragma once

#include "infra/EncryptedString.h"
#include "kernel/tables/DataSet.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/link/ServerConnection.h"
#include "kernel/link/ServerDispInterface.h"
#include "kernel/link/ServerMsg.h"
#include "tests/support/LoginRequest.h"

#include <memory>
#include <string>
#include <vector>

namespace conntest {

class ConsoleLink : public CServerDispInterface {
public:
    ConsoleLink(CServerConnection& connection, std::string user, std::string password)
        : CServerDispInterface(true), m_connection(connection), m_user(std::move(user)),
          m_password(std::move(password))
    {
    }

    bool force = false;
    bool autoLogin = true;
    std::vector<int32_t> results;     // login results in order
    std::string loggedElsewhere;      // CurrentlyLoggedIP of the last reply
    int32_t session = 0;
    std::unique_ptr<CDataSet> cache;  // the initial load
    std::vector<std::unique_ptr<CDataSet>> pushes; // later database messages
    int linkUps = 0, linkDowns = 0;

    int SendLogin()
    {
        std::vector<uint8_t> message = corvane::test::LoginRequest(m_user, m_password, force);
        return message.empty() ? -1 : m_connection.Send(message);
    }

    void OnStatus(CServerConnection* c, const ServerMsgPtr& m)
    {
        if (c != &m_connection)
            return;
        if (m->Header().MoreInfo == 1) {
            ++linkUps;
            if (autoLogin)
                SendLogin();
        } else {
            ++linkDowns;
        }
    }

    void OnRegister(CServerConnection* c, const ServerMsgPtr& m)
    {
        if (c != &m_connection)
            return;
        CRegisterReplyMsg reply;
        if (!reply.Parse(m->Data(), m->Size())) {
            results.push_back(-1);
            return;
        }
        results.push_back(reply.GetMoreInfo());
        reply.GetCurrentlyLoggedIP(loggedElsewhere);
        if (reply.GetMoreInfo() == REGISTER_OK) {
            session = reply.GetCode();
            std::vector<uint8_t> ask = BuildHeaderMessage(MSG_SESSION, session);
            m_connection.Send(ask);
        }
    }

    void OnDatabase(CServerConnection* c, const ServerMsgPtr& m)
    {
        if (c != &m_connection || m->Header().MoreInfo != DB_MOREINFO_TABLES)
            return;
        auto set = std::make_unique<CDataSet>();
        if (!set->ParseMessage(m->Data(), m->Size()))
            return;
        if (!cache && set->GetAction() == DB_ADDNEW && m->Header().lRemoteUniqueID == session && session != 0)
            cache = std::move(set);
        else
            pushes.push_back(std::move(set));
    }

    const SERVER_DISP_MAP* GetDispatchMap() const override { return &kMap; }
    static const SERVER_DISP_MAP kMap;

private:
    CServerConnection& m_connection;
    std::string m_user, m_password;
};

inline const SERVER_DISP_MAP_ENTRY kConsoleLinkEntries[] = {
    {MSG_CONNECTION_STATUS, ServerDispHandler(&ConsoleLink::OnStatus)},
    {MSG_REGISTER, ServerDispHandler(&ConsoleLink::OnRegister)},
    {MSG_DB, ServerDispHandler(&ConsoleLink::OnDatabase)},
    {0, nullptr},
};
inline const SERVER_DISP_MAP ConsoleLink::kMap = {&CServerDispInterface::kDispatchMap, kConsoleLinkEntries};

} // namespace conntest
