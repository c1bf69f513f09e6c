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
    std::vector<uint8_t> row(table.GetKeyRowLength(), 0);
    if (key)
        std::memcpy(row.data(), key, std::min(std::strlen(key), row.size()));
    return row;
}

} // namespace

uint8_t* CKernelData::FindRecord(const char* key, int16_t tableId)
{
    CBaseData* table = GetTable(tableId);
    if (!table || !key || table->GetKeyRowLength() == 0)
        return nullptr;
    std::vector<uint8_t> keyRow = KeyRowOf(*table, key);
    int64_t at = m_index.FindByKey(*table, keyRow.data());
    return at < 0 ? nullptr : table->GetRow(uint32_t(at));
}

void CKernelData::GetRecords(const std::vector<std::string>& keys, int16_t tableId, std::vector<uint8_t*>& out)
{
    for (const std::string& key : keys)
        if (uint8_t* row = FindRecord(key.c_str(), tableId))
            out.push_back(row);
}

void CKernelData::GetNodeRecords(const std::vector<std::string>& keys, std::vector<uint8_t*>& out)
{
    GetRecords(keys, TABLE_NODE_BASE, out);
}

uint8_t* CKernelData::NodeByNumber(const std::string& number)
{
    return FindRecord(number.c_str(), TABLE_NODE_BASE);
}

uint8_t* CKernelData::NodeByUniqueId(int32_t id)
{
    CBaseData* nodes = GetTable(TABLE_NODE_BASE);
    if (!nodes)
        return nullptr;
    int64_t at = m_index.FindByUniqueId(*nodes, id);
    return at < 0 ? nullptr : nodes->GetRow(uint32_t(at));
}

bool CKernelData::GetGroupNumber(const char* name, std::string& number)
{
    uint8_t* row = FindRecord(name, TABLE_GROUPS);
    if (!row)
        return false;
    number = RecordField(GetTable(TABLE_GROUPS), "Number").Text(row);
    return true;
}

std::string CKernelData::GetNodeMACAddress(const char* key)
{
    uint8_t* node = FindRecord(key, TABLE_NODE_BASE);
    return node ? RecordField(GetTable(TABLE_NODE_BASE), "MACAddress").Text(node) : std::string();
}

void CKernelData::GetNodeMACAddresses(const std::vector<std::string>& keys, std::vector<std::string>& out)
{
    RecordField mac(GetTable(TABLE_NODE_BASE), "MACAddress");
    for (const std::string& key : keys)
        if (uint8_t* node = NodeByNumber(key))
            out.push_back(mac.Text(node));
}

uint8_t* CKernelData::FindHardwareRecord(const char* key, int16_t tableId)
{
    CBaseData* table = GetTable(tableId);
    if (!table)
        return nullptr;
    int k = table->GetKeyIndex("HWUniqueID");
    if (k < 0)
        return nullptr;
    std::string mac = GetNodeMACAddress(key);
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

int CKernelData::CountNodesWithMACAddress(const char* mac)
{
    CBaseData* nodes = GetTable(TABLE_NODE_BASE);
    if (!nodes || !mac)
        return 0;
    RecordField field(nodes, "MACAddress");
    int count = 0;
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
        count += TextEqualsNoCase(field.Text(nodes->GetRow(r)), mac);
    return count;
}

uint8_t* CKernelData::FindNodeByMACAddress(const char* mac)
{
    CBaseData* nodes = GetTable(TABLE_NODE_BASE);
    if (!nodes || !mac)
        return nullptr;
    RecordField field(nodes, "MACAddress");
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
        if (TextEqualsNoCase(field.Text(nodes->GetRow(r)), mac))
            return nodes->GetRow(r);
    return nullptr;
}

uint8_t* CKernelData::GetTemplateNode(uint32_t low, uint32_t high, CBaseData* scratch)
{
    CBaseData* nodes = GetTable(TABLE_NODE_BASE);
    const char* name = GetNodeTypeName(low, high);
    if (!nodes || !name)
        return nullptr;
    RecordField number(nodes, "Number");
    // The key index compares without regard to case; a template's name must match exactly.
    uint8_t* found = NodeByNumber(name);
    if (found && number.Text(found) != name) {
        found = nullptr;
        for (uint32_t r = nodes->GetRowCount(); r-- > 0 && !found;)
            if (number.Text(nodes->GetRow(r)) == name)
                found = nodes->GetRow(r);
    }
    if (found && scratch && scratch->HasSameLayout(*nodes)) {
        scratch->RemoveAllRows();
        scratch->AddRow(found, nullptr);
    }
    return found;
}

uint8_t* CKernelData::GetParentNode(const uint8_t* node)
{
    CBaseData* nodes = GetTable(TABLE_NODE_BASE);
    if (!nodes || !node)
        return nullptr;
    int64_t parent = RecordField(nodes, "ParentUniqueID").Int(node);
    if (parent < 0)
        return nullptr;
    return NodeByUniqueId(int32_t(parent));
}

uint8_t* CKernelData::GetBWGroupNode(const char* key)
{
    uint8_t* node = FindRecord(key, TABLE_NODE_BASE);
    if (!node)
        return nullptr;
    CBaseData* nodes = GetTable(TABLE_NODE_BASE);
    if (RecordField(nodes, "NodeTypeMask").Mask(node) & NODE_TYPE_BANDWIDTH_GROUP)
        return NodeByUniqueId(int32_t(RecordField(nodes, "ParentUniqueID").Int(node)));
    return NodeByUniqueId(int32_t(RecordField(nodes, "BWGroup").Int(node)));
}

uint8_t* CKernelData::GetZoneNode(const uint8_t* node)
{
    CBaseData* nodes = GetTable(TABLE_NODE_BASE);
    if (!nodes || !node)
        return nullptr;
    RecordField type(nodes, "NodeTypeMask");
    std::unordered_set<const uint8_t*> seen{node};
    for (uint8_t* p = GetParentNode(node); p; p = GetParentNode(p)) {
        if (type.Mask(p) == NODE_TYPE_ZONE)
            return p;
        // Server data whose parents lead back to a node already passed has no zone above.
        if (!seen.insert(p).second) {
            dbg_Message(DBG_DBIN, 2, "GetZoneNode: the parents of node %s form a cycle\n",
                        RecordField(nodes, "Number").Text(node).c_str());
            return nullptr;
        }
    }
    return nullptr;
}

std::string CKernelData::GetGatekeeperNumber()
{
    CBaseData* nodes = GetTable(TABLE_NODE_BASE);
    if (!nodes)
        return {};
    RecordField type(nodes, "NodeTypeMask"), number(nodes, "Number");
    for (uint32_t r = nodes->GetRowCount(); r-- > 0;)
        if (type.Mask(nodes->GetRow(r)) == NODE_TYPE_GATEKEEPER)
            return number.Text(nodes->GetRow(r));
    return {};
}

std::string CKernelData::GetPresidioURL()
{
    const uint8_t* system = GetSystemRecord();
    return system ? RecordField(GetTable(TABLE_SYSTEM), "PresidioURL").Text(system) : std::string();
}
