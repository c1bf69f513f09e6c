/*
 * Converts the 148-byte node status message to and from its struct, one field at a time, so
 * padding and the host's struct layout play no part. Parsing and building list the fields in the
 * same order, and that order alone defines the offsets; a change to one must be made in the other.
 * The node number can also be read on its own, without decoding the rest.
 */
#include "kernel/status/DistributionStatusMessage.h"

#include "platform/ByteIO.h"

namespace {
// The header before it takes 1 + 7 * 4 + 1 = 30 bytes.
constexpr size_t kNodeNumberOffset = 30;

void SetError(std::string* error, const char* text)
{
    if (error)
        *error = text;
}
} // namespace

bool ReadDistributionNodeNumber(const uint8_t* data, size_t size, std::string& number)
{
    ByteReader r(data, size);
    return r.Seek(kNodeNumberOffset) && r.FixedText(number, DISTRIBUTION_STATUS_MESSAGE::kNodeNumberSize);
}

bool DISTRIBUTION_STATUS_MESSAGE::Parse(const uint8_t* data, size_t size, std::string* error)
{
    if (size < kSize) {
        SetError(error, "node status message shorter than 148 bytes");
        return false;
    }
    ByteReader r(data, kSize);
    // Decoding goes into a local, so a refused message leaves this object unchanged.
    DISTRIBUTION_STATUS_MESSAGE m;
    r.U8(m.msg_id);
    r.I32(m.code);
    r.U32(m.Length);
    r.U32(m.lOriginUnCompressedSize);
    r.U32(m.MoreInfo);
    r.I32(m.lRemoteUniqueID);
    r.I32(m.lOldCallID);
    r.I32(m.lCallID);
    r.U8(m.AckNumber);
    r.FixedText(m.NodeNumber, kNodeNumberSize);
    r.U32(m.NodeStateLow);
    r.U32(m.NodeStateHigh);
    r.U32(m.CallValueLow);
    r.U32(m.CallValueHigh);
    r.FixedText(m.Text, kTextSize);
    r.I32(m.CallType);
    if (!r.ok()) {
        SetError(error, "node status message cut short");
        return false;
    }
    // With 160 bytes received, a Length from 148 to 160 passes; 147 or 161 is refused.
    if (m.Length < kSize || m.Length > size) {
        SetError(error, "node status message length does not match the bytes received");
        return false;
    }
    *this = std::move(m);
    return true;
}

void DISTRIBUTION_STATUS_MESSAGE::Build(std::vector<uint8_t>& out) const
{
    ByteWriter w(out);
    w.U8(msg_id);
    w.I32(code);
    w.U32(Length);
    w.U32(lOriginUnCompressedSize);
    w.U32(MoreInfo);
    w.I32(lRemoteUniqueID);
    w.I32(lOldCallID);
    w.I32(lCallID);
    w.U8(AckNumber);
    w.FixedText(NodeNumber, kNodeNumberSize);
    w.U32(NodeStateLow);
    w.U32(NodeStateHigh);
    w.U32(CallValueLow);
    w.U32(CallValueHigh);
    w.FixedText(Text, kTextSize);
    w.I32(CallType);
}
