/*
 * Stores and loads a stream of values and objects with compact lengths and class and object tags,
 * after the manner of MFC's CArchive. The constructor decides the direction: a byte vector to
 * append to, or bytes to read. Classes and objects share one numbering in order of first
 * appearance, and a repeated one is stored as its index. Reader and writer must therefore take
 * indices in exactly the same order, or later references point at the wrong entry. Fail records an
 * error and returns false, which callers pass upwards.
 */
#include "platform/Archive.h"

#include <cstring>

const char* ArchiveErrorText(ArchiveError error)
{
    switch (error) {
    case ArchiveError::None: return "no error";
    case ArchiveError::EndOfFile: return "the file ends inside an item";
    case ArchiveError::BadLength: return "a text or count is longer than the file";
    case ArchiveError::BadIndex: return "an object or class reference is not valid";
    case ArchiveError::UnknownClass: return "the file holds an object of an unknown class";
    case ArchiveError::WrongClass: return "the file holds an object of an unexpected class";
    case ArchiveError::BadSchema: return "the file holds an object of an unknown version";
    case ArchiveError::TooManyObjects: return "the file holds too many objects";
    case ArchiveError::UserAbort: return "the file was refused";
    }
    // Reached for a value outside the cases above. With no default label, a compiler can warn when
    // a new enumerator lacks its text.
    return "unknown error";
}

// Only the address is kept, so the vector must outlive the archive.
CArchive::CArchive(std::vector<uint8_t>& out) : m_out(&out) {}

CArchive::CArchive(const uint8_t* data, size_t size, std::span<const CRuntimeClass* const> classes)
    : m_in(data, data ? size : 0), m_classes(classes.begin(), classes.end())
{
    m_loadMap.resize(1); // index 0: the null object
}

bool CArchive::Fail(ArchiveError error)
{
    // The first error stays: what follows is usually its consequence, such as the UserAbort that
    // ReadObject reports after a nested failure.
    if (m_error == ArchiveError::None)
        m_error = error;
    return false;
}

// ---------------------------------------------------------------- storing

void CArchive::WriteByte(uint8_t v)
{
    // When loading, m_out is null and this writer, like the others below, does nothing.
    if (m_out)
        ByteWriter(*m_out).U8(v);
}
void CArchive::WriteWord(uint16_t v)
{
    if (m_out)
        ByteWriter(*m_out).U16(v);
}
void CArchive::WriteLong(int32_t v)
{
    if (m_out)
        ByteWriter(*m_out).I32(v);
}
void CArchive::WriteDWord(uint32_t v)
{
    if (m_out)
        ByteWriter(*m_out).U32(v);
}
void CArchive::WriteFloat(float v)
{
    if (m_out)
        ByteWriter(*m_out).F32(v);
}
void CArchive::WriteDouble(double v)
{
    if (m_out)
        ByteWriter(*m_out).F64(v);
}

void CArchive::Write(const void* bytes, size_t size)
{
    if (!m_out || size == 0)
        return;
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    m_out->insert(m_out->end(), b, b + size);
}

void CArchive::WriteString(const std::string& text)
{
    size_t n = text.size();
    // A length of 5 is one byte; 300 is 0xFF and then a word; from 0xFFFE on it is 0xFF, the word
    // 0xFFFF and a double word. The length 0xFFFE itself takes the longest form, because
    // ReadString gives that word another meaning.
    if (n < 0xFF) {
        WriteByte(uint8_t(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(uint16_t(n));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(uint32_t(n));
    }
    Write(text.data(), n);
}

void CArchive::WriteCount(uint32_t count)
{
    // 0xFFFF announces the long form, so a count of exactly 65535 must take the long form too.
    if (count < 0xFFFF) {
        WriteWord(uint16_t(count));
    } else {
        WriteWord(0xFFFF);
        WriteDWord(count);
    }
}

void CArchive::WriteIndexTag(uint32_t index, bool isClass)
{
    // An index equal to kBigObjectTag cannot use the short form, since that word announces a
    // 32-bit index.
    if (index < kBigObjectTag) {
        WriteWord(uint16_t(isClass ? (kClassTag | index) : index));
    } else {
        WriteWord(kBigObjectTag);
        WriteDWord(isClass ? (kBigClassTag | index) : index);
    }
}

bool CArchive::TakeIndex()
{
    // Storing and loading both count here, so the same limit holds for either direction.
    if (m_mapCount >= kMaxMapCount)
        return Fail(ArchiveError::TooManyObjects);
    ++m_mapCount;
    return true;
}

void CArchive::WriteClass(const CRuntimeClass* cls)
{
    if (!m_out || !cls || !ok())
        return;
    auto it = m_storeMap.find(cls);
    if (it != m_storeMap.end()) {
        WriteIndexTag(it->second, true);
        return;
    }
    WriteWord(kNewClassTag);
    WriteWord(cls->StoredSchema());
    // The name is stored with its length and without a terminating zero.
    size_t n = std::strlen(cls->m_lpszClassName);
    WriteWord(uint16_t(n));
    Write(cls->m_lpszClassName, n);
    // The index is the count before TakeIndex raises it.
    uint32_t index = m_mapCount;
    if (TakeIndex())
        m_storeMap[cls] = index;
}

bool CArchive::WriteObject(const CObject* object)
{
    if (!m_out || !ok())
        return false;
    if (!object) {
        WriteWord(kNullTag);
        return true;
    }
    // Objects are recognised by address, so they must stay alive until storing ends: a new object
    // at a freed address would be written as a reference to the old one.
    auto it = m_storeMap.find(object);
    if (it != m_storeMap.end()) {
        WriteIndexTag(it->second, false);
        return true;
    }
    // The class takes its index before the object, as in ReadObject: the first class is entry 1
    // and its object 2. A second object of that class stores class index 1 and becomes 3.
    WriteClass(object->GetRuntimeClass());
    uint32_t index = m_mapCount;
    if (!TakeIndex())
        return false;
    // Entered before Serialize, so that an object reached again from its own contents is written
    // as an index and does not recurse without end.
    m_storeMap[object] = index;
    // Serialize works in both directions and so is not const; the cast lets a const object be
    // stored.
    return const_cast<CObject*>(object)->Serialize(*this) && ok();
}

// ---------------------------------------------------------------- loading

bool CArchive::ReadByte(uint8_t& v) { return CanRead() && ReadDone(m_in.U8(v)); }
bool CArchive::ReadWord(uint16_t& v) { return CanRead() && ReadDone(m_in.U16(v)); }
bool CArchive::ReadDWord(uint32_t& v) { return CanRead() && ReadDone(m_in.U32(v)); }
bool CArchive::ReadLong(int32_t& v) { return CanRead() && ReadDone(m_in.I32(v)); }
bool CArchive::ReadFloat(float& v) { return CanRead() && ReadDone(m_in.F32(v)); }
bool CArchive::ReadDouble(double& v) { return CanRead() && ReadDone(m_in.F64(v)); }
bool CArchive::Read(void* bytes, size_t size) { return CanRead() && ReadDone(m_in.Read(bytes, size)); }

bool CArchive::ReadBool(bool& v)
{
    // A bool takes a full 32-bit value in the stream, and any nonzero one reads as true.
    int32_t n;
    if (!ReadLong(n))
        return false;
    v = n != 0;
    return true;
}

bool CArchive::ReadString(std::string& text)
{
    uint8_t b;
    if (!ReadByte(b))
        return false;
    uint32_t n = b;
    if (b == 0xFF) {
        uint16_t w;
        if (!ReadWord(w))
            return false;
        n = w;
        // 0xFFFE announces a wide-character text, which this program never writes.
        if (w == 0xFFFE)
            return Fail(ArchiveError::BadLength);
        if (w == 0xFFFF && !ReadDWord(n))
            return false;
    }
    // Checked before the text is allocated, so a wrong length fails here without reserving memory
    // for it.
    if (n > m_in.remaining())
        return Fail(ArchiveError::BadLength);
    text.assign(reinterpret_cast<const char*>(m_in.current()), n);
    return m_in.Skip(n);
}

bool CArchive::ReadCount(uint32_t& count)
{
    uint16_t w;
    if (!ReadWord(w))
        return false;
    count = w;
    // The word 0xFFFF is not a count itself: the real one follows as a double word.
    return w != 0xFFFF || ReadDWord(count);
}

bool CArchive::ReadTag(bool& isClass, bool& isNewClass, uint32_t& index)
{
    uint16_t tag;
    if (!ReadWord(tag))
        return false;
    isNewClass = tag == kNewClassTag;
    isClass = isNewClass;
    index = 0;
    if (isNewClass)
        return true;
    uint32_t full;
    if (tag == kBigObjectTag) {
        if (!ReadDWord(full))
            return false;
    } else {
        // Widens the short form to the long one: the class mark moves up 16 bits and the index
        // stays, so both forms are taken apart the same way below.
        full = (uint32_t(tag & kClassTag) << 16) | (tag & ~kClassTag);
    }
    isClass = (full & kBigClassTag) != 0;
    index = full & ~kBigClassTag;
    return true;
}

const CRuntimeClass* CArchive::FindClass(const std::string& name) const
{
    for (const CRuntimeClass* c : m_classes)
        if (c && name == c->m_lpszClassName)
            return c;
    return nullptr;
}

// A new class entry, after its tag; the schema and name follow.
static bool ReadNewClass(CArchive& ar, uint16_t& schema, std::string& name)
{
    uint16_t n;
    if (!ar.ReadWord(schema) || !ar.ReadWord(n))
        return false;
    // The name must fit in what is left of the file before the string is sized for it.
    if (n > ar.GetSize() - ar.GetPosition())
        return ar.Fail(ArchiveError::BadLength);
    name.resize(n);
    return ar.Read(name.data(), n);
}

const CRuntimeClass* CArchive::ReadClass(uint16_t* schema)
{
    bool isClass, isNew;
    uint32_t index;
    if (!ReadTag(isClass, isNew, index))
        return nullptr;
    if (!isClass) {
        Fail(ArchiveError::BadIndex);
        return nullptr;
    }
    if (isNew) {
        uint16_t stored;
        std::string name;
        if (!ReadNewClass(*this, stored, name))
            return nullptr;
        const CRuntimeClass* cls = FindClass(name);
        if (!cls) {
            Fail(ArchiveError::UnknownClass);
            return nullptr;
        }
        // A class that reads only its own schema refuses any other.
        if (!cls->IsVersionable() && stored != cls->StoredSchema()) {
            Fail(ArchiveError::BadSchema);
            return nullptr;
        }
        if (!TakeIndex())
            return nullptr;
        // Each index taken while loading goes with one entry added here or in ReadObject, which
        // keeps positions in the map equal to the writer's indices.
        m_loadMap.push_back({cls, stored, nullptr, nullptr, {}});
        if (schema)
            *schema = stored;
        return cls;
    }
    // Index 0 is the null object, and an entry without cls belongs to an object; neither can name
    // a class.
    if (index == 0 || index >= m_loadMap.size() || !m_loadMap[index].cls) {
        Fail(ArchiveError::BadIndex);
        return nullptr;
    }
    if (schema)
        *schema = m_loadMap[index].schema;
    return m_loadMap[index].cls;
}

bool CArchive::ReadObject(const CRuntimeClass* expected, std::unique_ptr<CObject>& owned, CObject** reference)
{
    owned.reset();
    if (reference)
        *reference = nullptr;
    if (!ok() || IsStoring())
        return false;
    // The tag is read twice, so its position is kept.
    const size_t start = m_in.pos();
    bool isClass, isNew;
    uint32_t index;
    if (!ReadTag(isClass, isNew, index))
        return false;
    if (!isClass) {
        // A stored null is a success with owned left empty, so the caller has to test the pointer
        // as well as the result.
        if (index == 0)
            return true;
        // Nothing of the object is touched before it is known to live: its reader may
        // have dropped it (a document that names a layout twice drops the first).
        if (index >= m_loadMap.size() || !m_loadMap[index].object || !reference ||
            m_loadMap[index].alive.expired())
            return Fail(ArchiveError::BadIndex);
        const LoadEntry& known = m_loadMap[index];
        if (expected && known.objectClass != expected)
            return Fail(ArchiveError::WrongClass);
        *reference = known.object;
        return true;
    }
    // A class tag: read it again through ReadClass, which keeps the class table.
    m_in.Seek(start);
    uint16_t schema = 0;
    const CRuntimeClass* cls = ReadClass(&schema);
    if (!cls)
        return false;
    // The class must match exactly: a derived class is refused too. A null expected accepts any
    // class in the table.
    if (expected && cls != expected)
        return Fail(ArchiveError::WrongClass);
    std::unique_ptr<CObject> object = cls->m_pfnCreateObject ? cls->m_pfnCreateObject() : nullptr;
    if (!object)
        return Fail(ArchiveError::UnknownClass);
    // Entered before it loads, so that what it holds may refer back to it.
    if (!TakeIndex())
        return false;
    size_t slot = m_loadMap.size();
    // The object holds this token and the map entry just observes it. When the object is destroyed
    // the token expires, and a later reference to it is refused.
    auto alive = std::make_shared<const char>(0);
    object->m_life.alive = alive;
    m_loadMap.push_back({nullptr, 0, object.get(), cls, alive});
    // Serialize may read nested objects, which set their own schema. If an outer object of schema
    // 3 holds one of schema 1, 3 is back in place when the outer one reads on.
    int32_t outer = m_objectSchema;
    m_objectSchema = schema;
    bool loaded = object->Serialize(*this);
    m_objectSchema = outer;
    if (!loaded || !ok()) {
        // The object dies on return, so its entry must not keep the pointer. The entry is found by
        // position, because nested reads can grow the map and move its entries.
        m_loadMap[slot].object = nullptr;
        return Fail(ArchiveError::UserAbort);
    }
    owned = std::move(object);
    return true;
}

bool CArchive::ReadOwnedObject(const CRuntimeClass* expected, std::unique_ptr<CObject>& owned)
{
    // With no place for a reference, a tag that points back to an earlier object fails with
    // BadIndex; a new object or a null is accepted.
    return ReadObject(expected, owned, nullptr);
}
