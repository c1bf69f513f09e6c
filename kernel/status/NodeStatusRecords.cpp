// The endpoint record sets of a node's status: merging status reports, finding
// records and tracing what changed. Rows are read through the schema that came with
// them; a set whose layout changed between reports replaces the one held.
#include "kernel/status/NodeStatus.h"
#include "platform/ByteIO.h"

#include "infra/Trace.h"
#include "kernel/tables/DataSet.h"
#include "kernel/status/EndpointRecordSets.h"
#include "kernel/status/StatusNetMsg.h"

#include <algorithm>

namespace {
constexpr unsigned kLevel = 7;
// Field bits per set in the change mask (fields 0 to 46).
constexpr int kMaskedFields = int(CStatusChangeMask::kGroupBits) - 1;

bool Tracing() { return dbg_GetModuleLevel(DBG_MONITORING) >= int(kLevel); }

// True when rows of one table can be stored in the other and matched by key. The counts are
// compared first, so the loops below index both tables within bounds.
bool SameSchema(const CBaseData& a, const CBaseData& b)
{
    if (a.GetFieldCount() != b.GetFieldCount() || a.GetKeyCount() != b.GetKeyCount() || !a.HasSameLayout(b))
        return false;
    for (int f = 0; f < a.GetFieldCount(); ++f) {
        const FIELD_INFO& x = a.GetFields()[size_t(f)];
        const FIELD_INFO& y = b.GetFields()[size_t(f)];
        if (x.name != y.name || x.size != y.size || x.type != y.type)
            return false;
    }
    // Equal fields are not enough: with other key fields, a reported key would be compared with
    // the wrong columns.
    for (int k = 0; k < a.GetKeyCount(); ++k)
        if (a.GetKeyFieldIndex(k) != b.GetKeyFieldIndex(k))
            return false;
    return true;
}

const char* KeyNameOfSet(int16_t set)
{
    switch (set) {
    case ENDPOINT_SET_CONVERSATIONS:
        return kConvIdField;
    case ENDPOINT_SET_BRI:
        return kBriIdField;
    case ENDPOINT_SET_LINES:
        return kLineIdField;
    default:
        return nullptr;
    }
}
} // namespace

void CNodeStatus::OnEndpointStatusReport(const CStatusNetMsg& m)
{
    m_updateFlags = kEndpointReport;
    if (!m_changeMask)
        m_changeMask = std::make_unique<CStatusChangeMask>();
    // A message without a mask empties the held one, so bits from an earlier report do not steer
    // this merge.
    if (const CBitArray* bits = m.GetChangeMask())
        m_changeMask->CopyFrom(*bits);
    else
        m_changeMask->GetBits()->Free();

    static const CDataSet kNoSets;
    const CDataSet& reported = m.GetDataSet() ? *m.GetDataSet() : kNoSets;
    if (!m_lastRecordSets)
        m_lastRecordSets = std::make_unique<CDataSet>();
    *m_lastRecordSets = reported;

    dbg_Message(DBG_MONITORING, kLevel, "%s\n", "=======================================");
    dbg_Message(DBG_MONITORING, kLevel, "Node %s: ENDPOINT_STATUS_REPORT_MSG\n", m.GetNodeKey().c_str());

    // The first report is taken whole, whatever its mask says, to give later merges a base.
    if (!m_recordSets) {
        m_recordSets = std::make_unique<CDataSet>(reported);
        dbg_Message(DBG_MONITORING, kLevel, "First ISDN status message - alloc & copy binder\n");
        return;
    }
    // The walk moves a cursor, so it runs over the copy and not over the const message. A set that
    // the report carries but the mask does not mark is left unmerged.
    for (bool more = m_lastRecordSets->MoveFirstTable(); more; more = m_lastRecordSets->MoveNextTable()) {
        const CBaseData* t = m_lastRecordSets->GetCurrentTable();
        if (t && m_changeMask->IsRecordChanged(t->GetTypeId()))
            MergeRecordSet(*t);
    }
}

// Reported rows update the held row with the same key or are added. A held row that the report
// leaves out stays, so a report with the same layout removes no single record.
void CNodeStatus::MergeRecordSet(const CBaseData& t)
{
    CBaseData* held = m_recordSets->GetTable(t.GetTypeId());
    if (held && !SameSchema(*held, t)) {
        // Rows of another layout cannot be matched by key: the new set replaces the old.
        dbg_Message(DBG_MONITORING, 2, "Set %s changed its layout; its records are replaced\n", t.GetName());
        m_recordSets->RemoveTable(held);
        held = nullptr;
    }
    if (!held) {
        if (m_recordSets->AddTableCopy(t))
            dbg_Message(DBG_MONITORING, kLevel, "Adding %s set with %u records:\n", t.GetName(), t.GetRowCount());
        return;
    }
    for (uint32_t j = 0; j < t.GetRowCount(); ++j) {
        const uint8_t* row = t.GetRow(j);
        const int64_t found = held->FindRowIndexByKey(t.GetKeyRow(j));
        if (found < 0) {
            // A row that cannot be added is skipped and the rest of the set is still merged. An
            // added row is the last one, hence GetRowCount() - 1 below.
            if (!held->AddRow(row, nullptr))
                continue;
            dbg_Message(DBG_MONITORING, kLevel, "New %s record:\n", t.GetName());
            DumpChanges(*held, held->GetRowCount() - 1, *m_changeMask);
            continue;
        }
        // SetRow takes no row number and writes to the current row, so the match must be made
        // current first. An equal row is neither written nor traced.
        held->Move(uint32_t(found));
        if (held->IsRowEqual(uint32_t(found), row))
            continue;
        held->SetRow(row);
        dbg_Message(DBG_MONITORING, kLevel, "Updated %s record\n", t.GetName());
        DumpChanges(*held, uint32_t(found), *m_changeMask);
    }
}

uint8_t* CNodeStatus::FindEndpointRecord(int16_t set, const char* keyName, int32_t id)
{
    if (!m_recordSets)
        return nullptr;
    CBaseData* table = m_recordSets->GetTable(set);
    if (!table)
        return nullptr;
    // The search value below is exactly four bytes, so a key field of another width counts as not
    // found.
    const int key = table->GetKeyIndex(keyName);
    if (key < 0 || table->GetFieldSizeByIndex(table->GetKeyFieldIndex(key)) != sizeof(int32_t))
        return nullptr;
    // The key is compared as bytes, so the id is laid out little-endian: 258 becomes 02 01 00 00.
    uint8_t value[4];
    StoreIntLE(value, sizeof value, uint32_t(id));
    const int64_t index = table->FindRowIndexByKeyValue(key, value, sizeof value);
    if (index < 0)
        return nullptr;
    table->Move(uint32_t(index));
    // The pointer leads into the held table. Do not keep it past the next message, which may
    // replace or drop that table.
    return table->GetRow(uint32_t(index));
}

uint8_t* CNodeStatus::FindConversationRecord(int32_t id)
{
    return FindEndpointRecord(ENDPOINT_SET_CONVERSATIONS, kConvIdField, id);
}

uint8_t* CNodeStatus::FindBRIRecord(int32_t id) { return FindEndpointRecord(ENDPOINT_SET_BRI, kBriIdField, id); }

uint8_t* CNodeStatus::FindLineRecord(int32_t id) { return FindEndpointRecord(ENDPOINT_SET_LINES, kLineIdField, id); }

bool CNodeStatus::GetBRIState(int32_t id, int32_t& state)
{
    // Success means that m_recordSets and its BRI table exist, and it makes the found row current,
    // which GetCurrentIndex below relies on. On failure state is left as it was.
    if (!FindBRIRecord(id))
        return false;
    const CBaseData* table = m_recordSets->GetTable(ENDPOINT_SET_BRI);
    int64_t value = 0;
    // The state is the field after the key, whatever width the sender gave it.
    if (!ReadRecordNumber(*table, table->GetCurrentIndex(), 1, value))
        return false;
    state = int32_t(value);
    return true;
}

void CNodeStatus::DumpChanges(const CBaseData& table, uint32_t row, const CStatusChangeMask& mask) const
{
    const int16_t set = table.GetTypeId();
    const char* keyName = KeyNameOfSet(set);
    if (!keyName || !Tracing() || row >= table.GetRowCount())
        return;
    int64_t key = 0;
    ReadRecordNumber(table, row, table.GetFieldIndex(keyName), key);
    dbg_Message(DBG_MONITORING, kLevel, "Changes for record with key %lld:\n", static_cast<long long>(key));
    // A mask group has 47 field bits. Field 47 of set r would read bit 48*r + 48, which is the
    // record bit of set r + 1.
    const int fields = std::min(table.GetFieldCount(), kMaskedFields);
    for (int f = 0; f < fields; ++f) {
        if (!mask.IsFieldChanged(set, f))
            continue;
        const char* name = GetEndpointFieldTraceName(table, f);
        int64_t number = 0;
        std::string text;
        // Each field is tried as a number first and then as text; one that reads as neither is
        // left out.
        if (ReadRecordNumber(table, row, f, number))
            dbg_Message(DBG_MONITORING, kLevel, "\t%s=%lld\n", name, static_cast<long long>(number));
        else if (ReadRecordText(table, row, f, text))
            dbg_Message(DBG_MONITORING, kLevel, "\t%s=%s\n", name, text.c_str());
    }
}
