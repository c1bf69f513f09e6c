// The configuration document (.crv) in the object archive: the document's version
// object, the servers, the grid layouts and, from version 257 on, the current view
// filter. A load takes effect only when the whole file was read.
#include "document/AdminDoc.h"

#include "document/archive/GridParam.h"
#include "document/archive/NSVParam.h"
#include "document/archive/TraceLogFilter.h"
#include "infra/Trace.h"
#include "platform/Archive.h"
#include "platform/ArchiveFile.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"

namespace {

} // namespace

// The version of a configuration document: an object of no fields whose schema is the
// version. Documents of versions 256 and 257 are read.
class CAdminDocVersion : public CObject {
public:
    static const CRuntimeClass kClass;
    static constexpr uint16_t kSchema = 257;
    static constexpr uint16_t kOldest = 256;

    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    bool Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            return true;
        schema = ar.GetObjectSchema();
        if (schema < kOldest || schema > kSchema) {
            AfxMessageBox(LoadResString(IDS_INVALID_FILE_VERSION), MB_OK);
            return ar.Fail(ArchiveError::UserAbort);
        }
        return true;
    }

    int32_t schema = kSchema;
};

const CRuntimeClass CAdminDocVersion::kClass = {
    "CAdminDocVersion", CAdminDocVersion::kSchema | CRuntimeClass::kVersionableSchema,
    [] { return std::unique_ptr<CObject>(new CAdminDocVersion); }};

namespace {

std::span<const CRuntimeClass* const> DocumentClasses()
{
    static const std::vector<const CRuntimeClass*> classes = [] {
        std::vector<const CRuntimeClass*> all{&CAdminDocVersion::kClass};
        for (const CRuntimeClass* c : CKernelData::ArchiveClasses())
            all.push_back(c);
        for (const CRuntimeClass* c : GridLayoutArchiveClasses())
            all.push_back(c);
        for (const CRuntimeClass* c : TraceLogArchiveClasses())
            all.push_back(c);
        for (const CRuntimeClass* c : NodeStatusArchiveClasses())
            all.push_back(c);
        return all;
    }();
    return classes;
}

// One object of a class, or (layouts) of any class of that kind.
template <class T> bool ReadOne(CArchive& ar, std::unique_ptr<T>& out)
{
    std::unique_ptr<CObject> object;
    if (!ar.ReadOwnedObject(&T::kClass, object))
        return false;
    out.reset(static_cast<T*>(object.release()));
    return true;
}

bool ReadOne(CArchive& ar, std::unique_ptr<CGridLayout>& out)
{
    return CGridLayout::Read(ar, out);
}

// An array of objects of one class: its count, then each object. Null entries hold
// nothing and are left out.
template <class T> bool ReadArray(CArchive& ar, std::vector<std::unique_ptr<T>>& out)
{
    uint32_t count;
    if (!ar.ReadCount(count))
        return false;
    // Each entry takes at least its tag.
    if (count > (ar.GetSize() - ar.GetPosition()) / 2)
        return ar.Fail(ArchiveError::BadLength);
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<T> object;
        if (!ReadOne(ar, object))
            return false;
        if (object)
            out.push_back(std::move(object));
    }
    return true;
}

template <class T> bool WriteArray(CArchive& ar, const std::vector<std::unique_ptr<T>>& objects)
{
    ar.WriteCount(uint32_t(objects.size()));
    for (const auto& object : objects)
        if (!ar.WriteObject(object.get()))
            return false;
    return ar.ok();
}

void ShowFileFailure(uint32_t id, const std::string& path, const std::string& reason)
{
    dbg_Message(DBG_MAIN, 1, "Configuration document %s: %s\n", path.c_str(), reason.c_str());
    AfxMessageBox(FormatResString(id, {path, reason}), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

bool CAdminDoc::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
        return Load(ar);
    CAdminDocVersion version;
    if (!ar.WriteObject(&version) || !WriteArray(ar, m_servers) || !WriteArray(ar, m_gridParams.Items()))
        return false;
    ar.WriteDWord(m_viewFilter);
    return ar.ok();
}

bool CAdminDoc::Load(CArchive& ar)
{
    std::unique_ptr<CObject> object;
    if (!ar.ReadOwnedObject(&CAdminDocVersion::kClass, object))
        return false;
    // A document starts with its version.
    if (!object)
        return ar.Fail(ArchiveError::WrongClass);
    const int32_t version = static_cast<CAdminDocVersion*>(object.get())->schema;
    std::vector<std::unique_ptr<CKernelData>> servers;
    std::vector<std::unique_ptr<CGridLayout>> layouts;
    uint32_t filter = m_viewFilter;
    if (!ReadArray(ar, servers) || !ReadArray(ar, layouts))
        return false;
    if (version > CAdminDocVersion::kOldest && !ar.ReadDWord(filter))
        return false;
    for (auto& server : servers)
        AddServer(std::move(server));
    for (auto& layout : layouts)
        m_gridParams.Add(std::move(layout));
    m_viewFilter = filter;
    return true;
}

bool CAdminDoc::OnOpenDocument(const std::string& path)
{
    DeleteContents();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!platform::ReadDocumentFile(path, bytes, &error)) {
        ShowFileFailure(IDS_OPEN_FAILED, path, error);
        return false;
    }
    CArchive ar(bytes.data(), bytes.size(), DocumentClasses());
    if (!Serialize(ar)) {
        // A refused version was told to the user by the object that refused it.
        if (ar.GetError() != ArchiveError::UserAbort)
            ShowFileFailure(IDS_OPEN_FAILED, path, ArchiveErrorText(ar.GetError()));
        DeleteContents();
        return false;
    }
    SetModifiedFlag(false);
    SetPathName(path);
    StartAutoConnectLinks();
    return true;
}

void CAdminDoc::StartAutoConnectLinks()
{
    // The links log in by themselves once they are up; one that cannot start leaves its
    // server in the document, not connected.
    for (size_t i = 0; i < m_servers.size(); ++i)
        if (m_servers[i]->GetAutoConnect())
            StartServerLink(*m_servers[i]);
}

bool CAdminDoc::OnSaveDocument(const std::string& path)
{
    CGridHint grid;
    UpdateAllViewsAndFrames(nullptr, DocHint::Saving(&grid));
    std::vector<uint8_t> bytes;
    CArchive ar(bytes);
    std::string error;
    if (!Serialize(ar))
        error = ArchiveErrorText(ar.GetError());
    else if (platform::WriteDocumentFile(path, bytes, &error)) {
        SetModifiedFlag(false);
        SetPathName(path);
        return true;
    }
    ShowFileFailure(IDS_SAVE_FAILED, path, error);
    return false;
}

void CAdminDoc::DeleteContents()
{
    // The sheet and the copied nodes point at the servers; they go first.
    DestroyPropertySheet();
    m_copiedNodes.reset();
    m_servers.clear();
    m_gridParams.Clear();
}

void CAdminDoc::OnCloseDocument()
{
    DestroyPropertySheet();
    DeleteContents();
}

bool CAdminDoc::SaveModified(const std::string& title, const std::function<bool()>& save)
{
    if (!m_modified)
        return true;
    switch (AfxMessageBox(FormatResString(IDS_ASK_TO_SAVE, {title}), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES: return save && save();
    case IDNO: return true;
    default: return false;
    }
}
