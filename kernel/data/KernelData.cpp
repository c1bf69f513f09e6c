// CKernelData: the object, its cache, its frames and its server entry in the
// configuration document.
#include "kernel/data/KernelData.h"

#include "infra/Trace.h"
#include "kernel/KernelPrompt.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringIds.h"

#include <algorithm>
#include <cstring>

const CRuntimeClass CKernelData::kClass = {"CKernelData", CKernelData::kSchema | CRuntimeClass::kVersionableSchema,
                                           [] { return std::unique_ptr<CObject>(new CKernelData); }};

std::span<const CRuntimeClass* const> CKernelData::ArchiveClasses()
{
    // The layouts' classes are the grid views' (views/grid); the document adds them.
    static const CRuntimeClass* const classes[] = {&CKernelData::kClass, &CConnectionArchive::kClass};
    return classes;
}

// The constructor and destructor are in KernelDataSession.cpp, with the receiver of the link.

void CKernelData::ForgetPasswordUnlessSaved()
{
    if (!m_savePassword) {
        m_password.clear();
        m_passwordUnsent = false;
    }
}

// ---------------------------------------------------------------- document form

bool CKernelData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The archive knows objects by their address: a connection object that went with
        // the call could share its address with the next entry's, which would then be
        // written as a reference to this one. Each entry keeps its own.
        m_archivedConnection = std::make_unique<CConnectionArchive>(GetConnectionSettings());
        if (!ar.WriteObject(m_archivedConnection.get()))
            return false;
        ar.WriteString(m_userName);
        ar.WriteCount(uint32_t(m_gridLayouts.size()));
        for (const auto& [name, layout] : m_gridLayouts) {
            ar.WriteString(name);
            if (!ar.WriteObject(layout.get()))
                return false;
        }
        ar.WriteDWord(m_autoConnect);
        // A password the user did not ask to keep never reaches the file.
        ar.WriteString(m_savePassword ? m_password : std::string());
        return ar.ok();
    }

    int32_t schema = ar.GetObjectSchema();
    if (schema > kSchema) {
        KernelReport(IDS_BAD_FILE_VERSION);
        return ar.Fail(ArchiveError::UserAbort);
    }
    std::unique_ptr<CObject> connection;
    if (!ar.ReadOwnedObject(&CConnectionArchive::kClass, connection))
        return false;
    if (connection) {
        // The entry's connection object, made as the document reads it; the link starts later.
        if (!m_connection)
            SetConnection(std::make_unique<CAdminKernelConnection>());
        SetConnectionSettings(static_cast<CConnectionArchive*>(connection.get())->settings);
    }
    if (!ar.ReadString(m_userName))
        return false;
    if (schema < 258) {
        std::string obsolete;
        if (!ar.ReadString(obsolete))
            return false;
    }
    uint32_t count;
    if (!ar.ReadCount(count))
        return false;
    // Each entry takes at least a name length and an object tag.
    if (count > (ar.GetSize() - ar.GetPosition()) / 3)
        return ar.Fail(ArchiveError::BadLength);
    m_gridLayouts.clear();
    for (uint32_t i = 0; i < count; ++i) {
        std::string name;
        std::unique_ptr<CGridLayout> layout;
        if (!ar.ReadString(name) || !CGridLayout::Read(ar, layout))
            return false;
        if (layout)
            m_gridLayouts[name] = std::move(layout);
        else
            m_gridLayouts.erase(name);
    }
    if (!ar.ReadDWord(m_autoConnect))
        return false;
    m_password.clear();
    if (schema >= 257 && !ar.ReadString(m_password))
        return false;
    // A password that was saved stays saved.
    m_savePassword = !m_password.empty();
    return true;
}

// ---------------------------------------------------------------- cache

void CKernelData::ClearDatabase()
{
    m_cache.reset();
    m_index.Clear();
    m_sessionLoad = false;
    ClearNodeStatus();
}

void CKernelData::InitDatabase()
{
    if (m_cache)
        ClearDatabase();
    m_cache = std::make_unique<CDataSet>();
}

void CKernelData::ClearNodeStatus()
{
    m_lastStatus = nullptr;
    m_nodeStatus.clear();
    m_nodeStatus.rehash(0);
    m_statusHashAllocated = false;
    m_callCount = m_multicastCount = m_isdnCallCount = 0;
    m_callBandwidth = m_multicastBandwidth = 0;
}

CBaseData* CKernelData::GetTable(int16_t id) const
{
    return m_cache ? m_cache->GetTable(id) : nullptr;
}

const uint8_t* CKernelData::GetSystemRecord() const
{
    CBaseData* t = GetTable(tables::System::kId);
    return t ? t->GetRow(0) : nullptr;
}

const uint8_t* CKernelData::GetHardwareInfoRecord() const
{
    CBaseData* t = GetTable(tables::HardwareInfo::kId);
    return t ? t->GetRow(0) : nullptr;
}

const uint8_t* CKernelData::GetRoutingLocation(int32_t locationId) const
{
    CBaseData* t = GetTable(tables::RoutingLocations::kId);
    const RecordField id(t, tables::RoutingLocations::RoutingLocationUniqueID);
    if (!id.ok())
        return nullptr;
    for (uint32_t r = 0; r < t->GetRowCount(); ++r)
        if (id.Get(t->GetRow(r)) == locationId)
            return t->GetRow(r);
    return nullptr;
}

uint8_t CKernelData::GetAdminLevel()
{
    CBaseData* admins = GetTable(tables::Admin::kId);
    if (!admins)
        return 0;
    uint8_t* row = FindRecord(m_adminKey.c_str(), tables::Admin::kId);
    return uint8_t(RecordField(admins, tables::Admin::AdminLevel).Get(row));
}

bool CKernelData::GetLoginAdminRecord(const uint8_t** record)
{
    if (record)
        *record = nullptr;
    // The session's load holds the user's own record; the cache took its tables over.
    CBaseData* admins = m_sessionLoad ? GetTable(tables::Admin::kId) : m_received.GetTable(tables::Admin::kId);
    KeyField name(admins, tables::Admin::AdminName);
    if (!name.ok())
        return false;
    for (uint32_t r = 0; r < admins->GetRowCount(); ++r) {
        if (name.Get(admins->GetKeyRow(r)) == m_adminKey) {
            if (record)
                *record = admins->GetRow(r);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- frames

void CKernelData::AddFrame(CKernelFrame* frame)
{
    if (frame && std::find(m_frames.begin(), m_frames.end(), frame) == m_frames.end())
        m_frames.push_back(frame);
}

void CKernelData::RemoveFrame(CKernelFrame* frame)
{
    auto it = std::find(m_frames.begin(), m_frames.end(), frame);
    if (it != m_frames.end())
        m_frames.erase(it);
}

int CKernelData::NotifyFrames(int hint, void* hintObject)
{
    int result = 0;
    // A copy: a frame may close itself (and leave the list) while it is told.
    std::vector<CKernelFrame*> frames = m_frames;
    for (CKernelFrame* f : frames)
        result = f->OnKernelUpdate(hint, hintObject);
    return result;
}
