// Merge of the database messages a server pushes into its cache, and the node-status
// map that follows renumbered and deleted nodes. Rows are found through the cache's
// key index, so a merge costs the rows it carries, not the size of the cache.
#include "kernel/data/KernelData.h"

#include "infra/EncryptedString.h"
#include "infra/MsgHeader.h"
#include "infra/Trace.h"
#include "kernel/data/LinkOpening.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/RecordFields.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The layout of a received table must be the cached one before rows move between them.
bool SameLayout(const CBaseData& cached, const CBaseData& received, const char* what)
{
    if (cached.HasSameLayout(received))
        return true;
    dbg_Message(DBG_DBIN, 1, "%s: table %d arrived with rows of %u bytes, the cache holds rows of %u bytes\n", what,
                int(received.GetTypeId()), received.GetRowLength(), cached.GetRowLength());
    return false;
}

// The status table's size: the first prime from 2 to 1223 not below the wanted size,
// or the wanted size itself beyond 1223.
uint32_t StatusTableSize(uint16_t want)
{
    for (uint32_t p = std::max<uint32_t>(want, 2); p <= 1223; ++p) {
        bool prime = true;
        for (uint32_t d = 2; d * d <= p && prime; ++d)
            prime = p % d != 0;
        if (prime)
            return p;
    }
    return want;
}

} // namespace

// ---------------------------------------------------------------- row operations

bool CKernelData::UpdateCachedRow(CBaseData& table, const uint8_t* row, const uint8_t* keyRow)
{
    int64_t at = m_index.FindByKey(table, keyRow);
    if (at < 0)
        return false;
    uint32_t r = uint32_t(at);
    // The old saved key, which the index needs after the row has changed: on the stack for
    // the keys tables have (a pushed change pays no allocation), on the heap beyond.
    const uint32_t keyLength = table.GetKeyRowLength();
    uint8_t onStack[512];
    std::vector<uint8_t> onHeap;
    uint8_t* oldKey = onStack;
    if (keyLength > sizeof onStack) {
        onHeap.resize(keyLength);
        oldKey = onHeap.data();
    }
    if (keyLength > 0)
        std::memcpy(oldKey, table.GetKeyRow(r), keyLength);
    int32_t oldId = 0;
    m_index.ReadId(table, table.GetRow(r), oldId);
    table.Move(r);
    table.SetRow(row);
    table.SaveKeys(true);
    m_index.RowReplaced(table, r, keyLength > 0 ? oldKey : nullptr, oldId);
    return true;
}

void CKernelData::AppendCachedRow(CBaseData& table, const uint8_t* row)
{
    table.AddRow(row, nullptr);
    m_index.RowAppended(table, table.GetRowCount() - 1);
}

bool CKernelData::DeleteCachedRow(CBaseData& table, const uint8_t* keyRow)
{
    int64_t at = m_index.FindByKey(table, keyRow);
    if (at < 0)
        return false;
    m_index.RowDeleting(table, uint32_t(at));
    return table.DeleteRow(uint32_t(at));
}

// ---------------------------------------------------------------- messages

bool CKernelData::OnDatabaseMessage(const CReceivedMsg& message)
{
    if (!m_cache || message.Header().MoreInfo != DB_MSG_HEADER::kMoreInfoTables)
        return false;
    // The link's thread parsed it as it came; a message from elsewhere is parsed here.
    if (CLinkOpening::Parsed* parsed = message.GetTag<CLinkOpening::Parsed>()) {
        if (!parsed->IsParsed())
            return false;
        if (std::optional<CDataSet> set = parsed->Take())
            return MergeSet(std::move(*set), message.Header().lRemoteUniqueID);
    }
    CDataSet set;
    if (!set.ParseMessage(message.Data(), message.Size()))
        return false;
    return MergeSet(std::move(set), message.Header().lRemoteUniqueID);
}

bool CKernelData::MergeSet(CDataSet set, int32_t remoteUniqueId)
{
    if (!m_cache)
        return false;
    m_received = std::move(set);
    m_sessionLoad = false;
    dbg_Message(DBG_DBIN, 8, "========Start CAdminDoc::OnKernelDatabaseMsg DB content========\n");
    m_received.Dump(DBG_DBIN, 8);
    dbg_Message(DBG_DBIN, 8, "========End CAdminDoc::OnKernelDatabaseMsg DB content========\n");
    if (m_cache->GetRelations().empty())
        m_cache->CopyRelations(m_received);
    if (m_owner && m_owner->OnDatabaseParsed(*this))
        return false;
    const std::vector<int16_t> tables = m_received.TableIds();
    const int16_t action = m_received.GetAction();
    Notify(KernelHint::kDbReceived, tables);
    // A receiver of the hint may have dropped the server's data.
    if (!m_cache)
        return false;

    bool merged = true;
    switch (action) {
    case DB_ADDNEW:
        if (m_initialLoadPending) {
            // Before the session's own load, other add-new pushes would merge into a
            // cache that the load is about to fill.
            if (remoteUniqueId != m_sessionId) {
                dbg_Message(DBG_DBIN, 3, "Add-new message of another session (%d) before the initial load dropped\n",
                            int(remoteUniqueId));
                merged = false;
                break;
            }
            m_initialLoadPending = false;
            m_sessionLoad = true;
            m_noAnswer = false;
        }
        ApplyAddNew();
        break;
    case DB_UPDATE: ApplyUpdate(); break;
    case DB_DELETE: ApplyDelete(); break;
    case DB_DESTROY: ApplyDestroy(); break;
    case DB_REFRESH: ApplyRefresh(); break;
    default: merged = false; break;
    }
    if (action == DB_ADDNEW)
        Notify(KernelHint::kDataChanged, tables);
    if (m_connection && m_connection->IsConnected())
        Notify(KernelHint::kDbApplied, tables);
    return merged;
}

// ---------------------------------------------------------------- merges

// Every merge walks the received tables, each with the cached table of its type (null when
// none is held).
void CKernelData::ForEachReceivedTable(const std::function<void(CBaseData* received, CBaseData* cached)>& fn)
{
    for (m_received.MoveFirstTable(); !m_received.IsEndOfTables(); m_received.MoveNextTable()) {
        CBaseData* t = m_received.GetCurrentTable();
        fn(t, m_cache->GetTable(t->GetTypeId()));
    }
}

void CKernelData::ApplyAddNew()
{
    if (!m_cache)
        return;
    std::vector<CBaseData*> received;
    for (m_received.MoveFirstTable(); !m_received.IsEndOfTables(); m_received.MoveNextTable())
        received.push_back(m_received.GetCurrentTable());
    for (CBaseData* t : received) {
        if (CBaseData* cached = m_cache->GetTable(t->GetTypeId())) {
            if (SameLayout(*cached, *t, "ApplyAddNew")) {
                // A table without keys matches no row: its rows are kept and the new ones appended.
                bool keyed = t->GetKeyRowLength() > 0;
                for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                    if (!keyed || !UpdateCachedRow(*cached, t->GetRow(r), t->GetKeyRow(r)))
                        AppendCachedRow(*cached, t->GetRow(r));
            }
        } else {
            // The cache takes the table over, rows where the message put them, and its
            // lookups are ready before the first one is asked for.
            t = m_cache->AddTable(m_received.TakeTable(t));
            if (!t)
                continue;
            m_index.Prepare(*t);
        }
        if (t->GetTypeId() == tables::NodeBase::kId) {
            RecordField description(t, tables::NodeBase::Description);
            RecordField type(t, tables::NodeBase::NodeTypeMask);
            RecordField number(t, tables::NodeBase::Number);
            for (uint32_t r = t->GetRowCount(); r-- > 0;) {
                const uint8_t* row = t->GetRow(r);
                if (uint64_t(type.Get(row)) == NODE_TYPE_ADMINISTRATOR &&
                    TextEqualsNoCase(description.Get(row), m_userName)) {
                    m_adminKey = number.Get(row);
                    break;
                }
            }
            InitNodeStatusMap(*t);
        }
        if (t->GetTypeId() == tables::System::kId && t->GetRowCount() > 0)
            m_serverName = RecordField(t, tables::System::SysName).Get(t->GetRow(0));
    }
}

void CKernelData::ApplyUpdate()
{
    if (!m_cache)
        return;
    auto updateRows = [this](CBaseData& cached, CBaseData& t, int failModule) {
        const bool relations = !m_cache->GetRelations().empty();
        m_index.Expect(cached, t);
        // Each row's slot, then its cached rows, are fetched some rows ahead, so that the
        // misses of rows lying far apart overlap.
        constexpr uint32_t kAhead = 8;
        const uint32_t count = t.GetRowCount();
        for (uint32_t r = 0; r < count; ++r) {
            if (r + 2 * kAhead < count)
                m_index.Prefetch(cached, t.GetKeyRow(r + 2 * kAhead), false);
            if (r + kAhead < count)
                m_index.Prefetch(cached, t.GetKeyRow(r + kAhead), true);
            const uint8_t* row = t.GetRow(r);
            const uint8_t* key = t.GetKeyRow(r);
            if (!UpdateCachedRow(cached, row, key)) {
                dbg_Message(failModule, 2, "Update of table record failed: %d\n", int(t.GetTypeId()));
                continue;
            }
            if (!relations)
                continue;
            // A cascade rewrites fields (and saved keys) of related rows in place; the
            // index follows each row it rewrites.
            m_cache->CascadeKeyChange(t.GetTypeId(), row, t.GetRowLength(), key, t.GetKeyRowLength(),
                                      [this](CBaseData& table, uint32_t at, const uint8_t* oldKey, const uint8_t* oldRow) {
                                          int32_t oldId = 0;
                                          m_index.ReadId(table, oldRow, oldId);
                                          m_index.RowReplaced(table, at, oldKey, oldId);
                                      });
        }
    };

    ForEachReceivedTable([&](CBaseData* t, CBaseData* cached) {
        if (t->GetTypeId() == tables::NodeBase::kId)
            return;
        if (!cached) {
            dbg_Message(DBG_DBIN, 2, "Update message received and table does not exist: %d\n", int(t->GetTypeId()));
            return;
        }
        if (!SameLayout(*cached, *t, "ApplyUpdate"))
            return;
        updateRows(*cached, *t, DBG_DBOUT);
        if (t->GetTypeId() == tables::Admin::kId && !m_adminKey.empty()) {
            RecordField password(t, tables::Admin::AdminPassword);
            KeyField name(t, tables::Admin::AdminName);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r) {
                if (name.Get(t->GetKeyRow(r)) != m_adminKey)
                    continue;
                // The own password changed: the next login asks for it.
                if (!CompareEncryptedStrings(m_password.c_str(), password.Get(t->GetRow(r)).c_str()))
                    m_password.clear();
            }
        }
    });

    CBaseData* nodes = m_received.GetTable(tables::NodeBase::kId);
    CBaseData* cachedNodes = m_cache->GetTable(tables::NodeBase::kId);
    if (nodes && cachedNodes && SameLayout(*cachedNodes, *nodes, "ApplyUpdate")) {
        updateRows(*cachedNodes, *nodes, DBG_DBIN);
        RecordField id(nodes, tables::NodeBase::UniqueID);
        RecordField description(nodes, tables::NodeBase::Description);
        RecordField number(nodes, tables::NodeBase::Number);
        KeyField savedNumber(nodes, tables::NodeBase::Number);
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
            const uint8_t* row = nodes->GetRow(r);
            if (id.ok() && id.Get(row) == m_sessionId && description.Get(row) != m_userName) {
                m_userName = description.Get(row);
                if (m_owner)
                    m_owner->SetModifiedFlag();
                Notify(KernelHint::kDataChanged);
            }
            std::string now = number.Get(row);
            std::string before = savedNumber.Get(nodes->GetKeyRow(r));
            if (now != before)
                NodeRenumbered(before, now);
        }
    }

    if (CBaseData* system = m_received.GetTable(tables::System::kId); system && system->GetRowCount() > 0) {
        std::string name = RecordField(system, tables::System::SysName).Get(system->GetRow(0));
        if (name != m_serverName) {
            m_serverName = name;
            Notify(KernelHint::kDataChanged);
        }
    }
}

void CKernelData::ApplyDelete()
{
    if (!m_cache)
        return;
    ForEachReceivedTable([this](CBaseData* t, CBaseData* cached) {
        if (!cached) {
            dbg_Message(DBG_DBIN, 2, "Delete message received and table does not exist: %d\n", int(t->GetTypeId()));
            return;
        }
        if (!SameLayout(*cached, *t, "ApplyDelete"))
            return;
        RecordField number(t, tables::NodeBase::Number);
        for (uint32_t r = 0; r < t->GetRowCount(); ++r) {
            const uint8_t* key = t->GetKeyRow(r);
            if (DeleteCachedRow(*cached, key))
                m_cache->CascadeKeyDelete(t->GetTypeId(), key, t->GetKeyRowLength());
            else
                dbg_Message(DBG_DBIN, 2, "Delete of table record failed: %d\n", int(t->GetTypeId()));
            if (t->GetTypeId() == tables::NodeBase::kId)
                NodeDeleted(number.Get(t->GetRow(r)));
        }
    });
}

void CKernelData::ApplyDestroy()
{
    if (!m_cache)
        return;
    ForEachReceivedTable([this](CBaseData* t, CBaseData* cached) {
        if (cached) {
            m_index.Forget(cached);
            m_cache->DeleteTable(t->GetTypeId());
        }
    });
}

void CKernelData::ApplyRefresh()
{
    if (!m_cache)
        return;
    ForEachReceivedTable([this](CBaseData* t, CBaseData* cached) {
        if (cached) {
            // Every row of the received table, keyed or not.
            cached->CopyFrom(*t, -1);
            m_index.Invalidate(cached);
        }
    });
}

// ---------------------------------------------------------------- node status

void CKernelData::InitNodeStatusMap(const CBaseData& nodes)
{
    if (!m_nodeStatus.empty())
        return;
    RecordField type(&nodes, tables::NodeBase::NodeTypeMask);
    RecordField description(&nodes, tables::NodeBase::Description);
    uint32_t count = 0;
    for (uint32_t r = 0; r < nodes.GetRowCount(); ++r) {
        const uint8_t* row = nodes.GetRow(r);
        if ((uint64_t(type.Get(row)) & NODE_TYPES_WITH_STATUS) && !description.TextIs(row, "Template"))
            ++count;
    }
    // A 16-bit size, as the table always had; beyond the last prime the size itself.
    uint16_t want = uint16_t(uint32_t(count * 1.2));
    uint32_t size = StatusTableSize(want);
    m_statusHashSize = size;
    m_statusHashAllocated = true;
    m_nodeStatus.rehash(size);
}

uint32_t CKernelData::GetNodeStatusHashSize() const
{
    return m_statusHashAllocated ? m_statusHashSize : 0;
}

CNodeStatus* CKernelData::GetNodeStatus(const std::string& number) const
{
    auto it = m_nodeStatus.find(number);
    return it == m_nodeStatus.end() ? nullptr : it->second.get();
}

void CKernelData::SetNodeStatusEntry(const std::string& number, std::shared_ptr<CNodeStatus> status)
{
    m_statusHashAllocated = true;
    m_lastStatus = nullptr;
    m_nodeStatus[number] = std::move(status);
}

void CKernelData::NodeRenumbered(const std::string& oldNumber, const std::string& newNumber)
{
    auto it = m_nodeStatus.find(oldNumber);
    if (it == m_nodeStatus.end())
        return;
    std::shared_ptr<CNodeStatus> status = std::move(it->second);
    m_lastStatus = nullptr;
    m_nodeStatus.erase(it);
    m_nodeStatus[newNumber] = std::move(status);
}

void CKernelData::NodeDeleted(const std::string& number)
{
    m_lastStatus = nullptr;
    if (m_nodeStatus.erase(number) && m_nodeStatus.empty())
        m_statusHashAllocated = false;
}
