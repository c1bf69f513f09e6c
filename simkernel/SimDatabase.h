// The simulated kernel's database: every table of the catalogue, in memory, with the
// relation records the kernel sends along, the demo network, the administrators, and
// the application of database requests by saved keys. Not thread-safe: the server
// holds its lock around every use.
#pragma once

#include "kernel/tables/DataSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SimAdmin {
    std::string name;
    std::string scrambledPassword;
    int level = 0;        // AdminLevel: 1 monitor, 2 view, 3 change
    int32_t uniqueId = 0; // UniqueID of the administrator's NodeBase record: the session id
};

// What a database request changed, as the consoles must merge it.
struct SimChange {
    CDataSet tables; // with the tables' schema, rows with their saved keys
    int16_t action = 0;
    // A list replaced whole (a group's members): the consoles hear first of the rows that
    // went, then of the rows that came, each as a message of its own before the change.
    CDataSet replacedRows, replacingRows;
};

class CSimDatabase {
public:
    static constexpr int kDefaultEndpoints = 36;

    // Every catalogue table, empty, and the relation records.
    CSimDatabase();

    // Fills the demo network: the system, a gatekeeper, two zones, endpoints of several
    // kinds (as many as asked), MCUs with services, gateways with services, groups,
    // templates, and the administrators "admin" (password "admin", change rights) and
    // "monitor" (password "monitor", monitor rights).
    void BuildDemo(int endpoints);
    // A few rows of the tables the console edits in its table windows.
    void AddServerTables();
    // The software update's rows of the demo program (not of BuildDemo, whose AppUpgrade
    // table tests fill themselves): a network and an FTP version, and the update settings
    // of the Kivo 10002, the Corsa 10003, the administrators and the templates of their types.
    void AddSoftwareUpdateDemo();

    // The administrator of that login name (compared without regard to case) with its
    // NodeBase UniqueID; false when there is none.
    bool FindAdmin(const std::string& name, SimAdmin& out) const;
    // Adds or replaces an administrator (its NodeBase and Admin records).
    void SetAdmin(const std::string& name, const std::string& plainPassword, int level);

    // Applies the request's tables with an action (all or nothing). On success the change
    // holds what to push; on refusal error holds the reason and nothing changed.
    bool Apply(const CDataSet& request, int16_t action, SimChange& change, std::string& error);

    // A node made for a waiting login request (the same type, and the device's MAC
    // address, else its login name and network address) grants it: its LoginStatus row
    // turns to "granted" (status 1), as the kernel records once the device may log in.
    // added holds the change of the nodes' creation; the rows changed, with their saved
    // keys, go into granted (false when none did).
    bool GrantLoginRequests(const SimChange& added, SimChange& granted);

    // The whole database as one compressed add-new message with every table's schema
    // and the relation records; rebuilt only after a change. The header's code,
    // lRemoteUniqueID and AckNumber are for the caller to set. Empty when the database
    // does not fit one message: its length is 32 bits on the wire.
    const std::vector<uint8_t>& LoadMessage();
    // The same message, shared: it stays whole while it is sent, whatever the database
    // does meanwhile (never null).
    std::shared_ptr<const std::vector<uint8_t>> SharedLoadMessage();
    // The largest load message, before compression, that LoadMessage builds (tests lower
    // it to meet the limit without building gigabytes).
    void SetLoadLimit(uint64_t bytes);

    CDataSet& Tables() { return m_tables; }
    const CDataSet& Tables() const { return m_tables; }
    int32_t NextUniqueId() { return m_nextUniqueId++; }
    int32_t PeekNextUniqueId() const { return m_nextUniqueId; }
    // Takes the tables of a state file (SimState.h) in place of its own, with the unique
    // id the next node gets and the endpoints the churn walks.
    void TakeState(CDataSet&& tables, int32_t nextUniqueId, std::vector<int32_t> endpoints);
    // Unique ids of the endpoints of the demo network (for churn and tests).
    const std::vector<int32_t>& EndpointIds() const { return m_endpoints; }
    uint64_t Version() const { return m_version; }
    // Tables edited in place (not through Apply) make the kept load message stale.
    void MarkChanged() { ++m_version; }

private:
    void AddNode(const std::string& number, const std::string& description, uint64_t type, int32_t parent,
                 const std::string& address, int32_t* idOut = nullptr);
    // Templates, default numbers, group directory rows and the nodes of kinds the endpoint
    // loop does not make (DemoNetwork.cpp).
    void AddServiceFunctions();
    void AddDemoExtras(int endpoints, int32_t north, int32_t south);
    void AddDemoGroups(int endpoints, int32_t north, int32_t south);
    // The streaming server, the phones' PBX rows and the second ALG proxy with their settings.
    void AddDeviceSettings(int32_t north, int32_t south);
    // The lists nodes own beside their records: additional aliases, LDAP entries, pickup
    // permissions, and the names of the desktop units' users.
    void AddNodeLists(int endpoints);
    // A conference bridge of each model with two services each, the service template and
    // the layouts a service may use (DemoBridges.cpp).
    void AddDemoBridges(int32_t north, int32_t south);
    // Gateway search rules, ad-hoc services and groups, the devices' H.323 records and a
    // dedicated service (DemoServiceSelection.cpp).
    void AddServiceSelectionDemo(int endpoints);
    // The desktop units' cameras, capabilities and versions (DemoDesktopSystem.cpp).
    void AddDesktopSystemDemo();
    // The set-top units' network, ISDN and user rows, and the first Zephra's (DemoBrisa.cpp).
    void AddDemoBrisaUnits();
    // The units' audio rows, and desktops on the boards the network above lacks (DemoDesktopAudio.cpp).
    void AddDesktopAudioDemo(int32_t zone);
    bool CheckRequest(const CDataSet& request, int16_t action, std::string& error) const;
    // Whether a request's table replaces or empties group member lists (see SimChange).
    static bool IsMemberListRequest(const CBaseData* table, int16_t action);
    void ReplaceMemberLists(const CBaseData& request, int16_t action, SimChange& change);

    CDataSet m_tables;
    std::shared_ptr<const std::vector<uint8_t>> m_load;
    uint64_t m_loadVersion = UINT64_MAX;
    uint64_t m_loadLimit = INT32_MAX;
    uint64_t m_version = 0;
    // Where FindAdmin last found an administrator's node, at which version of the tables.
    struct AdminNodeSeen {
        std::string name;
        uint32_t row = 0;
        uint64_t version = UINT64_MAX;
    };
    mutable AdminNodeSeen m_adminNode;
    int32_t m_nextUniqueId = 1000;
    std::vector<int32_t> m_endpoints;
};
