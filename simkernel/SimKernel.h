// The simulated management server: listens on TCP, serves many consoles at once from one
// poll-loop thread, logs them in against its Admin table, sends the whole database on a
// session message, applies database requests and pushes every change to every logged-in
// console before it acknowledges, and records what the consoles send. Tests start it in
// process; SimKernelMain.cpp is the program around it.
//
//   SimKernel k;                      // demo network with the default endpoints
//   k.Start("127.0.0.2", 0);          // port 0: any free port
//   k.Port();                         // the port it listens on
//
// Login rules (the kernel's own choice where the console only reads the result): an
// unreadable request gets 13; RPXVersion other than the accepted one 2; an unknown
// name 9; a password that does not unscramble to the stored one 10; the same
// administrator logged in on another link 3 (with that link's address), or with Force
// the other link gets 4 (with the new address) and this one logs in; an administrator
// with change rights (level 3) while another one with change rights is logged in 7.
// Monitors (levels 1 and 2) log in alongside anyone; they cannot change the database.
//
// Limits keep hostile or broken clients from taking it down (LinkLimits.h): a cap on
// links, time-outs for links that do not log in and for messages that stop halfway, a
// bound on what waits to be sent to one console and on what links that have not logged
// in may make it hold, and a growing wait after failed logins.
//
// Every public member is safe to call from any thread. The tables live in memory (kept in a
// file with OpenStateFile); the event log in SQLite (a file with --db).
#pragma once

#include "infra/MsgHeader.h"
#include "kernel/status/StatusMsgBuilders.h"
#include "simkernel/LinkLimits.h"
#include "simkernel/SimDatabase.h"
#include "simkernel/EventStore.h"
#include "simkernel/SimJournal.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One message a console sent, as received (bodies as they came on the wire).
struct SimRecord {
    int console = 0; // the console's link number, from 1 in order of connection
    uint8_t msgId = 0;
    int32_t code = 0;
    int32_t moreInfo = 0;
    uint8_t ackNumber = 0;
    std::vector<uint8_t> bytes;
};

// One console's link, as the tests see it.
struct SimConsoleInfo {
    int console = 0;
    std::string peerAddress;
    bool loggedIn = false;
    std::string admin;
    int32_t sessionId = 0;
};

class SimKernel {
public:
    explicit SimKernel(int endpoints = CSimDatabase::kDefaultEndpoints);
    ~SimKernel();
    SimKernel(const SimKernel&) = delete;
    SimKernel& operator=(const SimKernel&) = delete;

    // Listens on the address and port (0: a free one) and starts serving. False when
    // the address cannot be bound or the server already runs.
    bool Start(const std::string& address, uint16_t port);
    // Closes every link and the listening socket and ends the thread; Start may follow
    // (on the same port, to show a console that reconnects).
    void Stop();
    bool IsRunning() const { return m_running.load(); }
    uint16_t Port() const { return m_port.load(); }

    // ---- limits (may change while it runs)
    void SetLimits(const SimLimits& limits);
    SimLimits Limits() const;

    // ---- login rules
    // Login requests whose RPXVersion differs get result 2 (default: the console's 50000).
    void SetAcceptedRPXVersion(int32_t version);
    // Consoles whose AppVersion is below this get the newer-version flag (default 0: none).
    void SetLatestAppVersion(int32_t version);
    // Adds or replaces an administrator (level 1 monitor .. 3 change rights); pushed to
    // logged-in consoles like any change.
    void SetAdmin(const std::string& name, const std::string& plainPassword, int level);
    // Session id (NodeBase UniqueID) of an administrator, 0 when unknown.
    int32_t SessionIdOf(const std::string& admin) const;
    // One line per console login and logout ("login admin from 127.0.0.1: accepted"),
    // called on the server's thread; set it before Start.
    void SetLoginReporter(std::function<void(const std::string&)> report) { m_loginReporter = std::move(report); }

    // ---- faults for the next database request (message 18, MoreInfo 65, AckNumber not 0)
    // Refused with message 43 and this text; nothing is applied. With after, that many
    // requests are served first and the one after them is refused.
    void FailNextRequest(const std::string& text, int after = 0);
    // Read and dropped: no answer, nothing applied (a request that times out).
    void SwallowNextRequest();
    // Read, then the link is closed before any answer; nothing applied.
    void DropLinkOnNextRequest();
    // The next message the server sends to any console goes out only half, and then
    // that console's link is closed.
    void DropLinkMidNextMessage();
    // Closes every console's link (they may reconnect).
    void DisconnectAll();
    // The largest database, in bytes of its load message before compression, that a
    // session is sent; a larger one is refused with a text (the wire's length is 32 bits,
    // which is the default).
    void SetLoadLimit(uint64_t bytes);

    // ---- pushing
    // A change made by another administrator: applied and pushed to every logged-in
    // console (AckNumber 0). False, with the reason, when the database refuses it.
    bool ApplyChange(const CDataSet& tables, int16_t action, std::string* error = nullptr);
    // Any whole message (node status 24, status message 76 ...) to every logged-in console.
    void PushToConsoles(const std::vector<uint8_t>& message);
    // A node status message (24) to every logged-in console.
    void PushNodeStatus(const NodeStatusValues& values);
    // A status message (76) of a node with its record sets; false when it cannot be built.
    bool PushStatusMessage(const std::string& node, CDataSet& recordSets);
    // An ALG proxy's link to the kernel came up or went down, and its partner reported the
    // other side: the proxy's GKRelay row changed and pushed, then its node status; the
    // consoles logging in later get that status too. False without such a proxy.
    bool SetProxyState(const std::string& number, bool connected, bool partnerConnected);
    // Runs one step of the churn now; StartChurn runs one per interval. A step takes a
    // random endpoint one state further: registers it (its NodeBase connect time and a
    // node status "connected"), starts a call (node status with a new call, its
    // bandwidth, and a status message with the conversation), ends the call, or
    // unregisters it. A console that loads the database then gets the node status of
    // every registered endpoint after it.
    void ChurnStep();
    void StartChurn(std::chrono::milliseconds interval);
    void StopChurn();
    // Node status pushes (message 24 only) at a steady rate per second, for watching a
    // monitor under load: endpoints in turn log in, start a PBX call, get its bandwidth,
    // and end it. 0 stops them.
    void StartStatusChurn(double perSecond);
    uint64_t StatusPushCount() const;

    // ---- the event log (SimKernelEvents.cpp): logins, database changes and the churn
    // write events; consoles read them with event-log queries and mark them handled.
    // Unlike the tables, which live in memory, the log is kept in SQLite (EventStore.h).
    // Keeps the log in that file from now on (an empty path: in memory, the default);
    // false, with the reason, when the file cannot be used.
    bool OpenEventStore(const std::string& path, std::string& error);
    // Appends events as if the server had written them; their record numbers are filled in.
    bool AddEvents(std::vector<SimEvent>& events);
    // An empty log gets the demo's last three hours (sixteen events of every severity, some
    // unnamed), so a console has pages to walk through from its first look.
    void AddDemoHistory();
    // Runs a function on the event log under the server's lock.
    void WithEventStore(const std::function<void(CEventStore&)>& use);

    // ---- keeping the tables (SimKernelState.cpp)
    // Keeps the tables in that file (SimState.h): when it exists, its tables replace the
    // ones held (the demo network); from now on they are written to it at most one
    // settle time after a change (changes within it are written together) and at
    // CloseStateFile. False, with the reason and nothing changed, when the file cannot be
    // read or is not a whole state file.
    bool OpenStateFile(const std::string& path, std::string& error,
                       std::chrono::milliseconds settle = std::chrono::milliseconds(500));
    // Writes what is not written yet and stops keeping the file (the destructor does it
    // too); false, with the reason, when the last write failed.
    bool CloseStateFile(std::string& error);

    // ---- what happened
    // Writes one line per console request with its outcome to that file from now on
    // (SimJournal.h); false, with the reason, when the file cannot be written.
    bool OpenJournal(const std::string& path, std::string& error);
    // Keeps copies of the messages logged-in consoles send (the login that logs a link
    // in included): the latest maxMessages within maxBytes. Nothing is kept until asked.
    void KeepReceived(size_t maxMessages, size_t maxBytes);
    // The messages kept, in order; msgId 0 for all.
    std::vector<SimRecord> Received(uint8_t msgId = 0) const;
    // Messages of that id handled from any link, kept or not; msgId 0 for all.
    size_t ReceivedCount(uint8_t msgId) const;
    // Waits until at least count messages of that id were received; false on time-out.
    bool WaitForReceived(uint8_t msgId, size_t count, std::chrono::milliseconds timeout) const;
    std::vector<SimConsoleInfo> Consoles() const;
    size_t LoggedInCount() const;
    bool WaitForLoggedIn(size_t count, std::chrono::milliseconds timeout) const;
    // Waits for a condition on the server's state, checked after every event.
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const;
    // Bytes the server holds for its links: messages half received, bytes waiting to be
    // sent, messages kept.
    size_t HeldBytes() const;
    // Runs a function on the database under the server's lock (to read tables in tests).
    void WithDatabase(const std::function<void(CSimDatabase&)>& use);
    // A copy of the load message the next session gets. Unlike WithDatabase it leaves the
    // tables unchanged in the server's eyes, so the next session does not build it anew.
    std::vector<uint8_t> CurrentLoadMessage();
    // The call the node of that number is in, 0 for none (SimKernelCalls.cpp).
    int32_t CallOf(const std::string& number) const;
    // The node of that number registers and holds a call of its own that nothing ends,
    // so that every console, also one logging in later, sees it in a call (the demo's
    // bridge service in a session), talking to the remote party named. False without
    // such a node or when it is in a call.
    bool HoldCall(const std::string& number, int32_t bandwidthKbps, const std::string& remote);

private:
    struct Console;
    enum class Fault { None, Refuse, Swallow, DropBeforeAnswer };

    void Loop();
    void Wake();
    void AcceptAll();
    bool ReadConsole(Console& c);
    // Link limits (SimKernelLinks.cpp).
    SimClock::time_point GuardLinks(SimClock::time_point now);
    bool AdmitLink();
    void AcceptFailed(int error);
    void ReadLink(Console& c, size_t& unloggedHeld);
    size_t UnloggedReceiveBytes() const;
    void RefuseLogin(Console& c, int32_t result);
    bool FallenBehind(Console& c, size_t more);
    void Keep(const Console& c, const uint8_t* message, int32_t length);
    void Handle(Console& c, const uint8_t* message, int32_t length);
    // The journal's text of a request (empty: not journalled), before it is handled.
    std::string JournalRequest(const MSG_HEADER& h, const uint8_t* message, int32_t length) const;
    void HandleLogin(Console& c, const uint8_t* message, int32_t length);
    void HandleSession(Console& c, int32_t code);
    void HandleDbRequest(Console& c, const uint8_t* message, int32_t length, uint8_t ack, int32_t code);
    // A request that only changes the administrator's own password (his level kept).
    bool IsOwnPasswordChange(const CDataSet& request, const std::string& admin) const;
    void SendReply(Console& to, int32_t result, int32_t session, int32_t newer, const std::string& loggedIp);
    void SendTo(Console& c, const std::vector<uint8_t>& message);
    // A message of this head and a body shared with other sends, which keep holds.
    void SendTo(Console& c, const std::vector<uint8_t>& head, std::shared_ptr<const void> keep, const uint8_t* body,
                size_t bodySize);
    void PushChange(const SimChange& change);
    void CloseConsole(Console& c);
    void ChurnStepLocked();
    void StatusChurnLocked(SimClock::time_point now, SimClock::time_point& next);
    void PushNodeStatusLocked(const NodeStatusValues& values);
    void SendRegistrations(Console& c);
    bool TouchNode(int32_t uniqueId, bool connect, std::string& number);
    // Keeping the tables (SimKernelState.cpp).
    void KeepState();
    bool WriteState(std::unique_lock<std::mutex>& lock, std::string& error);
    // Events the server writes (SimKernelEvents.cpp).
    void LogLogin(const Console& c, const uint8_t* message, int32_t length);
    void LogChange(const std::string& admin, const std::string& peer, int32_t session, const SimChange& change);
    void LogNodeEvent(int32_t uniqueId, uint16_t severity, const char* description, const char* what);
    void AnswerEventQuery(Console& c, const uint8_t* message, int32_t length);
    // Remote calls, hang-ups and node commands (SimKernelCalls.cpp).
    void HandleCallRequest(Console& c, const uint8_t* message, int32_t length, uint8_t msgId, int32_t code);
    // callType as NodeStatusValues::callType: 0 a LAN call between parties, 1 an ISDN
    // call of one endpoint. Each party is told whom it talks to, as the kernel's call
    // state text: the other party's number, or remote for a call of one party.
    bool StartCallLocked(const std::vector<int32_t>& parties, int32_t bandwidthKbps, int32_t callType,
                         const std::string& remote = {});
    void EndCallLocked(int32_t callId);
    // A set-top unit in a call says so in its BrisaGeneral record, and the change is pushed.
    void SetUnitInCallLocked(int32_t uniqueId, bool inCall);
    // The dial test (SimKernelDialTest.cpp).
    void AnswerDialTest(Console& c, const uint8_t* message, int32_t length, uint8_t ack, int32_t code);

    // Churn state of an endpoint.
    struct Registration {
        std::string number;
        int32_t call = 0; // the call it is in, 0 for none
        int32_t callType = 1; // that call's: NodeStatusValues::callType
        int32_t bandwidthKbps = 0; // that call's
        std::string party{};       // whom it talks to in that call
    };

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    CSimDatabase m_db;
    std::vector<std::unique_ptr<Console>> m_consoles;
    SimLimits m_limits;
    LoginThrottle m_throttle;
    SimClock::time_point m_acceptPausedUntil{};
    SimClock::duration m_acceptBackoff{};
    std::array<size_t, 256> m_counts{};
    std::deque<SimRecord> m_kept;
    size_t m_keptBytes = 0;
    size_t m_keepMessages = 0;
    size_t m_keepBytes = 0;
    int m_nextConsole = 1;
    int m_listen = -1;
    int m_wake = -1;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<uint16_t> m_port{0};
    int32_t m_acceptedRpx = 50000;
    int32_t m_latestAppVersion = 0;
    Fault m_fault = Fault::None;
    std::string m_faultText;
    int m_faultAfter = 0;
    bool m_dropMidMessage = false;
    bool m_disconnectAll = false;
    std::chrono::milliseconds m_churnInterval{0};
    std::chrono::steady_clock::time_point m_nextChurn{};
    uint32_t m_random = 0x2545F491;
    std::map<int32_t, Registration> m_registered; // by UniqueID
    std::map<std::string, bool> m_proxyLinks;     // ALG proxies by Number: connected
    double m_statusRate = 0;
    SimClock::time_point m_statusStart{};
    uint64_t m_statusPushed = 0;
    std::vector<std::string> m_statusNodes;
    std::vector<uint8_t> m_statusPhase;
    int32_t m_nextCall = 1;
    CEventStore m_events;
    CSimJournal m_journal;
    std::string m_outcome; // the handled request's outcome, for the journal
    std::function<void(const std::string&)> m_loginReporter;
    std::string m_statePath;
    std::chrono::milliseconds m_stateSettle{0};
    uint64_t m_stateVersion = 0; // the database version the file holds
    bool m_stateStop = false;
    std::condition_variable m_stateWake;
    std::thread m_stateThread;
};
