/*
 * Writes and reads a status message: header, NUL-terminated node key, change mask, then a
 * record-set block that fills the rest. The mask and the sets are reached through plain pointers,
 * which lead either to objects of the caller or to ones that ParseMsg created and the message
 * owns. ToBuffer builds the block first, since the header needs the full size. ParseMsg decodes
 * into local objects and takes over value, key and mask only after its last check.
 */
#include "kernel/status/StatusNetMsg.h"

#include "infra/MsgHeader.h"
#include "infra/Trace.h"
#include "kernel/tables/DataSet.h"

#include <cstring>

namespace {
// Offsets of the body: the node key follows the header directly.
constexpr size_t kKeyOffset = MSG_HEADER_SIZE;

// The key travels NUL-terminated, so it ends at its first NUL.
size_t KeyLength(const std::string& key) { return strnlen(key.c_str(), key.size()); }
} // namespace

CStatusNetMsg::CStatusNetMsg() = default;

// Both pointers may be null. They are borrowed, so their objects must outlive the message.
CStatusNetMsg::CStatusNetMsg(CBitArray* changeMask, CDataSet* recordSets, int32_t value, const std::string& nodeKey)
    : m_changeMask(changeMask), m_recordSets(recordSets), m_value(value), m_nodeKey(nodeKey)
{
}

CStatusNetMsg::~CStatusNetMsg() = default;

uint32_t CStatusNetMsg::GetSize() const
{
    // Zero means not measured yet; the size is then kept, and ToBuffer replaces it with that of
    // the block it built.
    if (m_blockSize == 0) {
        // A message without record sets carries an empty set.
        m_blockSize = m_recordSets ? m_recordSets->GetMessageSize(true) : DB_MSG_HEADER::kSize;
    }
    const uint64_t mask = m_changeMask ? m_changeMask->GetSize() : 2;
    // Added up in 64 bits because the header's Length is a signed 32-bit number; 0 reports a
    // message too large for it. The key "N1" takes 3 bytes, and a missing mask takes 2.
    const uint64_t total = kKeyOffset + KeyLength(m_nodeKey) + 1 + mask + m_blockSize;
    return total > uint64_t(INT32_MAX) ? 0 : uint32_t(total);
}

uint32_t CStatusNetMsg::ToBuffer()
{
    CDataSet empty;
    CDataSet* sets = m_recordSets ? m_recordSets : &empty;
    const std::vector<uint8_t>* block = sets->BuildMessage(0, false, true);
    if (!block) {
        // Earlier bytes are released, so a failed build does not leave an old message behind.
        FreeBuffer();
        return 0;
    }
    m_blockSize = block->size();
    const uint32_t size = CBaseNetMsg::ToBuffer();
    if (size == 0)
        return 0;

    std::vector<uint8_t> out;
    out.reserve(size);
    ByteWriter w(out);
    MSG_HEADER header;
    header.msg_id = kMsgId;
    header.code = m_value;
    header.Length = int32_t(size);
    EncodeMsgHeader(header, w);
    // KeyLength and not size(): a reader ends the key at its first NUL and would take bytes
    // written after that for the change mask.
    w.Write(m_nodeKey.data(), KeyLength(m_nodeKey));
    w.U8(0);
    if (m_changeMask)
        m_changeMask->ToBuffer(w);
    else
        w.U16(0);
    w.Write(block->data(), block->size());
    m_buffer = std::move(out);
    return size;
}

bool CStatusNetMsg::ParseMsg(const uint8_t* data, size_t size, bool headerOnly, std::string* error)
{
    auto refuse = [&](const char* why) {
        dbg_Message(DBG_MONITORING, 1, "Status message dropped: %s\n", why);
        if (error)
            *error = why;
        return false;
    };
    MSG_HEADER header;
    if (!data || !DecodeMsgHeader(data, size, header))
        return refuse("shorter than its header");
    // The signed comparison comes first and catches a negative Length before the cast to size_t.
    // Bytes received beyond Length are allowed and ignored.
    if (header.Length < int32_t(kKeyOffset) || size_t(header.Length) > size)
        return refuse("its length does not match the bytes received");
    // From here on nothing is read past the message's own length.
    const size_t length = size_t(header.Length);

    const void* nul = std::memchr(data + kKeyOffset, 0, length - kKeyOffset);
    if (!nul)
        return refuse("the node key is not terminated within the message");
    const char* keyStart = reinterpret_cast<const char*>(data + kKeyOffset);
    std::string key(keyStart, static_cast<const char*>(nul));

    ByteReader r(data, length);
    r.Seek(kKeyOffset + key.size() + 1);
    CBitArray mask;
    if (!mask.FromBuffer(r))
        return refuse("the change mask runs past the message");

    std::unique_ptr<CDataSet> sets;
    // With headerOnly the block is neither checked nor read, and sets already held stay as they
    // are.
    if (!headerOnly) {
        const size_t blockAt = r.pos();
        const size_t blockSize = length - blockAt;
        MSG_HEADER blockHeader;
        if (!DecodeMsgHeader(data + blockAt, blockSize, blockHeader))
            return refuse("the record sets are cut short");
        if (blockHeader.Length < 0 || size_t(blockHeader.Length) != blockSize)
            return refuse("the record-set block does not fill the rest of the message");
        sets = std::make_unique<CDataSet>();
        if (!sets->ParseMessage(data + blockAt, blockSize))
            return refuse("the record sets are malformed");
        // Record sets wrapped from outside take the tables too; they were checked above.
        if (m_recordSets && !m_recordSets->ParseMessage(data + blockAt, blockSize))
            return refuse("the record sets do not fit the sets already held");
    }

    // Nothing below can refuse the message, so a refused one leaves value, key and mask unchanged.
    m_value = header.code;
    m_nodeKey = std::move(key);
    if (!m_changeMask) {
        m_ownedMask = std::make_unique<CBitArray>(std::move(mask));
        m_changeMask = m_ownedMask.get();
    } else
        *m_changeMask = std::move(mask);
    // Sets already held were filled by their own ParseMessage above; only a message without any
    // takes over the new object.
    if (sets && !m_recordSets) {
        m_ownedSets = std::move(sets);
        m_recordSets = m_ownedSets.get();
    }
    return true;
}
