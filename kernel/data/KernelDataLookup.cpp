// Record lookups on the cache of one server. Lookups by key and by UniqueID (parents,
// bandwidth groups, zones) go through the cache's indexes; the few searches by other
// fields scan, as they run once per command, not once per node.
#include "kernel/data/KernelData.h"

#include "infra/Trace.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

// A saved-key row holding a key text: the text (NUL-terminated when it fits), zeros after.
std::vector<uint8_t> KeyRowOf(const CBaseData& table, const char* key)
{
    // Starting from zeros matters: the whole key row is compared, so bytes after a short key must
    // not vary. With a row of 8 bytes, "101" gives three characters and five zeros, while a text
    // of 10 characters keeps its first 8 and no NUL.
    std::vector<uint8_t> row(table.GetKeyRowLength(), 0);
    if (key)
        std::memcpy(row.data(), key, std::min(std::strlen(key), row.size()));
    return row;
}

} // namespace

// Gives null for an unknown table, a null key or a table without keys. The result points into the
// cached table, so it must not be kept across a merge, which can replace, delete or destroy what
// it points to.
uint8_t* CKernelData::FindRecord(const char* key, int16_t tableId)
{
    CBaseData* table = GetTable(tableId);
    if (!table || !key || table->GetKeyRowLength() == 0)
        return nullptr;
    std::vector<uint8_t> keyRow = KeyRowOf(*table, key);
    int64_t at = m_index.FindByKey(*table, keyRow.data());
    // The sign is tested before narrowing: -1 cast to uint32_t would ask for row 4294967295.
    return at < 0 ? nullptr : table->GetRow(uint32_t(at));
}

// Appends to out without clearing it. Keys with no record are skipped, so positions in out need
// not match those in keys, and a key given twice adds its row twice.
void CKernelData::GetRecords(const std::vector<std::string>& keys, int16_t tableId, std::vector<uint8_t*>& out)
{
    for (const std::string& key : keys)
        if (uint8_t* row = FindRecord(key.c_str(), tableId))
            out.push_back(row);
}

void CKernelData::GetNodeRecords(const std::vector<std::string>& keys, std::vector<uint8_t*>& out)
{
    GetRecords(keys, tables::NodeBase::kId, out);
}

uint8_t* CKernelData::NodeByNumber(const std::string& number)
{
    return FindRecord(number.c_str(), tables::NodeBase::kId);
}

uint8_t* CKernelData::NodeByUniqueId(int32_t id)
{
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    if (!nodes)
        return nullptr;
    int64_t at = m_index.FindByUniqueId(*nodes, id);
    return at < 0 ? nullptr : nodes->GetRow(uint32_t(at));
}

// When the group is not found, number keeps the value it had.
bool CKernelData::GetGroupNumber(const char* name, std::string& number)
{
    uint8_t* row = FindRecord(name, tables::Groups::kId);
    if (!row)
        return false;
    number = RecordField(GetTable(tables::Groups::kId), tables::Groups::Number).Get(row);
    return true;
}

// An empty result can mean an unknown node as well as a node whose address field is empty.
std::string CKernelData::GetNodeMACAddress(const char* key)
{
    uint8_t* node = FindRecord(key, tables::NodeBase::kId);
    return node ? RecordField(GetTable(tables::NodeBase::kId), tables::NodeBase::MACAddress).Get(node) : std::string();
}

void CKernelData::GetNodeMACAddresses(const std::vector<std::string>& keys, std::vector<std::string>& out)
{
    // Set up once for the whole list. Without a node table NodeByNumber finds nothing, so this
    // field is then never read.
    RecordField mac(GetTable(tables::NodeBase::kId), tables::NodeBase::MACAddress);
    for (const std::string& key : keys)
        if (uint8_t* node = NodeByNumber(key))
            out.push_back(mac.Get(node));
}

// Works in two steps: the node's key gives its MAC address, and that address finds the hardware
// row.
uint8_t* CKernelData::FindHardwareRecord(const char* key, int16_t tableId)
{
    CBaseData* table = GetTable(tableId);
    if (!table)
        return nullptr;
    // Every hardware table is keyed by the node's MAC address in a field of this name.
    int k = table->GetKeyIndex(tables::BrisaAudio::HWUniqueID.name);
    if (k < 0)
        return nullptr;
    std::string mac = GetNodeMACAddress(key);
    // With a single key field the address alone makes up the full key row and the index can
    // answer. With more fields the other values are unknown here, so the table is searched by this
    // one field; the length passed includes the NUL, 13 bytes for an address of 12 characters.
    if (table->GetKeyCount() == 1) {
        std::vector<uint8_t> keyRow = KeyRowOf(*table, mac.c_str());
        int64_t at = m_index.FindByKey(*table, keyRow.data());
        return at < 0 ? nullptr : table->GetRow(uint32_t(at));
    }
    int64_t at = table->FindRowIndexByKeyValue(k, mac.c_str(), mac.size() + 1);
    return at < 0 ? nullptr : table->GetRow(uint32_t(at));
}

void CKernelData::GetHardwareRecords(const std::vector<std::string>& keys, std::vector<uint8_t*>& out, int16_t tableId)
{
    for (const std::string& key : keys)
        if (NodeByNumber(key))
            if (uint8_t* row = FindHardwareRecord(key.c_str(), tableId))
                out.push_back(row);
}

// Tells whether an address is shared, which FindNodeByMACAddress cannot show, as it stops at the
// first match.
int CKernelData::CountNodesWithMACAddress(const char* mac)
{
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    if (!nodes || !mac)
        return 0;
    RecordField field(nodes, tables::NodeBase::MACAddress);
    int count = 0;
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
        count += TextEqualsNoCase(field.Get(nodes->GetRow(r)), mac);
    return count;
}

uint8_t* CKernelData::FindNodeByMACAddress(const char* mac)
{
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    if (!nodes || !mac)
        return nullptr;
    RecordField field(nodes, tables::NodeBase::MACAddress);
    // Where several nodes share the address, the one with the lowest row index is returned.
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
        if (TextEqualsNoCase(field.Get(nodes->GetRow(r)), mac))
            return nodes->GetRow(r);
    return nullptr;
}

uint8_t* CKernelData::GetTemplateNode(uint32_t low, uint32_t high, CBaseData* scratch)
{
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    const char* name = GetNodeTypeName(low, high);
    if (!nodes || !name)
        return nullptr;
    RecordField number(nodes, tables::NodeBase::Number);
    // The key index compares without regard to case; a template's name must match exactly.
    uint8_t* found = NodeByNumber(name);
    // An index hit may differ in case, such as "TEMPLATE A" for "Template A", and hide an exact
    // match in another row, hence the scan. No hit at all needs no scan, since an exact match
    // would also have matched without regard to case.
    if (found && number.Get(found) != name) {
        found = nullptr;
        // Runs from the last row down to row 0; testing before the decrement keeps the unsigned
        // counter from wrapping inside the loop, also with no rows.
        for (uint32_t r = nodes->GetRowCount(); r-- > 0 && !found;)
            if (number.Get(nodes->GetRow(r)) == name)
                found = nodes->GetRow(r);
    }
    // The copy is optional: a scratch table of another layout is left untouched, and the return
    // value is the cached row either way.
    if (found && scratch && scratch->HasSameLayout(*nodes)) {
        scratch->RemoveAllRows();
        scratch->AddRow(found, nullptr);
    }
    return found;
}

uint8_t* CKernelData::GetParentNode(const uint8_t* node)
{
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    if (!nodes || !node)
        return nullptr;
    int64_t parent = RecordField(nodes, tables::NodeBase::ParentUniqueID).Get(node);
    // A negative parent id means the node has no parent, so no lookup is made.
    if (parent < 0)
        return nullptr;
    return NodeByUniqueId(int32_t(parent));
}

uint8_t* CKernelData::GetBWGroupNode(const char* key)
{
    uint8_t* node = FindRecord(key, tables::NodeBase::kId);
    if (!node)
        return nullptr;
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    // A bandwidth group is answered with its parent, any other node with the group its BWGroup
    // field names. The test is for one bit, so other type bits may be set as well.
    if (uint64_t(RecordField(nodes, tables::NodeBase::NodeTypeMask).Get(node)) & NODE_TYPE_BANDWIDTH_GROUP)
        return NodeByUniqueId(int32_t(RecordField(nodes, tables::NodeBase::ParentUniqueID).Get(node)));
    return NodeByUniqueId(int32_t(RecordField(nodes, tables::NodeBase::BWGroup).Get(node)));
}

// The search begins at the parent, so a node that is itself a zone gets the zone above it, not
// itself.
uint8_t* CKernelData::GetZoneNode(const uint8_t* node)
{
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    if (!nodes || !node)
        return nullptr;
    RecordField type(nodes, tables::NodeBase::NodeTypeMask);
    // Row addresses can serve as identity because the walk changes nothing in the cache. If A's
    // parent is B and B's parent is A, B is added, then A is met again and the walk ends.
    std::unordered_set<const uint8_t*> seen{node};
    for (uint8_t* p = GetParentNode(node); p; p = GetParentNode(p)) {
        if (uint64_t(type.Get(p)) == NODE_TYPE_ZONE)
            return p;
        // Server data whose parents lead back to a node already passed has no zone above.
        if (!seen.insert(p).second) {
            dbg_Message(DBG_DBIN, 2, "GetZoneNode: the parents of node %s form a cycle\n",
                        RecordField(nodes, tables::NodeBase::Number).Get(node).c_str());
            return nullptr;
        }
    }
    return nullptr;
}

// Either pointer may be null when that code is not wanted; without the template record both
// strings stay as they were.
void CKernelData::GetSystemDialCodes(std::string* country, std::string* area)
{
    // The system keeps no location of its own: the template of the H.323 End Point kind
    // holds what every node that dials through least-cost routing was given.
    const uint8_t* node = FindRecord("H.323 End Point", tables::NodeBase::kId);
    if (!node)
        return;
    const CBaseData* nodes = GetTable(tables::NodeBase::kId);
    if (country)
        *country = RecordField(nodes, tables::NodeBase::CountryDialCode).Get(node);
    if (area)
        *area = RecordField(nodes, tables::NodeBase::AreaDialCode).Get(node);
}

std::string CKernelData::GetGatekeeperNumber()
{
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    if (!nodes)
        return {};
    RecordField type(nodes, tables::NodeBase::NodeTypeMask);
    RecordField number(nodes, tables::NodeBase::Number);
    // Searched from the end, so the last gatekeeper row wins if there are several. The whole mask
    // must equal the type, unlike the bit test in GetBWGroupNode.
    for (uint32_t r = nodes->GetRowCount(); r-- > 0;)
        if (uint64_t(type.Get(nodes->GetRow(r))) == NODE_TYPE_GATEKEEPER)
            return number.Get(nodes->GetRow(r));
    return {};
}

// Without a system record the result is an empty string.
std::string CKernelData::GetPresidioURL()
{
    const uint8_t* system = GetSystemRecord();
    return system ? RecordField(GetTable(tables::System::kId), tables::System::PresidioURL).Get(system) : std::string();
}
