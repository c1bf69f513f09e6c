// The database message of a data set: the 42-byte header, the table blocks, the
// relation records and the LZO compression of everything after the header.
// A received message is checked whole before the set takes anything from it.
#include "infra/Trace.h"
#include "kernel/tables/BodyCodec.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/PageFaulter.h"
#include "kernel/tables/TableBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

// ---------------------------------------------------------------- wire records

void DB_MSG_HEADER::Encode(ByteWriter& out) const
{
    EncodeMsgHeader(msg, out);
    out.U32(marker);
    out.I32(relationCount);
    out.I16(tableCount);
    out.I16(action);
}

bool DB_MSG_HEADER::Decode(ByteReader& in)
{
    if (!DecodeMsgHeader(in, msg))
        return false;
    in.U32(marker);
    in.I32(relationCount);
    in.I16(tableCount);
    in.I16(action);
    return in.ok();
}

void TABLE_RELATION::Encode(ByteWriter& out) const
{
    out.I32(SourceTableId);
    out.FixedText(SourceField, kNameField);
    out.Fill(0, 3);
    out.I32(TargetTableId);
    out.FixedText(TargetField, kNameField);
    out.U8(ByKey);
    out.Fill(0, 2);
}

bool TABLE_RELATION::Decode(ByteReader& in)
{
    in.I32(SourceTableId);
    in.FixedText(SourceField, kNameField);
    in.Skip(3);
    in.I32(TargetTableId);
    in.FixedText(TargetField, kNameField);
    in.U8(ByKey);
    in.Skip(2);
    return in.ok();
}

// ---------------------------------------------------------------- building

namespace {

// A table goes as one block, or as several when it has more rows than one block carries.
uint32_t BlocksOf(const CBaseData& t)
{
    return std::max<uint32_t>(1, (t.GetRowCount() + CBaseData::kMaxBlockRows - 1) / CBaseData::kMaxBlockRows);
}

} // namespace

uint64_t CDataSet::GetBodySize(bool schema)
{
    uint64_t size = 0;
    for (const auto& t : m_tables) {
        uint32_t rows = t->GetRowCount();
        uint32_t blocks = BlocksOf(*t);
        size += t->BlockSizeOfRows(rows, schema) + uint64_t(blocks - 1) * t->BlockSizeOfRows(0, schema);
    }
    m_bodySize = size;
    return size;
}

int CDataSet::WriteBlocks(ByteWriter& out, bool schema) const
{
    int written = 0;
    for (const auto& t : m_tables) {
        uint32_t rows = t->GetRowCount();
        uint32_t first = 0;
        do {
            uint32_t count = std::min(rows - first, CBaseData::kMaxBlockRows);
            // Blocks inside a message always say DB_UPDATE; the message carries the action.
            t->WriteBlock(out, DB_UPDATE, false, schema, first, count);
            first += count;
            ++written;
        } while (first < rows);
    }
    return written;
}

std::vector<uint8_t>* CDataSet::BuildMessage(int16_t action, bool compress, bool schema, bool relations)
{
    std::vector<uint8_t>().swap(m_message);
    uint64_t blocks = 0;
    for (const auto& t : m_tables)
        blocks += BlocksOf(*t);
    uint64_t relationBytes = relations ? m_relations.size() * TABLE_RELATION::kSize : 0;
    uint64_t total = GetMessageSize(schema) + relationBytes;
    if (blocks > uint64_t(INT16_MAX) || total > uint64_t(INT32_MAX)) {
        dbg_Message(DBG_DBOUT, 1, "CDataSet::BuildMessage: %u blocks, %llu bytes: too large for one message\n",
                    unsigned(blocks), static_cast<unsigned long long>(total));
        return nullptr;
    }
    std::vector<uint8_t> plain;
    plain.reserve(size_t(total));
    ByteWriter out(plain);
    DB_MSG_HEADER h;
    h.msg.Length = h.msg.lOriginUnCompressedSize = int32_t(total);
    h.relationCount = relations ? int32_t(m_relations.size()) : 0;
    h.tableCount = int16_t(blocks);
    h.action = action;
    h.Encode(out);
    WriteBlocks(out, schema);
    if (relations)
        for (const TABLE_RELATION& r : m_relations)
            r.Encode(out);

    if (compress) {
        PackedBytes packed(plain.begin(), plain.begin() + DB_MSG_HEADER::kSize);
        const size_t bodySize = plain.size() - DB_MSG_HEADER::kSize;
        if (!CompressBody(BodyCodec::DbMessage, plain.data() + DB_MSG_HEADER::kSize, bodySize, packed)) {
            dbg_Message(DBG_DBOUT, 1, "CDataSet::BuildMessage: compression failed\n");
            return nullptr;
        }
        // A message counts as compressed only when its two sizes differ: a compressed
        // body that happens to be exactly as long as the plain one must go plain.
        if (packed.size() - DB_MSG_HEADER::kSize != bodySize) {
            StoreIntLE(packed.data() + MSG_LENGTH_OFFSET, 4, packed.size());
            // The message is handed out as a std::vector, exactly as long as its bytes.
            std::vector<uint8_t>(packed.begin(), packed.end()).swap(plain);
        }
    }
    m_message.swap(plain);
    return &m_message;
}

// ---------------------------------------------------------------- parsing

namespace {

bool Refuse(const char* what)
{
    dbg_Message(DBG_DBIN, 1, "CDataSet::ParseMessage: database message refused: %s\n", what);
    return false;
}

// A compressed body is glanced at before room for all of it is taken: the blocks whose
// headers lie in its first bytes must fit the size it claims, a plain block holding no
// more than its header counts; with every block seen, the claim must be no more than the
// blocks and relations need. A claim of a gigabyte over a few bytes of blocks is refused
// before the gigabyte is taken.
constexpr size_t kGlanceBytes = 4096;
// Below this the room is taken at once: the full decompression that follows checks the
// claim as well, and a glance would decode the start of a pushed change twice.
constexpr size_t kRoomTakenUnglanced = 64 * 1024;

bool ClaimFitsItsBlocks(const DB_MSG_HEADER& h, const uint8_t* body, size_t bodySize, size_t plain)
{
    uint8_t start[kGlanceBytes];
    const size_t seen = std::min(plain, kGlanceBytes);
    if (!DecompressBodyPrefix(body, bodySize, start, seen))
        return false;
    ByteReader blocks(start, seen);
    uint64_t at = 0;
    for (int i = 0; i < h.tableCount; ++i) {
        if (at + tableblock::kHeaderSize > seen)
            return true; // the rest lies past the glance
        TABLE_BLOCK_HEADER bh;
        if (!blocks.Seek(size_t(at)) || !bh.Decode(blocks))
            return false;
        if (bh.Length < int32_t(tableblock::kHeaderSize) || uint64_t(bh.Length) > plain - at)
            return false;
        const bool packed = bh.lOriginUnCompressedSize != 0 && bh.lOriginUnCompressedSize != bh.Length;
        if (!packed && uint64_t(bh.Length) - tableblock::kHeaderSize > BlockBodyBytes(bh))
            return false;
        at += uint64_t(bh.Length);
    }
    return plain <= at + uint64_t(h.relationCount) * TABLE_RELATION::kSize;
}

struct BlockSpan {
    size_t offset;
    size_t length;
    size_t table; // which of the message's tables: blocks of one name are one table
    int16_t id;
    uint64_t rowBytes;
    uint64_t keyBytes;
    bool packed; // the block's own body is compressed
};

// A table of the message: its name, the first and last of its blocks, what its rows and
// saved keys need, and, once chosen, the end of the body it keeps its rows in.
struct MessageTable {
    std::string name;
    size_t first = 0, last = 0; // block indexes
    uint64_t rowBytes = 0, keyBytes = 0;
    bool packed = false;
    size_t sharedRoomEnd = 0; // 0: the table copies its rows
    CBaseData* parsed = nullptr;
};

// The tables that keep their rows in the expanded body rather than copying them. A table
// does when its rows are a large part of the body (a small one costs little to copy) and
// every block of it lies plain in the body: its later blocks are then moved down to follow
// its first, each within the body onto bytes already parsed, so nothing still to be read
// is overwritten. No two of them may lie across each other's blocks, as each writes up to
// the end of its last block; the larger wins. The body stays allocated as long as any of
// them lives: worth it only when together they hold most of it. Each table chosen gets
// the end of its room: the end of its last block.
void ChooseSharedRooms(std::vector<MessageTable>& tables, const std::vector<BlockSpan>& spans, size_t bodySize)
{
    std::vector<MessageTable*> large;
    for (MessageTable& t : tables)
        if (!t.packed && t.rowBytes >= bodySize / 16 && t.rowBytes > 0)
            large.push_back(&t);
    std::sort(large.begin(), large.end(),
              [](const MessageTable* a, const MessageTable* b) { return a->rowBytes > b->rowBytes; });
    std::vector<MessageTable*> taken;
    uint64_t sharedBytes = 0;
    for (MessageTable* c : large) {
        if (std::any_of(taken.begin(), taken.end(),
                        [&](const MessageTable* t) { return c->first <= t->last && t->first <= c->last; }))
            continue;
        taken.push_back(c);
        sharedBytes += c->rowBytes;
    }
    if (sharedBytes < bodySize / 2)
        return;
    for (MessageTable* t : taken)
        t->sharedRoomEnd = spans[t->last].offset + spans[t->last].length;
}

} // namespace

bool CDataSet::ParseMessage(const uint8_t* message, size_t size)
{
    if (!message)
        return Refuse("no data");
    ByteReader in(message, size);
    DB_MSG_HEADER h;
    if (!h.Decode(in))
        return Refuse("shorter than its header");
    if (h.msg.Length < int32_t(DB_MSG_HEADER::kSize) || size_t(h.msg.Length) > size)
        return Refuse("stated length does not match the bytes received");
    if (h.tableCount < 0 || h.relationCount < 0)
        return Refuse("negative count");

    const uint8_t* body = message + DB_MSG_HEADER::kSize;
    size_t bodySize = size_t(h.msg.Length) - DB_MSG_HEADER::kSize;
    // The expanded body is shared, so that the large tables can keep their rows in it.
    RefusedBodyGoesBack goesBack;
    std::unique_ptr<SharedRowBytes> expanded;
    if (h.msg.lOriginUnCompressedSize != 0 && h.msg.lOriginUnCompressedSize != h.msg.Length) {
        if (h.msg.lOriginUnCompressedSize < int32_t(DB_MSG_HEADER::kSize))
            return Refuse("uncompressed size below the header size");
        size_t plain = size_t(h.msg.lOriginUnCompressedSize) - DB_MSG_HEADER::kSize;
        if (!PlausibleExpansion(bodySize, plain))
            return Refuse("uncompressed size out of reach of the compressed body");
        if (plain > kRoomTakenUnglanced && !ClaimFitsItsBlocks(h, body, bodySize, plain))
            return Refuse("uncompressed size does not fit the blocks it holds");
        expanded = std::make_unique<SharedRowBytes>(plain);
        goesBack.Expanded();
        bool ok;
        {
            PageFaulter faulter(expanded->Reused() ? nullptr : expanded->data(), plain);
            ok = DecompressBody(body, bodySize, expanded->data(), plain);
        }
        if (!ok)
            return Refuse("body does not decompress to its stated size");
        body = expanded->data();
        bodySize = plain;
    }

    // First pass: where each block lies, so that a table sent in parts gets its room once.
    std::vector<BlockSpan> spans;
    spans.reserve(size_t(h.tableCount));
    std::vector<MessageTable> tables;
    ByteReader blocks(body, bodySize);
    for (int i = 0; i < h.tableCount; ++i) {
        size_t at = blocks.pos();
        TABLE_BLOCK_HEADER bh;
        if (!bh.Decode(blocks))
            return Refuse("table count larger than the blocks present");
        if (bh.Length < int32_t(tableblock::kHeaderSize) || size_t(bh.Length) > bodySize - at)
            return Refuse("block length runs past the message");
        // Room is taken only for rows the block can actually hold (its parse checks the rest).
        uint64_t rowBytes = uint64_t(bh.rowCount) * bh.rowLength;
        uint64_t keyBytes = uint64_t(bh.rowCount) * bh.keyRowLength;
        uint64_t room = size_t(bh.Length) - tableblock::kHeaderSize;
        const bool packed = bh.lOriginUnCompressedSize != 0 && bh.lOriginUnCompressedSize != bh.Length;
        if (packed) {
            uint64_t plain = bh.lOriginUnCompressedSize > int32_t(tableblock::kHeaderSize)
                                 ? uint64_t(bh.lOriginUnCompressedSize) - tableblock::kHeaderSize
                                 : 0;
            room = PlausibleExpansion(size_t(room), size_t(plain)) ? plain : 0;
        }
        if (rowBytes + keyBytes > room)
            rowBytes = keyBytes = 0;
        // A message holds a few tables, or one block for each: the last one is the likely match.
        size_t table = tables.size();
        for (size_t k = tables.size(); k-- > 0;)
            if (tables[k].name == bh.name) {
                table = k;
                break;
            }
        if (table == tables.size()) {
            tables.emplace_back();
            tables.back().name = bh.name;
            tables.back().first = spans.size();
        }
        MessageTable& t = tables[table];
        t.last = spans.size();
        t.rowBytes += rowBytes;
        t.keyBytes += keyBytes;
        t.packed = t.packed || packed;
        spans.push_back({at, size_t(bh.Length), table, int16_t(bh.tableId & 0xFFFF), rowBytes, keyBytes, packed});
        blocks.Seek(at + size_t(bh.Length));
    }
    size_t end = blocks.pos();
    std::vector<TABLE_RELATION> relations;
    if (h.relationCount > 0) {
        if (uint64_t(h.relationCount) * TABLE_RELATION::kSize > bodySize - end)
            return Refuse("relation count larger than the records present");
        relations.resize(size_t(h.relationCount));
        for (TABLE_RELATION& r : relations)
            r.Decode(blocks);
    }

    // Second pass: every block into a table of its own, blocks of one name into one table.
    if (expanded)
        ChooseSharedRooms(tables, spans, bodySize);
    std::vector<std::unique_ptr<CBaseData>> parsed;
    std::vector<CBaseData*> sharing;
    for (const BlockSpan& s : spans) {
        MessageTable& t = tables[s.table];
        if (t.parsed) {
            if (!t.parsed->AppendBlock(body + s.offset, s.length))
                return Refuse("blocks of one table disagree on its layout");
            continue;
        }
        auto table = NewTable(s.id);
        const bool shares = t.sharedRoomEnd != 0;
        table->ReserveRowBytes(shares ? 0 : size_t(t.rowBytes), size_t(t.keyBytes));
        if (!(shares ? table->ParseBlockSharingRows(*expanded, s.offset, s.length, t.sharedRoomEnd)
                     : table->ParseBlock(body + s.offset, s.length)))
            return Refuse("malformed table block");
        // The set merges by the name the table reports (a table class reports its own).
        CBaseData* kept = GetTableByName(table->GetName());
        for (const auto& earlier : parsed)
            if (!kept && std::strcmp(earlier->GetName(), table->GetName()) == 0)
                kept = earlier.get();
        if (kept && !kept->HasSameLayout(*table))
            return Refuse("table has another layout than the one held");
        t.parsed = table.get();
        if (shares)
            sharing.push_back(table.get());
        parsed.push_back(std::move(table));
    }
    // Every block is read: what lies in the rooms of the tables sharing the body (their
    // saved keys, now copied, and other tables' blocks) is dead weight.
    for (CBaseData* t : sharing)
        t->ReleaseRowRoom();

    // Everything is checked: the set takes the tables.
    m_action = h.action;
    for (auto& t : parsed)
        AddTable(std::move(t));
    if (h.relationCount > 0)
        m_relations = std::move(relations);
    return goesBack.Taken();
}
