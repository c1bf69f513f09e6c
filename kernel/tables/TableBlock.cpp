// The table block: builder, parser and size computation of CBaseData.
// Every count, length and size in a received block is checked against the bytes that
// actually arrived before anything is taken from it; a malformed block is refused as a
// whole and the table keeps what it had.
#include "kernel/tables/TableBlock.h"

#include "infra/MsgHeader.h"
#include "infra/Trace.h"
#include "kernel/tables/BaseData.h"
#include "kernel/tables/BodyCodec.h"
#include "kernel/tables/PageFaulter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

using namespace tableblock;

// ---------------------------------------------------------------- wire records

// The message header part, with the fields the builder leaves as 0x01 bytes.
void TABLE_BLOCK_HEADER::Encode(ByteWriter& out) const
{
    const int32_t unwritten = 0x01010101;
    MSG_HEADER m;
    m.msg_id = msg_id;
    m.code = unwritten;
    m.Length = Length;
    m.lOriginUnCompressedSize = lOriginUnCompressedSize;
    m.MoreInfo = MoreInfo;
    m.lRemoteUniqueID = m.lOldCallID = m.lCallID = unwritten;
    m.AckNumber = kUnwritten;
    EncodeMsgHeader(m, out);
    out.Fill(kUnwritten, 8); // reserved
    out.I32(tableId);
    out.U8(schema);
    out.U32(rowLength);
    out.U32(keyRowLength);
    out.U16(rowCount);
    out.U16(fieldCount);
    size_t len = std::min(kNameField, strnlen(name.c_str(), name.size()));
    out.Write(name.data(), len);
    out.Fill(0, kNameField - len);
    out.U8(kUnwritten);
}

bool TABLE_BLOCK_HEADER::Decode(ByteReader& in)
{
    MSG_HEADER m;
    if (!DecodeMsgHeader(in, m))
        return false;
    msg_id = m.msg_id;
    Length = m.Length;
    lOriginUnCompressedSize = m.lOriginUnCompressedSize;
    MoreInfo = m.MoreInfo;
    in.Skip(8);
    in.I32(tableId);
    in.U8(schema);
    in.U32(rowLength);
    in.U32(keyRowLength);
    in.U16(rowCount);
    in.U16(fieldCount);
    in.FixedText(name, kNameField);
    in.Skip(1);
    return in.ok();
}

void FIELD_DESCRIPTOR::Encode(ByteWriter& out) const
{
    size_t len = std::min(kDescriptorName, strnlen(Name.c_str(), Name.size()));
    out.Write(Name.data(), len);
    out.Fill(0, kDescriptorName - len);
    out.I32(Type);
    out.U16(Size);
    out.U8(IsKey);
}

bool FIELD_DESCRIPTOR::Decode(ByteReader& in)
{
    in.FixedText(Name, kDescriptorName);
    in.I32(Type);
    in.U16(Size);
    in.U8(IsKey);
    return in.ok();
}

// ---------------------------------------------------------------- building

uint64_t CBaseData::BlockSizeOfRows(uint32_t count, bool schema) const
{
    uint64_t size = kHeaderSize + uint64_t(count) * (uint64_t(m_rowLen) + m_keyLen);
    if (schema && !m_layout->fields.empty())
        size += m_layout->fields.size() * kDescriptorSize;
    return size;
}

uint64_t CBaseData::GetBlockSize(bool schema) const
{
    return BlockSizeOfRows(m_rowCount, schema);
}

std::vector<uint8_t> CBaseData::BuildDescriptors() const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(m_layout->fields.size() * kDescriptorSize);
    ByteWriter out(bytes);
    for (size_t i = 0; i < m_layout->fields.size(); ++i) {
        FIELD_DESCRIPTOR d;
        d.Name = m_layout->fields[i].name;
        d.Type = m_layout->fields[i].type;
        d.Size = m_layout->fields[i].size;
        d.IsKey = std::any_of(m_layout->keys.begin(), m_layout->keys.end(),
                              [&](const KeyInfo& k) { return k.field == int(i); });
        d.Encode(out);
    }
    return bytes;
}

void CBaseData::WriteBlock(ByteWriter& out, int16_t action, bool variant, bool schema, uint32_t first,
                           uint32_t count) const
{
    bool withDescriptors = schema && !m_layout->fields.empty();
    TABLE_BLOCK_HEADER h;
    h.msg_id = variant ? kMsgTableBlock : kMsgDb;
    h.Length = h.lOriginUnCompressedSize = int32_t(BlockSizeOfRows(count, schema));
    h.MoreInfo = action;
    h.tableId = GetTypeId();
    h.schema = withDescriptors ? 1 : 0;
    h.rowLength = m_rowLen;
    h.keyRowLength = m_keyLen;
    h.rowCount = uint16_t(count);
    h.fieldCount = uint16_t(m_layout->fields.size());
    h.name = GetName();
    h.Encode(out);
    if (count) {
        out.Write(&m_rows[size_t(first) * m_rowLen], size_t(count) * m_rowLen);
        if (m_keyLen)
            out.Write(&m_savedKeys[size_t(first) * m_keyLen], size_t(count) * m_keyLen);
    }
    if (withDescriptors) {
        std::vector<uint8_t> d = BuildDescriptors();
        out.Write(d.data(), d.size());
    }
}

const std::vector<uint8_t>* CBaseData::BuildBlock(int16_t action, bool variant, bool schema, bool compress)
{
    FreeBlock();
    if (m_rowCount > kMaxBlockRows || BlockSizeOfRows(m_rowCount, schema) > uint64_t(INT32_MAX)) {
        dbg_Message(DBG_DBOUT, 1, "CBaseData::BuildBlock: table %s has %u rows, more than one block carries\n",
                    GetName(), m_rowCount);
        return nullptr;
    }
    m_schema = schema && !m_layout->fields.empty();
    std::vector<uint8_t> plain;
    plain.reserve(size_t(BlockSizeOfRows(m_rowCount, schema)));
    ByteWriter out(plain);
    WriteBlock(out, action, variant, schema, 0, m_rowCount);
    if (!compress || plain.size() == kHeaderSize) {
        m_block.swap(plain);
        return &m_block;
    }
    PackedBytes packed(plain.begin(), plain.begin() + kHeaderSize);
    if (!CompressBody(BodyCodec::TableBlock, plain.data() + kHeaderSize, plain.size() - kHeaderSize, packed)) {
        dbg_Message(DBG_DBOUT, 1, "CBaseData::BuildBlock: compression of table %s failed\n", GetName());
        return nullptr;
    }
    // A block counts as compressed only when its two sizes differ: a compressed body
    // exactly as long as the plain one must go plain.
    if (packed.size() == plain.size()) {
        m_block.swap(plain);
        return &m_block;
    }
    // Length; lOriginUnCompressedSize keeps the plain size.
    StoreIntLE(packed.data() + MSG_LENGTH_OFFSET, 4, packed.size());
    // The block is handed out as a std::vector, exactly as long as its bytes.
    m_block.assign(packed.begin(), packed.end());
    return &m_block;
}

// ---------------------------------------------------------------- parsing

namespace {

bool Refuse(const char* what, const std::string& table)
{
    dbg_Message(DBG_DBIN, 1, "CBaseData::ParseBlock: block of table \"%s\" refused: %s\n", table.c_str(), what);
    return false;
}

// The fields of each table as the last block with descriptors gave them (a load sends
// every table's), with the descriptor bytes they came from. A server pushes every change
// with its table's descriptors: a block whose descriptors are byte for byte the kept ones
// takes the kept fields instead of decoding them field by field again, which costs a
// one-row change more than its row. Any other descriptors are decoded and kept in turn.
// Shared by every server's link thread, hence the lock; a server sending many table ids
// stops adding once the table holds as many as the catalogue has tables, many times over.
class KeptSchemas {
public:
    static KeptSchemas& Instance()
    {
        static KeptSchemas kept;
        return kept;
    }

    // The kept fields of the table whose descriptors are these bytes; null when none.
    std::shared_ptr<const CBaseData> Find(int32_t tableId, const uint8_t* descriptors, size_t size)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = m_byTable.find(tableId);
        if (it == m_byTable.end() || it->second.descriptors.size() != size ||
            std::memcmp(it->second.descriptors.data(), descriptors, size) != 0)
            return nullptr;
        return it->second.fields;
    }

    void Keep(int32_t tableId, const uint8_t* descriptors, size_t size, const CBaseData& table)
    {
        auto fields = std::make_shared<CBaseData>();
        fields->CopySchema(table);
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_byTable.size() >= kMaxTables && !m_byTable.count(tableId))
            return;
        Entry& e = m_byTable[tableId];
        e.descriptors.assign(descriptors, descriptors + size);
        e.fields = std::move(fields);
    }

private:
    static constexpr size_t kMaxTables = 1024;
    struct Entry {
        std::vector<uint8_t> descriptors;
        std::shared_ptr<const CBaseData> fields;
    };
    std::mutex m_lock;
    std::unordered_map<int32_t, Entry> m_byTable;
};

} // namespace

bool CBaseData::SetFieldsFromDescriptors(const uint8_t* descriptors, size_t size, int count)
{
    if (count < 1)
        return true;
    if (!descriptors || size < size_t(count) * kDescriptorSize)
        return false;
    std::vector<FIELD_DESCRIPTOR> list(static_cast<size_t>(count));
    ByteReader in(descriptors, size);
    for (FIELD_DESCRIPTOR& d : list)
        if (!d.Decode(in) || d.Size == 0)
            return false;
    ClearFields();
    for (const FIELD_DESCRIPTOR& d : list)
        AddField(d.Name, d.Size, d.Type, d.IsKey != 0, false);
    return true;
}

bool CBaseData::ParseBlock(const uint8_t* block, size_t size)
{
    return ParseBlockInto(block, size, false);
}

bool CBaseData::AppendBlock(const uint8_t* block, size_t size)
{
    return ParseBlockInto(block, size, true);
}

bool CBaseData::ParseBlockSharingRows(SharedRowBytes& bytes, size_t offset, size_t size, size_t roomEnd)
{
    if (roomEnd > bytes.size() || offset > roomEnd || size > roomEnd - offset)
        return Refuse("block outside its buffer", "");
    return ParseBlockInto(bytes.data() + offset, size, false, &bytes, roomEnd);
}

bool CBaseData::ParseBlockInto(const uint8_t* block, size_t size, bool append, SharedRowBytes* shared, size_t roomEnd)
{
    if (!block)
        return Refuse("no data", "");
    ByteReader in(block, size);
    TABLE_BLOCK_HEADER h;
    if (!h.Decode(in))
        return Refuse("shorter than its header", "");
    if (h.Length < int32_t(kHeaderSize) || size_t(h.Length) > size)
        return Refuse("stated length does not match the bytes received", h.name);

    // The body, expanded when it travels compressed.
    const uint8_t* body = block + kHeaderSize;
    size_t bodySize = size_t(h.Length) - kHeaderSize;
    RefusedBodyGoesBack goesBack;
    std::unique_ptr<RawBytes> expanded;
    if (h.lOriginUnCompressedSize != 0 && h.lOriginUnCompressedSize != h.Length) {
        if (h.lOriginUnCompressedSize < int32_t(kHeaderSize))
            return Refuse("uncompressed size below the header size", h.name);
        size_t plain = size_t(h.lOriginUnCompressedSize) - kHeaderSize;
        if (!PlausibleExpansion(bodySize, plain))
            return Refuse("uncompressed size out of reach of the compressed body", h.name);
        // The header counts the rows: a larger claim would only take room for nothing.
        if (plain > BlockBodyBytes(h))
            return Refuse("uncompressed size larger than its rows need", h.name);
        expanded = std::make_unique<RawBytes>(plain);
        goesBack.Expanded();
        bool ok;
        {
            PageFaulter faulter(expanded->Reused() ? nullptr : expanded->data(), plain);
            ok = DecompressBody(body, bodySize, expanded->data(), plain);
        }
        if (!ok)
            return Refuse("body does not decompress to its stated size", h.name);
        body = expanded->data();
        bodySize = plain;
    }

    if (h.schema > 1)
        return Refuse("unknown schema flag", h.name);
    if (h.rowCount > 0 && h.rowLength == 0)
        return Refuse("rows without a row length", h.name);
    uint64_t rowBytes = uint64_t(h.rowCount) * h.rowLength;
    uint64_t keyBytes = uint64_t(h.rowCount) * h.keyRowLength;
    uint64_t descBytes = h.schema ? uint64_t(h.fieldCount) * kDescriptorSize : 0;
    if (rowBytes + keyBytes + descBytes > bodySize)
        return Refuse("counts larger than the data", h.name);

    std::vector<FIELD_DESCRIPTOR> fields;
    const uint8_t* descriptors = body + rowBytes + keyBytes;
    std::shared_ptr<const CBaseData> kept;
    // Only into a table without rows: one with rows would keep them in the old layout
    // should the rows be refused below.
    if (h.schema && !append && m_rowCount == 0)
        kept = KeptSchemas::Instance().Find(h.tableId, descriptors, size_t(descBytes));
    if (kept) {
        if (kept->GetRowLength() != h.rowLength || kept->GetKeyRowLength() != h.keyRowLength)
            return Refuse("field sizes do not add up to the row length", h.name);
    } else if (h.schema) {
        ByteReader d(descriptors, size_t(descBytes));
        fields.resize(h.fieldCount);
        uint64_t rowLen = 0, keyLen = 0;
        for (FIELD_DESCRIPTOR& f : fields) {
            if (!f.Decode(d))
                return Refuse("truncated field descriptor", h.name);
            if (f.Size == 0)
                return Refuse("field of size 0", h.name);
            rowLen += f.Size;
            if (f.IsKey)
                keyLen += f.Size;
        }
        if (rowLen != h.rowLength || keyLen != h.keyRowLength)
            return Refuse("field sizes do not add up to the row length", h.name);
    } else if (!append && !m_layout->fields.empty() && (h.rowLength != m_rowLen || h.keyRowLength != m_keyLen)) {
        return Refuse("row layout differs from the table's fields", h.name);
    }
    if (append) {
        if (h.rowLength != m_rowLen || h.keyRowLength != m_keyLen)
            return Refuse("row layout differs from the table of the same name", h.name);
        if (h.rowCount == 0)
            return goesBack.Taken();
        m_rows.insert(m_rows.end(), body, body + rowBytes);
        m_savedKeys.insert(m_savedKeys.end(), body + rowBytes, body + rowBytes + keyBytes);
        m_rowCount += h.rowCount;
        ClearFlags();
        // A no-op append through the virtual table lets a table class refresh its views.
        AppendRows(nullptr, 0);
        return goesBack.Taken();
    }

    // Everything is checked: from here on the table is replaced.
    if (kept) {
        CopySchema(*kept);
    } else if (h.schema) {
        ClearFields();
        for (const FIELD_DESCRIPTOR& f : fields)
            AddField(f.Name, f.Size, f.Type, f.IsKey != 0, false);
        KeptSchemas::Instance().Keep(h.tableId, descriptors, size_t(descBytes), *this);
    } else if (m_layout->fields.empty()) {
        // No fields and no schema: the rows are kept whole, as opaque bytes.
        m_rowLen = h.rowLength;
        m_keyLen = h.keyRowLength;
    }
    const size_t offset = shared ? size_t(body - shared->data()) : 0;
    const bool loaded = shared && !expanded ? ShareRows(*shared, offset, size_t(rowBytes), roomEnd - offset,
                                                        body + rowBytes, size_t(keyBytes))
                                            : LoadRows(body, size_t(rowBytes), body + rowBytes, size_t(keyBytes));
    if (!loaded)
        return Refuse("rows do not fit the table", h.name);
    m_schema = h.schema != 0;
    m_id = int16_t(h.tableId & 0xFFFF);
    SetName(h.name);
    return goesBack.Taken();
}
