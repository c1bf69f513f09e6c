// The object archive of configuration documents, byte for byte in the classic
// framework's form, so that documents keep one layout whoever wrote them:
//  - scalars little-endian (BYTE, WORD, 32-bit LONG/DWORD/int/BOOL, float, double);
//  - a text is its length then its bytes: one byte below 255, else 0xFF + WORD below
//    0xFFFE, else 0xFF, 0xFFFF + DWORD;
//  - a count is a WORD, or 0xFFFF + DWORD from 0xFFFF on;
//  - objects and classes share one index space from 1 (0 is the null object). A class
//    met for the first time is written as 0xFFFF, its schema WORD, the name's length
//    WORD and the name; later as 0x8000 | its index. An object already written is its
//    index. Indexes of 0x7FFF and above are the tag 0x7FFF and a DWORD (with bit 31
//    set for a class).
// Reading checks every length against the bytes left and every index against those
// handed out so far. The first failure sticks: later reads fail too, and GetError()
// tells what went wrong. Nothing here throws.
#pragma once

#include "platform/ByteIO.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class CArchive;
class CObject;

// What the archive knows of a class: its name as written, its schema and how to make
// an empty object of it for loading.
struct CRuntimeClass {
    static constexpr uint16_t kVersionableSchema = 0x8000;

    const char* m_lpszClassName;
    // The schema written, with kVersionableSchema when one class reads several schemas
    // (the object then asks the archive which one it is reading).
    uint16_t m_wSchema;
    std::unique_ptr<CObject> (*m_pfnCreateObject)();

    uint16_t StoredSchema() const { return uint16_t(m_wSchema & ~kVersionableSchema); }
    bool IsVersionable() const { return (m_wSchema & kVersionableSchema) != 0; }
};

// A document object. Serialize stores or loads the object's own fields; false stops
// the archive (an error the object set with CArchive::Fail, or a failed read).
class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const = 0;
    virtual bool Serialize(CArchive& ar) = 0;

private:
    friend class CArchive;
    // Lets an archive that loaded the object tell whether its reader has dropped it since:
    // a later reference to it is then refused instead of followed. Never copied with the
    // object (a copy is another object).
    struct LifeToken {
        LifeToken() = default;
        LifeToken(const LifeToken&) {}
        LifeToken& operator=(const LifeToken&) { return *this; }
        std::shared_ptr<const char> alive;
    };
    LifeToken m_life;
};

enum class ArchiveError {
    None,
    EndOfFile,      // a read past the end of the bytes
    BadLength,      // a text or count longer than the bytes left, or a wide text
    BadIndex,       // an object or class index never handed out
    UnknownClass,   // a class name the reader was not told of
    WrongClass,     // an object of another class than the one asked for
    BadSchema,      // a schema the class cannot read
    TooManyObjects, // the index space is exhausted
    UserAbort,      // an object refused what it read (it has told the user)
};

const char* ArchiveErrorText(ArchiveError error);

class CArchive {
public:
    static constexpr uint16_t kNullTag = 0;
    static constexpr uint16_t kNewClassTag = 0xFFFF;
    static constexpr uint16_t kClassTag = 0x8000;
    static constexpr uint16_t kBigObjectTag = 0x7FFF;
    static constexpr uint32_t kBigClassTag = 0x80000000u;
    static constexpr uint32_t kMaxMapCount = 0x3FFFFFFEu;

    // Storing: appends to out.
    explicit CArchive(std::vector<uint8_t>& out);
    // Loading from bytes the caller keeps alive; classes names the classes objects may
    // be of (others are refused).
    CArchive(const uint8_t* data, size_t size, std::span<const CRuntimeClass* const> classes);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_out != nullptr; }
    bool IsLoading() const { return m_out == nullptr; }

    // ---- storing ----
    void WriteByte(uint8_t v);
    void WriteWord(uint16_t v);
    void WriteLong(int32_t v);
    void WriteDWord(uint32_t v);
    void WriteInt(int32_t v) { WriteLong(v); }
    void WriteBool(bool v) { WriteLong(v ? 1 : 0); }
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteString(const std::string& text);
    void WriteCount(uint32_t count);
    void Write(const void* bytes, size_t size);
    // Null, a reference to an object already written, or the object's class and its
    // own Serialize. False when the object's Serialize failed.
    bool WriteObject(const CObject* object);
    void WriteClass(const CRuntimeClass* cls);

    // ---- loading (false once anything failed) ----
    bool ReadByte(uint8_t& v);
    bool ReadWord(uint16_t& v);
    bool ReadLong(int32_t& v);
    bool ReadDWord(uint32_t& v);
    bool ReadInt(int32_t& v) { return ReadLong(v); }
    bool ReadBool(bool& v);
    bool ReadFloat(float& v);
    bool ReadDouble(double& v);
    bool ReadString(std::string& text);
    bool ReadCount(uint32_t& count);
    bool Read(void* bytes, size_t size);
    // Reads an object written by WriteObject. A new object is made from its class and
    // loaded; it is handed out in owned. A reference to an object read before comes back
    // in *reference (owned stays empty; the first reader owns it); a reference to one
    // its reader has dropped meanwhile is refused. expected, when given, must be the
    // object's class. Null objects give both empty and true.
    bool ReadObject(const CRuntimeClass* expected, std::unique_ptr<CObject>& owned, CObject** reference = nullptr);
    // The same for callers that accept only a new object (or null): a reference fails.
    bool ReadOwnedObject(const CRuntimeClass* expected, std::unique_ptr<CObject>& owned);
    // Reads a class tag; the class's stored schema goes to schema.
    const CRuntimeClass* ReadClass(uint16_t* schema = nullptr);
    // The schema of the object being loaded (valid inside its Serialize), -1 otherwise.
    int32_t GetObjectSchema() const { return m_objectSchema; }

    // ---- state ----
    bool ok() const { return m_error == ArchiveError::None; }
    ArchiveError GetError() const { return m_error; }
    // Stops the archive with an error (an object's Serialize refusing what it read).
    bool Fail(ArchiveError error);
    size_t GetPosition() const { return m_in.pos(); }
    size_t GetSize() const { return m_in.size(); }

private:
    // Loading and no error yet; a failed read of the reader is the end of the file.
    bool CanRead() const { return ok() && !IsStoring(); }
    bool ReadDone(bool read) { return read || Fail(ArchiveError::EndOfFile); }
    void WriteIndexTag(uint32_t index, bool isClass);
    // Reads a tag: a new class, a known class or an object index (0 for null).
    bool ReadTag(bool& isClass, bool& isNewClass, uint32_t& index);
    const CRuntimeClass* FindClass(const std::string& name) const;
    bool TakeIndex();

    // storing
    std::vector<uint8_t>* m_out = nullptr;
    std::unordered_map<const void*, uint32_t> m_storeMap;
    // loading
    ByteReader m_in{nullptr, 0};
    std::vector<const CRuntimeClass*> m_classes;
    struct LoadEntry {
        const CRuntimeClass* cls = nullptr; // set for a class entry
        uint16_t schema = 0;
        CObject* object = nullptr;          // set for an object entry
        const CRuntimeClass* objectClass = nullptr;
        std::weak_ptr<const char> alive;    // expires when the object is destroyed
    };
    std::vector<LoadEntry> m_loadMap;
    int32_t m_objectSchema = -1;
    // both
    uint32_t m_mapCount = 1;
    ArchiveError m_error = ArchiveError::None;
};
