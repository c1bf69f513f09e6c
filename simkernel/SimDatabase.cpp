/*
 * Holds the simulated kernel's tables in memory, applies changes to them and builds the message
 * that carries the whole database. Apply lets CheckRequest examine the entire request before it
 * touches a row, then changes the tables and records the outcome in a SimChange.
 * GrantLoginRequests takes such a change of added nodes and settles the login requests that were
 * waiting for them. Every successful change raises m_version, which tells whether the cached load
 * message and the remembered node row of an administrator still hold.
 */
#include "simkernel/SimDatabase.h"

#include "infra/Trace.h"
#include "kernel/tables/TableCatalogue.h"
#include "kernel/tables/TableFactory.h"
#include "simkernel/RowImage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <strings.h>

namespace {

// Relations the kernel sends with its tables: a node's Number is referred to by the
// records that belong to the node, so renumbering or deleting a node carries on to them.
struct RelationDecl {
    const char* sourceTable;
    const char* sourceField;
    const char* targetTable;
    const char* targetField;
};
constexpr RelationDecl kRelations[] = {
    {"NodeBase", "Number", "Admin", "AdminName"},
    {"NodeBase", "Number", "AdministrativeGroups", "AdministrativeGroupNumber"},
    {"NodeBase", "Number", "AdministrativeGroups", "MemberNumber"},
    {"NodeBase", "Number", "HuntingGroups", "HuntingGroupNumber"},
    {"NodeBase", "Number", "HuntingGroups", "MemberNumber"},
    {"NodeBase", "Number", "H323EndPoint", "Number"},
    {"NodeBase", "Number", "H323Gateway", "Number"},
    {"NodeBase", "Number", "H323GatewayService", "Number"},
    {"NodeBase", "Number", "MCUService", "Number"},
    {"NodeBase", "Number", "BWGroup", "Number"},
    {"NodeBase", "Number", "H323", "Number"},
    {"NodeBase", "Number", "TARN", "Number"},
    // An ALG proxy's settings and the rows of the proxies it forwards multicast streams to.
    {"NodeBase", "Number", "GKRelay", "Number"},
    {"NodeBase", "Number", "ALGMulticastDistribution", "Number"},
    {"NodeBase", "Number", "RPXDeskTopUserData", "Number"},
    // A rule table's rules go with it.
    {"NumberManipulationTable", "RuleTable", "NumberManipulationRules", "RuleTable"},
    // A location's dialing rules go with it.
    {"RoutingLocations", "RoutingLocationUniqueID", "RoutingData", "RoutingLocationUniqueID"},
};

// Rules added as a test (Test set) are applied to their test number as the kernel would:
// in RuleIndex order, each rule's input the previous one's output, with ECMAScript
// expressions and $-references in the replacement. A rule whose expression does not
// compile passes its input on unchanged.
void ApplyTestRules(std::vector<std::vector<uint8_t>>& rows)
{
    using R = tables::NumberManipulationRules;
    // The pointers refer into rows, which must not grow or shrink while they are in use. Rules
    // with Test at 0 are not collected and keep their texts as they came.
    std::map<int64_t, std::vector<std::vector<uint8_t>*>> tests; // by rule table
    for (auto& row : rows)
        if (simrow::GetInt(row.data(), R::Test) != 0)
            tests[simrow::GetInt(row.data(), R::RuleTable)].push_back(&row);
    for (auto& [table, rules] : tests) {
        // A stable sort keeps rules with the same RuleIndex in the order of the request.
        std::stable_sort(rules.begin(), rules.end(), [](const auto* a, const auto* b) {
            return simrow::GetInt(a->data(), R::RuleIndex) < simrow::GetInt(b->data(), R::RuleIndex);
        });
        // The test number is the InString of the rule that sorts first; the InString of the later
        // rules is overwritten. For 5551234, a rule replacing ^555 with nothing gives 1234, and a
        // next rule replacing ^ with 9 takes 1234 in and puts 91234 out.
        std::string number = rules.empty() ? std::string() : simrow::GetText(rules.front()->data(), R::InString);
        for (auto* rule : rules) {
            std::string out = number;
            try {
                const std::regex expression(simrow::GetText(rule->data(), R::RegexFunc));
                // Every match in the number is replaced, not just the first. When an exception is
                // thrown, out still holds the input.
                out = std::regex_replace(number, expression, simrow::GetText(rule->data(), R::ReplaceString));
            } catch (const std::regex_error&) {
            }
            simrow::PutText(rule->data(), R::InString, number);
            simrow::PutText(rule->data(), R::OutString, out);
            // Read back from the row rather than taken from out: PutText cuts a text that is too
            // long for its field, and the next rule must start from what this row shows.
            number = simrow::GetText(rule->data(), R::OutString);
        }
    }
}

// The saved-key image of a row (the key fields' values packed in key order).
std::vector<uint8_t> KeyOfRow(const CBaseData& table, const uint8_t* row)
{
    std::vector<uint8_t> key(table.GetKeyRowLength());
    for (int k = 0; k < table.GetKeyCount(); ++k) {
        const int field = table.GetKeyFieldIndex(k);
        // Fields are copied at their full size, bytes after the end of a text included, and
        // CheckRequest compares such images byte by byte.
        std::memcpy(key.data() + table.GetKeyOffset(k), row + table.GetFieldOffset(field),
                    table.GetFieldSizeByIndex(field));
    }
    return key;
}

// A version the console creates comes with VersionID -1: the kernel numbers it.
bool IsUnnumberedVersion(int16_t table, const uint8_t* row)
{
    // A VersionID of 0 counts as unnumbered too, not only -1.
    return table == tables::ApplicationVersions::kId &&
           simrow::GetInt(row, tables::ApplicationVersions::VersionID) <= 0;
}

// The next version number: one past the highest held, from 1.
int32_t NextVersionId(const CBaseData& versions)
{
    // Starting from 0 makes the first number 1 in an empty table and ignores negative ones. With 3
    // and 7 held the next is 8; once 7 is deleted, it is 4.
    int64_t highest = 0;
    for (uint32_t r = 0; r < versions.GetRowCount(); ++r)
        highest = std::max(highest, simrow::GetInt(versions.GetRow(r), tables::ApplicationVersions::VersionID));
    return int32_t(highest + 1);
}

std::string TableError(const char* format, const char* name)
{
    // The format must hold exactly one %s. A longer text is cut at 159 characters.
    char text[160];
    std::snprintf(text, sizeof text, format, name);
    return text;
}

} // namespace

CSimDatabase::CSimDatabase()
{
    for (const CatalogueTable& entry : TableCatalogue())
        m_tables.AddTable(CreateTable(entry.id));
    std::vector<TABLE_RELATION> relations;
    for (const RelationDecl& r : kRelations) {
        const CatalogueTable* source = FindCatalogueTable(r.sourceTable);
        const CatalogueTable* target = FindCatalogueTable(r.targetTable);
        // A relation with a table the catalogue does not know is left out, so key changes do not
        // carry on to that table.
        if (!source || !target)
            continue;
        TABLE_RELATION rel;
        rel.SourceTableId = source->id;
        rel.SourceField = r.sourceField;
        rel.TargetTableId = target->id;
        rel.TargetField = r.targetField;
        rel.ByKey = 0; // several rows may refer to one node
        relations.push_back(rel);
    }
    m_tables.SetRelations(std::move(relations));
}

bool CSimDatabase::FindAdmin(const std::string& name, SimAdmin& out) const
{
    using A = tables::Admin;
    using N = tables::NodeBase;
    const CBaseData* admins = m_tables.GetTable(A::kId);
    const CBaseData* nodes = m_tables.GetTable(N::kId);
    if (!admins || !nodes)
        return false;
    bool found = false;
    for (uint32_t r = 0; r < admins->GetRowCount() && !found; ++r) {
        const uint8_t* row = admins->GetRow(r);
        // Names match regardless of case and the first match wins. The name given out is the
        // stored spelling, which the search for the node then uses.
        if (strcasecmp(simrow::GetText(row, A::AdminName).c_str(), name.c_str()) != 0)
            continue;
        out.name = simrow::GetText(row, A::AdminName);
        out.scrambledPassword = simrow::GetText(row, A::AdminPassword);
        out.level = int(simrow::GetInt(row, A::AdminLevel));
        found = true;
    }
    if (!found)
        return false;
    out.uniqueId = 0;
    // An administrator's node is one with NodeTypeMask 1 whose Number is his name, again
    // regardless of case.
    const auto isHisNode = [&](uint32_t r) {
        const uint8_t* row = nodes->GetRow(r);
        return simrow::GetInt(row, N::NodeTypeMask) == 1 &&
               strcasecmp(simrow::GetText(row, N::Number).c_str(), out.name.c_str()) == 0;
    };
    // Every login asks, and the walk over a large network's nodes would cost the login
    // more than its reply: the row found last serves while nothing has changed since.
    uint32_t nodeRow = UINT32_MAX;
    // An unchanged version means the rows have not moved; the row is still tested against the name
    // before it is used. Only the administrator found last is remembered, so another one's login
    // replaces him.
    if (m_adminNode.version == m_version && m_adminNode.name == out.name && m_adminNode.row < nodes->GetRowCount() &&
        isHisNode(m_adminNode.row))
        nodeRow = m_adminNode.row;
    // The walk goes from the last row to the first and stops at the first match: with matches at
    // rows 4 and 9, row 9 is taken.
    for (uint32_t r = nodes->GetRowCount(); nodeRow == UINT32_MAX && r-- > 0;)
        if (isHisNode(r))
            nodeRow = r;
    // By now out already holds the name, password and level, so a caller must go by the return
    // value and not by what out contains.
    if (nodeRow == UINT32_MAX)
        return false; // an Admin record without its node cannot hold a session
    m_adminNode = {out.name, nodeRow, m_version};
    out.uniqueId = int32_t(simrow::GetInt(nodes->GetRow(nodeRow), N::UniqueID));
    return true;
}

// Changes no table, so a refusal at any record leaves the database as it was. Apply relies on
// this: once the check has passed it has no way to fail halfway.
bool CSimDatabase::CheckRequest(const CDataSet& request, int16_t action, std::string& error) const
{
    switch (action) {
    case DB_ADDNEW:
    case DB_UPDATE:
    case DB_DELETE:
    case DB_DESTROY:
    case DB_CREATENEW:
    case DB_REFRESH: break;
    default: error = "Unknown database action " + std::to_string(action) + "."; return false;
    }
    // Walking the tables needs a set that is not const; the rows themselves are only read.
    CDataSet& set = const_cast<CDataSet&>(request);
    for (bool more = set.MoveFirstTable(); more; more = set.MoveNextTable()) {
        const CBaseData* t = set.GetCurrentTable();
        const CBaseData* held = m_tables.GetTable(t->GetTypeId());
        // The type id finds the table, and the name has to agree with it as well.
        if (!held || std::strcmp(held->GetName(), t->GetName()) != 0) {
            error = TableError("Unknown table %s.", t->GetName());
            return false;
        }
        // Apply copies rows by the length of the held table, so rows of another layout would be
        // read wrongly or past their end.
        if (!held->HasSameLayout(*t) || (t->GetRowCount() > 0 && t->GetRowLength() == 0)) {
            error = TableError("The records of table %s do not match the server's layout.", t->GetName());
            return false;
        }
        // An update of a group's members replaces its list, and a delete row without a
        // member empties it: neither names a stored row.
        if (IsMemberListRequest(t, action))
            continue;
        const bool byKey = action == DB_UPDATE || action == DB_DELETE;
        const bool adds = action == DB_ADDNEW || action == DB_CREATENEW;
        // DB_REFRESH and DB_DESTROY act on the whole table and therefore work without a key.
        if ((byKey || adds) && held->GetKeyCount() == 0 && t->GetRowCount() > 0) {
            error = TableError("Table %s has no key; its records cannot be changed one by one.", t->GetName());
            return false;
        }
        // Keys claimed by earlier rows of this request. The held table does not change during the
        // check, so it cannot reveal two new rows with the same key.
        std::set<std::string> newKeys; // key images as bytes
        for (uint32_t r = 0; r < t->GetRowCount(); ++r) {
            const uint8_t* row = t->GetRow(r);
            if (action == DB_CREATENEW && IsUnnumberedVersion(t->GetTypeId(), row))
                continue; // the kernel gives it a key of its own
            // This is the key after the change, taken from the row's fields; GetKeyRow gives the
            // saved key, which names the stored record. They differ when an update renumbers a
            // record.
            const std::vector<uint8_t> key = KeyOfRow(*held, row);
            if (byKey && held->FindRowIndexByKey(t->GetKeyRow(r)) < 0) {
                error = TableError("A record of table %s does not exist (any more).", t->GetName());
                return false;
            }
            // A key must stay unique: an added row, or an update that moves a record onto
            // the key of another one, is refused.
            const bool keyMoves = action == DB_UPDATE && std::memcmp(key.data(), t->GetKeyRow(r), key.size()) != 0;
            // The comparison is with the tables as they stood before the request, so an update
            // that swaps the keys of two records is refused.
            if ((adds || keyMoves) && (held->FindRowIndexByKey(key.data()) >= 0 ||
                                       !newKeys.insert(std::string(key.begin(), key.end())).second)) {
                error = TableError("A record with this key already exists in table %s.", t->GetName());
                return false;
            }
        }
    }
    return true;
}

bool CSimDatabase::IsMemberListRequest(const CBaseData* table, int16_t action)
{
    using G = tables::HuntingGroups;
    if (table->GetTypeId() != G::kId)
        return false;
    if (action == DB_UPDATE)
        return true;
    if (action != DB_DELETE)
        return false;
    // One row without a member is enough to make the whole table a list request, which is why
    // ReplaceMemberLists also handles rows that delete a single member.
    for (uint32_t r = 0; r < table->GetRowCount(); ++r)
        if (simrow::GetText(table->GetRow(r), G::MemberNumber).empty())
            return true;
    return false;
}

// Rows taken out go to replacedRows and rows put in go to replacingRows, not to change.tables. If
// group 500 holds 11, 12 and 13 and an update names 12 and 14, all three old rows are recorded as
// gone and 12 and 14 as come.
void CSimDatabase::ReplaceMemberLists(const CBaseData& request, int16_t action, SimChange& change)
{
    using G = tables::HuntingGroups;
    CBaseData* held = m_tables.GetTable(G::kId);
    // The table may be there already when the request carries more than one table of this type;
    // its rows are then added to.
    CBaseData* gone = change.replacedRows.GetTable(G::kId);
    if (!gone)
        gone = change.replacedRows.AddTableSchema(*held);
    CBaseData* came = change.replacingRows.GetTable(G::kId);
    if (!came)
        came = change.replacingRows.AddTableSchema(*held);
    // Every group the request names loses its stored members, in the kernel's order.
    std::set<std::string> groups;
    for (uint32_t r = 0; r < request.GetRowCount(); ++r) {
        const uint8_t* row = request.GetRow(r);
        if (action == DB_UPDATE || simrow::GetText(row, G::MemberNumber).empty()) {
            groups.insert(simrow::GetText(row, G::HuntingGroupNumber));
            continue;
        }
        // A member deleted one by one beside an emptied group.
        const int64_t at = held->FindRowIndexByKey(request.GetKeyRow(r));
        // CheckRequest skips list requests, so the member may not be stored; such a row is passed
        // over without an error.
        if (at >= 0) {
            gone->AddRow(held->GetRow(uint32_t(at)), held->GetKeyRow(uint32_t(at)));
            held->DeleteRow(uint32_t(at));
        }
    }
    // Going backwards keeps a deletion from shifting the rows still to be visited. Each row is
    // copied to gone before it is deleted.
    for (uint32_t r = held->GetRowCount(); r-- > 0;)
        if (groups.count(simrow::GetText(held->GetRow(r), G::HuntingGroupNumber))) {
            gone->AddRow(held->GetRow(r), held->GetKeyRow(r));
            held->DeleteRow(r);
        }
    if (action != DB_UPDATE)
        return;
    for (uint32_t r = 0; r < request.GetRowCount(); ++r) {
        const uint8_t* row = request.GetRow(r);
        // In an update, a row without a member only names its group: alone, it leaves the group
        // empty.
        if (simrow::GetText(row, G::MemberNumber).empty())
            continue;
        std::vector<uint8_t> key = KeyOfRow(*held, row);
        if (held->FindRowIndexByKey(key.data()) >= 0)
            continue; // the same member twice at one place is one row
        held->AddRow(row);
        came->AddRow(row);
    }
}

bool CSimDatabase::Apply(const CDataSet& request, int16_t action, SimChange& change, std::string& error)
{
    // Cleared before the check, so that a refused request leaves no rows of an earlier change
    // behind.
    change.tables.RemoveAll();
    change.replacedRows.RemoveAll();
    change.replacingRows.RemoveAll();
    if (!CheckRequest(request, action, error))
        return false;
    using N = tables::NodeBase;
    CDataSet& set = const_cast<CDataSet&>(request);
    for (bool more = set.MoveFirstTable(); more; more = set.MoveNextTable()) {
        const CBaseData* t = set.GetCurrentTable();
        const int16_t id = t->GetTypeId();
        CBaseData* held = m_tables.GetTable(id);
        if (IsMemberListRequest(t, action)) {
            ReplaceMemberLists(*t, action, change);
            continue;
        }
        // The table is added even when no row follows. For DB_DESTROY this empty table is what
        // tells which one was emptied.
        CBaseData* pushed = change.tables.AddTableSchema(*held);
        const uint32_t rowLen = held->GetRowLength();
        const uint32_t keyLen = held->GetKeyRowLength();
        switch (action) {
        case DB_ADDNEW:
        case DB_CREATENEW: {
            // The rows are copied because test results and new numbers are written into them,
            // while the request stays as it came.
            std::vector<std::vector<uint8_t>> rows;
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                rows.emplace_back(t->GetRow(r), t->GetRow(r) + rowLen);
            if (id == tables::NumberManipulationRules::kId)
                ApplyTestRules(rows);
            for (std::vector<uint8_t>& row : rows) {
                // New nodes (id 0, or -1 as the console sends them) get their unique id
                // from the kernel.
                if (id == N::kId && simrow::GetInt(row.data(), N::UniqueID) <= 0)
                    simrow::PutInt(row.data(), N::UniqueID, NextUniqueId());
                // Each row is added to held before the next one is numbered, so two unnumbered
                // versions after a highest of 7 become 8 and 9.
                if (action == DB_CREATENEW && IsUnnumberedVersion(id, row.data()))
                    simrow::PutInt(row.data(), tables::ApplicationVersions::VersionID, NextVersionId(*held));
                held->AddRow(row.data());
                pushed->AddRow(row.data());
            }
            break;
        }
        case DB_UPDATE:
            for (uint32_t r = 0; r < t->GetRowCount(); ++r) {
                // The row carries the new values and the saved key the old ones. When node 100
                // becomes 200, the key finds 100 and the cascade moves the records that refer to
                // 100 over to 200. The pushed row keeps the old key as well; records changed by
                // the cascade are not listed in change.
                held->UpdateRow(t->GetRow(r), t->GetKeyRow(r));
                m_tables.CascadeKeyChange(id, t->GetRow(r), rowLen, t->GetKeyRow(r), keyLen);
                pushed->AddRow(t->GetRow(r), t->GetKeyRow(r));
            }
            break;
        case DB_DELETE:
            for (uint32_t r = 0; r < t->GetRowCount(); ++r) {
                // As with an update, only the rows named in the request are pushed, not those the
                // cascade removes.
                held->DeleteRowByKey(t->GetKeyRow(r));
                m_tables.CascadeKeyDelete(id, t->GetKeyRow(r), keyLen);
                pushed->AddRow(t->GetRow(r), t->GetKeyRow(r));
            }
            break;
        case DB_REFRESH:
            // The request's rows replace the whole table. They are loaded without saved keys, so
            // SaveKeys has to follow before records can be found by key.
            held->LoadRows(t->GetRowBuffer(), size_t(t->GetRowCount()) * rowLen, nullptr, 0);
            held->SaveKeys();
            pushed->CopyFrom(*held);
            break;
        case DB_DESTROY:
            // The table itself is part of the schema: its records go, its layout stays.
            held->RemoveAllRows();
            break;
        }
    }
    // The new ids are filled in by now, so the result is reported as a plain addition, the only
    // action GrantLoginRequests responds to.
    change.action = action == DB_CREATENEW ? int16_t(DB_ADDNEW) : action;
    ++m_version;
    return true;
}

// Returns true only when at least one request was granted; granted then holds the changed rows as
// an update. Otherwise its tables are left empty and the version does not move.
bool CSimDatabase::GrantLoginRequests(const SimChange& added, SimChange& granted)
{
    using N = tables::NodeBase;
    using S = tables::LoginStatus;
    constexpr int64_t kRequested = 2, kGranted = 1;
    granted.tables.RemoveAll();
    granted.replacedRows.RemoveAll();
    granted.replacingRows.RemoveAll();
    const CBaseData* nodes = const_cast<CDataSet&>(added.tables).GetTable(N::kId);
    CBaseData* requests = m_tables.GetTable(S::kId);
    if (added.action != DB_ADDNEW || !nodes || !requests)
        return false;
    CBaseData* pushed = nullptr;
    for (uint32_t n = 0; n < nodes->GetRowCount(); ++n) {
        const uint8_t* node = nodes->GetRow(n);
        const std::string mac = simrow::GetText(node, N::MACAddress);
        // All waiting requests are compared with each node, so one node can settle several. A
        // granted request no longer has the requested status, so a later node does not grant it
        // again.
        for (uint32_t r = 0; r < requests->GetRowCount(); ++r) {
            const uint8_t* request = requests->GetRow(r);
            if (simrow::GetInt(request, S::Status) != kRequested ||
                simrow::GetInt(request, S::NodeTypeMask) != simrow::GetInt(node, N::NodeTypeMask))
                continue;
            const std::string requestMac = simrow::GetText(request, S::StrMACAddress);
            // When both sides have a MAC address, it alone decides: different ones do not match
            // even at the same IP address. If either is missing, the login name must equal the
            // node's description and the IP addresses must agree.
            const bool sameDevice =
                !mac.empty() && !requestMac.empty()
                    ? mac == requestMac
                    : simrow::GetText(request, S::LoginName) == simrow::GetText(node, N::Description) &&
                          simrow::GetText(request, S::StrIPAddress) == simrow::GetText(node, N::StrIPAddress);
            if (!sameDevice)
                continue;
            // Copies of row and key are made because request points into the table that UpdateRow
            // is about to write.
            std::vector<uint8_t> row(request, request + requests->GetRowLength());
            const std::vector<uint8_t> key(requests->GetKeyRow(r),
                                           requests->GetKeyRow(r) + requests->GetKeyRowLength());
            simrow::PutInt(row.data(), S::Status, kGranted);
            requests->UpdateRow(row.data(), key.data());
            // The table is created with the first grant, so a null pushed after the loops means
            // that nothing was granted.
            if (!pushed)
                pushed = granted.tables.AddTableSchema(*requests);
            pushed->AddRow(row.data(), key.data());
        }
    }
    if (!pushed)
        return false;
    granted.action = DB_UPDATE;
    ++m_version;
    return true;
}

// Replaces the tables and counters as a whole. Raising the version is needed here too, or the load
// message and the administrator's node row of the former tables would still be taken as current.
void CSimDatabase::TakeState(CDataSet&& tables, int32_t nextUniqueId, std::vector<int32_t> endpoints)
{
    m_tables = std::move(tables);
    m_nextUniqueId = nextUniqueId;
    m_endpoints = std::move(endpoints);
    ++m_version;
}

void CSimDatabase::SetLoadLimit(uint64_t bytes)
{
    m_loadLimit = bytes;
    // UINT64_MAX stands for no valid message: the version counter does not get there, so the next
    // request for the message builds it under the new limit.
    m_loadVersion = UINT64_MAX;
}

// The reference lasts only until the message is built again; a caller that must keep the bytes
// longer takes the shared pointer.
const std::vector<uint8_t>& CSimDatabase::LoadMessage()
{
    return *SharedLoadMessage();
}

std::shared_ptr<const std::vector<uint8_t>> CSimDatabase::SharedLoadMessage()
{
    if (m_load && m_loadVersion == m_version)
        return m_load;
    // The size is worked out before anything is built, so a database over the limit costs no large
    // buffer.
    const uint64_t plain =
        m_tables.GetMessageSize(true) + uint64_t(m_tables.GetRelations().size()) * TABLE_RELATION::kSize;
    std::vector<uint8_t>* built = plain <= m_loadLimit ? m_tables.BuildMessage(DB_ADDNEW, true, true, true) : nullptr;
    // A new buffer each time: sends of the previous message may still hold it.
    auto load = std::make_shared<std::vector<uint8_t>>();
    if (built) {
        // The swap takes over the bytes without copying them.
        load->swap(*built);
        built->clear();
        built->shrink_to_fit();
        m_loadVersion = m_version;
    } else {
        dbg_Message(DBG_DBOUT, 1, "simkernel: the database does not fit one message\n");
        // The result is then an empty message, never a null pointer, which LoadMessage depends on.
        // With no version recorded, the next call tries again.
        m_loadVersion = UINT64_MAX;
    }
    m_load = std::move(load);
    return m_load;
}
