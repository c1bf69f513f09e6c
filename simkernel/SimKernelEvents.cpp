// The simulated kernel's event log: what the server writes into it and the calls that
// reach it from outside. The consoles' queries and changes are answered by the store.
#include "simkernel/SimKernel.h"

#include "kernel/link/RegisterMsg.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimConsole.h"

#include <algorithm>
#include <ctime>

namespace {

int32_t Now()
{
    return int32_t(std::time(nullptr));
}

const char* ActionVerb(int16_t action)
{
    switch (action) {
    case DB_ADDNEW: return "added";
    case DB_UPDATE: return "changed";
    case DB_DELETE: return "deleted";
    default: return "wrote";
    }
}

// The word for a login reply's result on the server's console.
std::string LoginResultText(int32_t result)
{
    switch (result) {
    case REGISTER_OK: return "accepted";
    case REGISTER_VERSION_REFUSED: return "refused (console version)";
    case REGISTER_LOGGED_ELSEWHERE: return "refused (logged in elsewhere)";
    case REGISTER_WRITER_LOGGED_IN: return "refused (another administrator with change rights is logged in)";
    case REGISTER_BAD_USER: return "refused (unknown user)";
    case REGISTER_BAD_PASSWORD: return "refused (wrong password)";
    default: return "refused (" + std::to_string(result) + ")";
    }
}

// A name sent by a console, printable on a terminal.
std::string Printable(std::string text)
{
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            ch = '?';
    return text;
}

} // namespace

// A query may take the store its whole work budget, on the one thread that serves every
// link: a link gets one answered per turn of the loop, so that an administrator who
// pipelines costly queries delays the others by one query at most.
void SimKernel::AnswerEventQuery(Console& c, const uint8_t* message, int32_t length)
{
    c.queried = true;
    SendTo(c, m_events.Answer(message, size_t(length), c.session, c.level));
}

bool SimKernel::OpenEventStore(const std::string& path, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_events.Open(path, error);
}

bool SimKernel::AddEvents(std::vector<SimEvent>& events)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_events.Add(events);
}

void SimKernel::AddDemoHistory()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_events.Count() != 0)
        return;
    static const char* const kNames[] = {"Link restored", "Bandwidth low", "Call failed", "Registration lost", ""};
    static const uint16_t kSeverities[] = {1, 2, 4, 8};
    std::vector<SimEvent> events;
    const int32_t now = Now();
    for (int i = 16; i >= 1; --i) {
        SimEvent e;
        e.time = now - i * 600;
        e.severity = kSeverities[i % 4];
        e.appType = 0x1;
        e.appIP = "10.0.0." + std::to_string(i);
        e.description = kNames[i % 5];
        e.code = 100 + i;
        e.info = "Demo event " + std::to_string(17 - i) + ".";
        events.push_back(std::move(e));
    }
    // The visitors' end point (4002) has a past of its own, before the others, so that a
    // console asking for one node's events finds some.
    using N = tables::NodeBase;
    const CBaseData* nodes = m_db.Tables().GetTable(N::kId);
    for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r) {
        const uint8_t* row = nodes->GetRow(r);
        if (simrow::GetText(row, N::Number) != "4002")
            continue;
        struct Past {
            int32_t secondsAgo;
            uint16_t severity;
            const char* what;
        };
        for (const Past& past : {Past{10800, 1, "registered"}, Past{10200, 2, "unregistered"}}) {
            SimEvent e;
            e.time = now - past.secondsAgo;
            e.severity = past.severity;
            e.appType = uint64_t(simrow::GetInt(row, N::NodeTypeMask));
            e.appIP = simrow::GetText(row, N::StrIPAddress);
            e.description = std::string("Endpoint ") + past.what;
            e.info = simrow::GetText(row, N::Description) + " (" + simrow::GetText(row, N::Number) + ") " + past.what + ".";
            e.uniqueId = int32_t(simrow::GetInt(row, N::UniqueID));
            events.push_back(std::move(e));
        }
    }
    // Stored oldest first, as they happened.
    std::stable_sort(events.begin(), events.end(), [](const SimEvent& a, const SimEvent& b) { return a.time < b.time; });
    m_events.Add(events);
}

void SimKernel::WithEventStore(const std::function<void(CEventStore&)>& use)
{
    std::lock_guard<std::mutex> lock(m_lock);
    use(m_events);
}

void SimKernel::LogLogin(const Console& c, const uint8_t* message, int32_t length)
{
    const bool loggedIn = c.loggedIn;
    const std::string& peer = c.peer;
    const int32_t session = c.session;
    CTARNRegisterMsg request;
    std::string name;
    if (request.Parse(message, size_t(length)))
        request.GetLoginName(name);
    if (m_loginReporter)
        m_loginReporter("login " + (name.empty() ? std::string("(unnamed)") : Printable(name)) + " from " + peer + ": " +
                        LoginResultText(c.loginResult));
    SimEvent e;
    e.time = Now();
    e.appIP = peer;
    if (loggedIn) {
        e.description = "Administrator logged in";
        e.info = "Administrator " + name + " logged in from " + peer + ".";
        e.uniqueId = session;
    } else {
        e.severity = 2;
        e.description = "Login refused";
        e.info = "A login as " + name + " from " + peer + " was refused.";
    }
    m_events.Add(std::move(e));
}

void SimKernel::LogChange(const std::string& admin, const std::string& peer, int32_t session, const SimChange& change)
{
    CDataSet& tables = const_cast<CDataSet&>(change.tables);
    std::string what;
    for (tables.MoveFirstTable(); !tables.IsEndOfTables(); tables.MoveNextTable()) {
        const CBaseData* t = tables.GetCurrentTable();
        what += (what.empty() ? "" : ", ") + std::string(t->GetName()) + " (" + std::to_string(t->GetRowCount()) + ")";
    }
    SimEvent e;
    e.time = Now();
    e.appIP = peer;
    e.uniqueId = session;
    e.description = "Database changed";
    e.info = "Administrator " + admin + " " + ActionVerb(change.action) + " records of " + what + ".";
    m_events.Add(std::move(e));
}

void SimKernel::LogNodeEvent(int32_t uniqueId, uint16_t severity, const char* description, const char* what)
{
    using N = tables::NodeBase;
    const CBaseData* nodes = m_db.Tables().GetTable(N::kId);
    for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r) {
        const uint8_t* row = nodes->GetRow(r);
        if (simrow::GetInt(row, N::UniqueID) != uniqueId)
            continue;
        SimEvent e;
        e.time = Now();
        e.severity = severity;
        e.appType = uint64_t(simrow::GetInt(row, N::NodeTypeMask));
        e.appIP = simrow::GetText(row, N::StrIPAddress);
        e.description = description;
        e.info = simrow::GetText(row, N::Description) + " (" + simrow::GetText(row, N::Number) + ") " + what + ".";
        e.uniqueId = uniqueId;
        m_events.Add(std::move(e));
        return;
    }
}
