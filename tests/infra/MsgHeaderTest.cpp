/*
 * Pins the byte layout of an encoded MSG_HEADER, then decodes the same bytes and expects each
 * field back, negative values included.
 */
#include "infra/MsgHeader.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MsgHeader, EncodesFieldByFieldLittleEndianAndBack)
{
    MSG_HEADER h;
    h.msg_id = 18;
    h.code = -1;
    h.Length = 0x01020304;
    h.lOriginUnCompressedSize = 77;
    h.MoreInfo = 0x0A0B0C0D;
    h.lRemoteUniqueID = -2;
    h.lOldCallID = 5;
    h.lCallID = 0x7FFFFFFF;
    h.AckNumber = 255;
    const auto bytes = EncodeMsgHeader(h);
    // One byte, seven 4-byte fields and one last byte make 30, with no padding between them. Low
    // bytes come first, so -2 is FE FF FF FF.
    const uint8_t expected[MSG_HEADER_SIZE] = {
        18,   0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 77,   0,    0,    0,    0x0D, 0x0C,
        0x0B, 0x0A, 0xFE, 0xFF, 0xFF, 0xFF, 5,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0x7F, 0xFF};
    EXPECT_EQ(0, std::memcmp(bytes.data(), expected, MSG_HEADER_SIZE));

    MSG_HEADER back;
    ASSERT_TRUE(DecodeMsgHeader(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.msg_id, 18);
    EXPECT_EQ(back.code, -1);
    EXPECT_EQ(back.Length, 0x01020304);
    EXPECT_EQ(back.lOriginUnCompressedSize, 77);
    EXPECT_EQ(back.MoreInfo, 0x0A0B0C0D);
    EXPECT_EQ(back.lRemoteUniqueID, -2);
    EXPECT_EQ(back.lOldCallID, 5);
    EXPECT_EQ(back.lCallID, 0x7FFFFFFF);
    EXPECT_EQ(back.AckNumber, 255);

    MSG_HEADER untouched;
    // A marker value: a buffer one byte short must be refused before this field is overwritten.
    untouched.code = 42;
    EXPECT_FALSE(DecodeMsgHeader(bytes.data(), MSG_HEADER_SIZE - 1, untouched));
    EXPECT_EQ(untouched.code, 42);
}
