// Diamond2 against its published known-answer vectors, both ways. A round trip alone
// would pass with a swapped permutation or a per-box key restart; these vectors do not.
#include "infra/Diamond2.h"

#include <crypto++/hex.h>
#include <crypto++/modes.h>
#include <crypto++/filters.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Unhex(const std::string& hex)
{
    std::string out;
    // With true as the pump argument the whole string runs through the filters inside the
    // constructor, so out is complete when the statement ends. Each filter owns the one attached
    // to it and deletes it, hence the bare new; the sink only refers to out.
    CryptoPP::StringSource(hex, true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(out)));
    return out;
}

std::string Hex(const CryptoPP::byte* data, size_t size)
{
    std::string out;
    // HexEncoder writes upper-case digits without separators by default, and the vectors are
    // spelled the same way, so results can be compared as plain strings.
    CryptoPP::StringSource(data, size, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(out)));
    return out;
}

// One known answer, with key and blocks in upper-case hex. The key length is not stored but
// follows from the text: 16 digits make an 8-byte key, 64 digits a 32-byte one.
struct Vector {
    const char* id;
    unsigned rounds;
    const char* key;
    const char* plain;
    const char* cipher;
};

// The keys run from 8 to 32 bytes, with odd sizes such as the 23 bytes of D10 among them. D17 and
// G3 share key and plaintext and differ only in 11 against 10 rounds, so a cipher that ignored the
// round count would fail one of them.
const Vector kVectors[] = {
    {"V2", 15, "E834FDB933C502923D92BC9E14368E70D41C66CBDF36155033A66E07E6CC6D8D",
     "5A8D872D31EEDDE63FC46F6C36456D8E", "39B60490AEEF791A29015D74494AAA89"},
    {"V6", 9, "3361066B2C297543", "787699FCB627774FCF0F0D82462D6E7D", "CEB8B4F88C02DF34ADDAF431E7A7A07C"},
    {"D10", 10, "9E786E7613DDEB65C4198055370E87ACA311D8516CBBDC", "89C2D70C333F565ADD4F00861CD9AAD3",
     "218E81B4516473DECD28338295CE2D07"},
    {"D17", 11, "3893A60CB8A96B9A931908514DD4CE5B", "16AA615AC61230933525F7723DB0C62F",
     "67B8C9775C1EF3A1A50D67F6B8C0328B"},
    {"D21", 10, "F1765B73954F7E4D643ED3CA", "ADE31EA61538BF8FF5F9037FFACF6B7A", "4FD6830D95AEDB3E9CDCB4C4ABCEFA4C"},
    {"G1", 10, "00000000000000000000000000000000", "00000000000000000000000000000000",
     "AB6A50640FF5D7EE82ADCB992D02FF89"},
    {"G2", 10, "000102030405060708090A0B0C0D0E0F", "00112233445566778899AABBCCDDEEFF",
     "8789848F5776D8A95DB9BAEC3CF6EE4A"},
    {"G3", 10, "3893A60CB8A96B9A931908514DD4CE5B", "16AA615AC61230933525F7723DB0C62F",
     "A64AF02965E57E01BCDDF7EADED4571B"},
    {"G4", 10, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
     "A36C571FE30BB8AAB76727B7EBDF0FC2"},
};

const CryptoPP::byte* Bytes(const std::string& s) { return reinterpret_cast<const CryptoPP::byte*>(s.data()); }

TEST(Diamond2, KnownAnswerVectorsBothWays)
{
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.id);
        const std::string key = Unhex(v.key), plain = Unhex(v.plain), cipher = Unhex(v.cipher);
        CryptoPP::byte out[16];

        Diamond2::Encryption enc(Bytes(key), key.size(), v.rounds);
        enc.ProcessBlock(Bytes(plain), out);
        EXPECT_EQ(Hex(out, 16), v.cipher);

        // Decryption starts from the vector's own ciphertext, not from the block just produced, so
        // an error in encryption cannot cancel out here.
        Diamond2::Decryption dec(Bytes(key), key.size(), v.rounds);
        dec.ProcessBlock(Bytes(cipher), out);
        EXPECT_EQ(Hex(out, 16), v.plain);
    }
}

TEST(Diamond2, InPlaceAndXorBlockFollowTheLibraryContract)
{
    const std::string key = Unhex("000102030405060708090A0B0C0D0E0F");
    std::string block = Unhex("00112233445566778899AABBCCDDEEFF");
    const std::string mask(16, '\x5A');
    Diamond2::Encryption enc(Bytes(key), key.size(), 10);
    auto* b = reinterpret_cast<CryptoPP::byte*>(block.data());
    // Input and output are the same buffer, so the cipher must read the whole block before it
    // writes. The result is the encrypted block XORed with the mask: the first byte is 0x87 ^ 0x5A
    // = 0xDD.
    enc.ProcessAndXorBlock(b, Bytes(mask), b);
    // This is the ciphertext of vector G2, which has the same key, plaintext and 10 rounds.
    std::string expected = Unhex("8789848F5776D8A95DB9BAEC3CF6EE4A");
    for (char& c : expected)
        c ^= '\x5A';
    EXPECT_EQ(block, expected);
}

TEST(Diamond2, RejectsRoundCountsOutsideItsRange)
{
    const std::string key(16, '\x01');
    EXPECT_THROW(Diamond2::Encryption(Bytes(key), key.size(), 4), CryptoPP::InvalidArgument);
    // 16 lies just above the 15 rounds that vector V2 uses with success, so this pins the upper
    // limit exactly.
    EXPECT_THROW(Diamond2::Encryption(Bytes(key), key.size(), 16), CryptoPP::InvalidArgument);
    Diamond2::Encryption defaultRounds(Bytes(key), key.size());
    EXPECT_EQ(defaultRounds.BlockSize(), 16u);
}

TEST(Diamond2, WorksUnderTheLibraryCbcMode)
{
    const std::string key = Unhex("3893A60CB8A96B9A931908514DD4CE5B");
    const std::string iv(16, '\x07');
    const std::string plain = "a message that spans more than two blocks of sixteen";
    Diamond2::Encryption enc(Bytes(key), key.size(), 10);
    Diamond2::Decryption dec(Bytes(key), key.size(), 10);
    // The external-cipher modes keep a reference to the block cipher, so enc and dec must outlive
    // them. CBC decryption runs the block cipher backwards and therefore takes the Decryption
    // object.
    CryptoPP::CBC_Mode_ExternalCipher::Encryption cbcEnc(enc, Bytes(iv));
    CryptoPP::CBC_Mode_ExternalCipher::Decryption cbcDec(dec, Bytes(iv));
    std::string cipher, back;
    CryptoPP::StringSource(plain, true, new CryptoPP::StreamTransformationFilter(cbcEnc, new CryptoPP::StringSink(cipher)));
    CryptoPP::StringSource(cipher, true, new CryptoPP::StreamTransformationFilter(cbcDec, new CryptoPP::StringSink(back)));
    // The text has 52 bytes; the filter's default padding for CBC adds 12 to fill the fourth
    // block, which gives 64.
    EXPECT_EQ(cipher.size(), 64u);
    EXPECT_EQ(back, plain);
}

} // namespace
