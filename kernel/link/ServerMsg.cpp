/*
 * Builds header-only and refusal messages as byte vectors through the MSG_HEADER codec instead of
 * copying a struct. The refusal writer and reader share one layout, the text and its NUL straight
 * after the header, and the reader bounds the text by the stated Length. Making the text printable
 * is a separate step that the reader leaves to its caller.
 */
#include "kernel/link/ServerMsg.h"

#include "infra/MsgHeader.h"

#include <algorithm>
#include <cstring>

std::vector<uint8_t> BuildHeaderMessage(uint8_t msgId, int32_t code, int32_t moreInfo, uint8_t ackNumber)
{
    MSG_HEADER h;
    h.msg_id = msgId;
    h.code = code;
    h.Length = MSG_HEADER_SIZE;
    h.MoreInfo = moreInfo;
    h.AckNumber = ackNumber;
    auto bytes = EncodeMsgHeader(h);
    return {bytes.begin(), bytes.end()};
}

bool SetMsgHeaderCode(std::vector<uint8_t>& message, int32_t code)
{
    MSG_HEADER h;
    if (!DecodeMsgHeader(message.data(), message.size(), h))
        return false;
    h.code = code;
    const auto bytes = EncodeMsgHeader(h);
    std::copy(bytes.begin(), bytes.end(), message.begin());
    return true;
}

std::vector<uint8_t> BuildDbErrorMessage(uint8_t ackNumber, int32_t code, const std::string& text)
{
    // A text with an embedded NUL is cut there, so Length covers just what a reader stopping at
    // the NUL will see: "abc" gives 30 + 3 + 1 = 34.
    const std::string cut = text.substr(0, std::strlen(text.c_str()));
    MSG_HEADER h;
    h.msg_id = MSG_DB_ERROR;
    h.code = code;
    h.Length = int32_t(MSG_HEADER_SIZE + cut.size() + 1);
    h.AckNumber = ackNumber;
    std::vector<uint8_t> out;
    ByteWriter w(out);
    EncodeMsgHeader(h, w);
    w.Write(cut.data(), cut.size());
    w.U8(0);
    return out;
}

bool ReadDbErrorText(const uint8_t* message, size_t size, std::string& text)
{
    text.clear();
    MSG_HEADER h;
    // A Length of at least the header size keeps the subtraction below from wrapping; a negative
    // Length is refused too.
    if (!message || !DecodeMsgHeader(message, size, h) || h.Length < MSG_HEADER_SIZE || size_t(h.Length) > size)
        return false;
    const char* start = reinterpret_cast<const char*>(message) + MSG_HEADER_SIZE;
    const size_t room = size_t(h.Length) - MSG_HEADER_SIZE;
    text.assign(start, strnlen(start, room));
    return true;
}

std::string PrintableServerText(std::string_view text)
{
    std::string out;
    // The limit counts input bytes, so a dropped carriage return still uses up one of them.
    const size_t shown = std::min(text.size(), kMaxShownServerText);
    out.reserve(shown + 3);
    for (size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool unassigned = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
        if (c == '\r')
            continue;
        out += (c >= 0x20 && c != 0x7F && !unassigned) || c == '\n' || c == '\t' ? char(c) : '?';
    }
    if (shown < text.size())
        out += "...";
    return out;
}
