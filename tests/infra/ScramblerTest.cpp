// The password scrambler: every cipher letter round trip, the text layout, refusals of
// damaged or foreign texts, interoperation with the library's own legacy passphrase
// encryptor, the comparison, and the process-wide letter.
#include "infra/EncryptedString.h"
#include "infra/PassphraseCipher.h"
#include "platform/Registry.h"
#include "support/TestEnv.h"

#include <crypto++/default.h>
#include <crypto++/filters.h>
#include <crypto++/hex.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every test reads the passphrase from a registry of its own.
class Scrambler : public corvane::test::IsolatedTest {
protected:
    // The passphrase is read once and then kept for the process, so a text held over from an
    // earlier test would outlive its registry. Reloading here, after the base class is built,
    // makes each test start from its own registry.
    Scrambler() { ReloadScramblerPassphrase(); }
};

// Yields n characters from '!' (33) to 'z' (122): i = 0 gives '!', i = 1 gives '(', i = 13 gives
// 91 % 90 = 1, so '"'. No NUL can occur, so the password keeps its length n when passed as a C
// string. The pattern repeats after 90 characters.
std::string Password(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += char('!' + (i * 7) % 90);
    return s;
}

// Counts bytes first: 8 of key salt, one key-check block, and n / blockSize + 1 data blocks, since
// padding adds at least one byte. Hex doubles that; the 5 are four passphrase salt characters and
// the cipher letter. For blocks of 8, n = 7 gives 2 * (8 + 16) + 5 = 53 and n = 8 gives 69.
size_t ExpectedLength(unsigned blockSize, size_t n)
{
    return 2 * (8 + blockSize * (n / blockSize + 2)) + 5;
}

// Asks for the size with a null buffer, then scrambles into a buffer one larger, because the
// returned length leaves out the NUL. A failure, or a second call that disagrees with the first
// about the length, comes back as an empty string.
std::string Scramble(const std::string& password, char letter)
{
    const short size = EncryptText(password.c_str(), nullptr, 0, letter);
    if (size <= 0)
        return {};
    std::vector<char> out(size_t(size) + 1);
    const short written = EncryptText(password.c_str(), out.data(), static_cast<unsigned short>(out.size()), letter);
    return written == size ? std::string(out.data(), size_t(written)) : std::string();
}

// -2 when refused, else the password.
std::string Unscramble(const std::string& text, short* result = nullptr)
{
    char out[512];
    const short r = DecryptText(text.c_str(), out, sizeof out);
    if (result)
        *result = r;
    return r >= 0 ? std::string(out, size_t(r)) : std::string("<refused>");
}

// The result is a hex digit that differs from c, whatever c is. A changed text therefore still
// decodes, and its refusal must come from the key check.
char FlipHexDigit(char c)
{
    return c == '0' ? '1' : '0';
}

TEST(ScramblerCiphers, TableMatchesTheLibraryCiphers)
{
    ASSERT_EQ(ScramblerCiphers().size(), 18u);
    char letter = 'A';
    for (const ScramblerCipher& c : ScramblerCiphers()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.letter, letter++);
        EXPECT_EQ(FindScramblerCipher(c.letter), &c);
        auto enc = c.makeEncryption();
        auto dec = c.makeDecryption();
        EXPECT_EQ(enc->BlockSize(), c.blockSize);
        EXPECT_EQ(dec->BlockSize(), c.blockSize);
        EXPECT_TRUE(enc->IsValidKeyLength(c.keyLength));
        EXPECT_TRUE(enc->IsForwardTransformation());
        EXPECT_FALSE(dec->IsForwardTransformation());
    }
    // 'S' follows the last cipher, '@' precedes the first, 'T' asks for a random choice and is no
    // cipher itself, and 'a' shows that case counts.
    EXPECT_EQ(FindScramblerCipher('S'), nullptr);
    EXPECT_EQ(FindScramblerCipher('T'), nullptr);
    EXPECT_EQ(FindScramblerCipher('@'), nullptr);
    EXPECT_EQ(FindScramblerCipher('a'), nullptr);
}

TEST_F(Scrambler, EveryLetterRoundTripsWithTheDocumentedLayout)
{
    for (const ScramblerCipher& c : ScramblerCiphers()) {
        const unsigned B = c.blockSize;
        // The lengths sit around the padding boundary. With 8-byte blocks, 7 still fits one data
        // block, while 8 and 9 take two.
        for (size_t n : {size_t(0), size_t(1), size_t(B - 1), size_t(B), size_t(B + 1), size_t(100)}) {
            SCOPED_TRACE(std::string(c.name) + " length " + std::to_string(n));
            const std::string password = Password(n);
            const std::string text = Scramble(password, c.letter);
            ASSERT_EQ(text.size(), ExpectedLength(B, n));
            EXPECT_EQ(text.back(), c.letter);
            for (size_t i = 0; i + 1 < text.size(); ++i) {
                const char ch = text[i];
                ASSERT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')) << "at " << i;
            }
            EXPECT_EQ(Unscramble(text), password);
            EXPECT_EQ(DecryptText(text.c_str(), nullptr, 0), short(n));
        }
    }
}

TEST_F(Scrambler, WrongPassphraseOrFlippedDigitIsRefusedForEveryLetter)
{
    for (const ScramblerCipher& c : ScramblerCiphers()) {
        SCOPED_TRACE(c.name);
        const std::string password = Password(c.blockSize + 1);
        const std::string text = Scramble(password, c.letter);
        ASSERT_EQ(Unscramble(text), password);
        // Index of the first of the four salt characters that stand before the letter. They are
        // not encrypted: put in front of the fixed passphrase, they form the whole one.
        const size_t salt = text.size() - 5;

        std::string otherSalt = text;
        otherSalt[salt] = otherSalt[salt] == 'F' ? 'E' : 'F';
        // Positions in the key salt and in the key-check block: both break the key check.
        std::string flippedKeySalt = text, flippedCheck = text;
        flippedKeySalt[3] = FlipHexDigit(flippedKeySalt[3]);
        // The first 16 digits are the 8 bytes of key salt, so index 17 is the low digit of the
        // first key-check byte; index 3 above falls in the second salt byte.
        flippedCheck[16 + 1] = FlipHexDigit(flippedCheck[16 + 1]);
        for (const std::string& bad : {otherSalt, flippedKeySalt, flippedCheck}) {
            short r = 0;
            EXPECT_EQ(Unscramble(bad, &r), "<refused>");
            EXPECT_EQ(r, -2);
        }

        // The same at the cipher level, where a wrong passphrase is a failed key check.
        std::string bytes;
        // Passing true pumps everything within the constructor, so bytes is complete on the next
        // line. The source owns the decoder and the decoder owns the sink, which is why neither is
        // deleted here.
        CryptoPP::StringSource(text.substr(0, salt), true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(bytes)));
        std::string plain;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        EXPECT_EQ(PassphraseDecrypt(c, "wrong passphrase", data, bytes.size(), plain), PassphraseResult::BadKey);
        EXPECT_TRUE(plain.empty());
        const std::string right = text.substr(salt, 4) + ScramblerFixedPassphrase();
        EXPECT_EQ(PassphraseDecrypt(c, right, data, bytes.size(), plain), PassphraseResult::Ok);
        EXPECT_EQ(plain, password);
        // One byte less leaves no whole number of blocks, so the data is malformed even under the
        // right passphrase.
        EXPECT_EQ(PassphraseDecrypt(c, right, data, bytes.size() - 1, plain), PassphraseResult::Malformed);
    }
}

TEST_F(Scrambler, KnownLengthsOfAnEightCharacterPassword)
{
    // Worked out: blocks of 8 need two data blocks for 8 characters, 2 * (8 + 24) + 5 = 69; blocks
    // of 16 need one, 2 * (8 + 32) + 5 = 85. Blocks of 12 also need one and arrive at 69 again.
    EXPECT_EQ(Scramble("12345678", 'A').size(), 69u);
    EXPECT_EQ(Scramble("12345678", 'F').size(), 85u);
    EXPECT_EQ(Scramble("12345678", 'C').size(), 2u * (8 + 12 * 2) + 5);
}

TEST_F(Scrambler, BadPaddingIsRefused)
{
    // Sixteen plain bytes ending in 0 make a last data block that, once the block of
    // full padding after it is cut off, ends in the pad count 0.
    const ScramblerCipher& c = *FindScramblerCipher('Q');
    const std::string passphrase = std::string("1234") + ScramblerFixedPassphrase();
    // Adding the character '\0' appends a real sixteenth byte; a C string literal would have added
    // nothing.
    const std::string sixteen = std::string(15, 'x') + '\0';
    std::vector<uint8_t> padded;
    ASSERT_TRUE(PassphraseEncrypt(c, passphrase, MakeKeySalt(passphrase),
                                  reinterpret_cast<const uint8_t*>(sixteen.data()), 16, padded));
    ASSERT_EQ(padded.size(), 8u + 48u);
    // Drops the padding block and keeps salt, key check and data. The passphrase is still right,
    // so the refusal below comes from the pad count and not from the key.
    padded.resize(8 + 32);
    std::string plain;
    EXPECT_EQ(PassphraseDecrypt(c, passphrase, padded.data(), padded.size(), plain), PassphraseResult::Malformed);
    EXPECT_TRUE(plain.empty());
}

TEST_F(Scrambler, MalformedTextsAreRefused)
{
    const std::string valid = Scramble("password", 'B');
    ASSERT_EQ(Unscramble(valid), "password");
    const size_t hex = valid.size() - 5;
    std::string lower = valid;
    // Only the hex part changes case. The salt characters enter the passphrase as text, so another
    // case there would be another passphrase.
    for (size_t i = 0; i < hex; ++i)
        lower[i] = char(std::tolower(static_cast<unsigned char>(lower[i])));
    EXPECT_EQ(Unscramble(lower), "password");

    const std::string tail = valid.substr(hex);
    // 'B' works in 8-byte blocks, so 16 digits are a block. With the last block cut off, the data
    // ends in "password", whose final byte 'd' (100) is no possible pad count. The forty zeros are
    // 20 bytes, below the 24 of salt, key check and one data block.
    const std::string cases[] = {
        "",
        "ABCD",
        "ABCDA",
        valid.substr(0, valid.size() - 1) + "S",
        valid.substr(0, valid.size() - 1) + "T",
        valid.substr(0, valid.size() - 1) + "7",
        valid.substr(0, valid.size() - 1) + "a",
        valid.substr(1),                                   // odd number of digits
        valid.substr(0, hex - 2) + tail,                   // a byte short
        valid.substr(0, hex - 16) + tail,                  // a block short
        valid.substr(0, hex) + "00000000" + tail,          // half a block more
        valid.substr(0, 10) + "G" + valid.substr(11),      // not a hex digit
        valid.substr(0, 10) + " " + valid.substr(11),
        std::string(40, '0') + tail,                       // below the minimum size
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        short r = 0;
        EXPECT_EQ(Unscramble(text, &r), "<refused>");
        EXPECT_EQ(r, -2);
        EXPECT_EQ(DecryptText(text.c_str(), nullptr, 0), -2);
    }
    EXPECT_EQ(DecryptText(nullptr, nullptr, 0), -2);
    CDecryptedString d;
    d.SetEncryptedText("ABCD");
    EXPECT_TRUE(d.empty());
}

TEST_F(Scrambler, OutBuffersAreNeverOverrun)
{
    const std::string text = Scramble("hunter2", 'E');
    ASSERT_EQ(text.size(), ExpectedLength(8, 7));

    char out[64];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(DecryptText(text.c_str(), out, 7), -1);  // no room for the NUL
    EXPECT_EQ(out[0], '#');
    EXPECT_EQ(DecryptText(text.c_str(), out, 8), 7);
    EXPECT_STREQ(out, "hunter2");
    EXPECT_EQ(out[8], '#');

    // Two extra bytes: one for the NUL and one as a guard that must keep its '#'.
    std::vector<char> enc(text.size() + 2, '#');
    const auto exact = static_cast<unsigned short>(text.size());
    EXPECT_EQ(EncryptText("hunter2", enc.data(), exact, 'E'), -1);
    EXPECT_EQ(enc[0], '#');
    EXPECT_EQ(EncryptText("hunter2", enc.data(), exact + 1, 'E'), short(text.size()));
    EXPECT_EQ(enc[text.size()], '\0');
    EXPECT_EQ(enc[text.size() + 1], '#');
    // Null is a size query when it comes with size 0; with a size of 10 it is an error.
    EXPECT_EQ(EncryptText("hunter2", nullptr, 10, 'E'), -1);
}

TEST_F(Scrambler, SizeQueryRemembersTheRandomLetterForTheScramblingThatFollows)
{
    ASSERT_EQ(ScramblerCurrentLetter(), 'T');
    for (int i = 0; i < 20; ++i) {
        // The text length depends on the cipher, so the letter drawn for the query must also serve
        // the next call. For these 13 characters, blocks of 8, 12 and 16 give 69, 93 and 85; a
        // fresh draw could need more than the size just returned.
        const short size = EncryptText("some password", nullptr, 0, 'T');
        // Read before the scrambling, which uses the letter up and puts 'T' back.
        const char remembered = ScramblerCurrentLetter();
        ASSERT_GE(remembered, 'A');
        ASSERT_LE(remembered, 'R');
        std::vector<char> out(size_t(size) + 1);
        ASSERT_EQ(EncryptText("some password", out.data(), static_cast<unsigned short>(out.size()), 'T'), size);
        EXPECT_EQ(out[size_t(size) - 1], remembered);
        EXPECT_EQ(ScramblerCurrentLetter(), 'T');
    }

    EXPECT_EQ(EncryptText("x", nullptr, 0, 'C'), short(ExpectedLength(12, 1)));
    EXPECT_EQ(ScramblerCurrentLetter(), 'C');
    std::vector<char> out(200);
    ASSERT_GT(EncryptText("x", out.data(), 200, 'T'), 0);  // 'T' keeps the remembered 'C'
    EXPECT_EQ(std::string(out.data()).back(), 'C');
    EXPECT_EQ(ScramblerCurrentLetter(), 'T');

    // Letters that name no cipher are refused in a size query and in a real call alike, and leave
    // the remembered letter as it was.
    EXPECT_EQ(EncryptText("x", nullptr, 0, 'Z'), -1);
    EXPECT_EQ(EncryptText("x", out.data(), 200, 'S'), -1);
    EXPECT_EQ(ScramblerCurrentLetter(), 'T');
    EXPECT_EQ(EncryptText(nullptr, out.data(), 200, 'T'), 0);
}

TEST_F(Scrambler, RandomScramblingsDifferAndAllUnscramble)
{
    CEncryptedString a, b;
    a.SetPlainText("same password");
    b.SetPlainText("same password", 'T');
    EXPECT_NE(a, b);
    CDecryptedString da, db;
    da.SetEncryptedText(a.c_str());
    db.SetEncryptedText(b.c_str());
    EXPECT_EQ(da, "same password");
    EXPECT_EQ(db, "same password");

    CEncryptedString none;
    // Null leaves no text at all, whereas the empty password below is scrambled like any other and
    // gives a full text.
    none.SetPlainText(nullptr);
    EXPECT_TRUE(none.empty());
    CEncryptedString empty;
    empty.SetPlainText("");
    EXPECT_FALSE(empty.empty());
    CDecryptedString de;
    de.SetEncryptedText(empty.c_str());
    EXPECT_TRUE(de.empty());
}

// Under a length limit the draw keeps to the ciphers whose text fits: for 128 characters
// every cipher up to 31 bytes, 8- and 12-byte blocks up to 35, 8-byte blocks up to 39,
// none from 40 on. Every cipher that fits is drawn, and every text unscrambles.
TEST_F(Scrambler, LimitedScramblingDrawsOnlyAmongTheCiphersThatFit)
{
    // The lists follow from the length formula with a limit of 128. Blocks of 16 take 117
    // characters for 31 bytes but 149 for 32; blocks of 12 take 117 for 35 and 141 for 36; blocks
    // of 8 take 117 for 39 and 133 for 40. So 'F', 'O', 'Q' and 'R' drop out first, then 'C'.
    const std::string all = "ABCDEFGHIJKLMNOPQR";
    const std::string blocks8and12 = "ABCDEGHIJKLMNP";
    const std::string blocks8 = "ABDEGHIJKLMNP";
    const struct {
        size_t length;
        std::string fitting;
    } cases[] = {{31, all}, {32, blocks8and12}, {35, blocks8and12}, {36, blocks8}, {39, blocks8}, {40, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string password = Password(c.length);
        std::string drawn;
        // Draws are random, so the loop runs until every fitting letter has turned up. With 18
        // equally likely letters, missing one in 3000 draws is practically impossible.
        for (int i = 0; i < 3000 && drawn.size() < c.fitting.size(); ++i) {
            CEncryptedString s;
            s.SetPlainTextWithin(password.c_str(), 128);
            if (c.fitting.empty()) {
                EXPECT_TRUE(s.empty());
                break;
            }
            ASSERT_LE(s.size(), 128u);
            ASSERT_NE(c.fitting.find(s.back()), std::string::npos) << s.back();
            if (drawn.find(s.back()) == std::string::npos) {
                drawn += s.back();
                CDecryptedString back;
                back.SetEncryptedText(s.c_str());
                EXPECT_EQ(back, password);
            }
        }
        // Comparing sizes is enough: drawn holds no letter twice and none outside the fitting
        // list.
        EXPECT_EQ(drawn.size(), c.fitting.size());
        EXPECT_EQ(ScramblerCurrentLetter(), 'T');
    }
}

TEST_F(Scrambler, CompareIsByPasswordAcrossSaltsAndLetters)
{
    const std::string f = Scramble("letmein", 'F'), q = Scramble("letmein", 'Q'), a = Scramble("letmein", 'A');
    const std::string a2 = Scramble("letmein", 'A');
    // Same password and same letter, yet the texts differ, so the comparisons below cannot succeed
    // by comparing characters.
    EXPECT_NE(a, a2);
    EXPECT_TRUE(CompareEncryptedStrings(f.c_str(), q.c_str()));
    EXPECT_TRUE(CompareEncryptedStrings(a.c_str(), a2.c_str()));
    EXPECT_TRUE(CompareEncryptedStrings(q.c_str(), q.c_str()));

    const std::string other = Scramble("letmeiN", 'F'), longer = Scramble("letmein!", 'F');
    EXPECT_FALSE(CompareEncryptedStrings(f.c_str(), other.c_str()));
    EXPECT_FALSE(CompareEncryptedStrings(f.c_str(), longer.c_str()));

    const std::string e1 = Scramble("", 'D'), e2 = Scramble("", 'R');
    EXPECT_TRUE(CompareEncryptedStrings(e1.c_str(), e2.c_str()));
    EXPECT_FALSE(CompareEncryptedStrings(e1.c_str(), f.c_str()));

    // A text that cannot be unscrambled equals nothing, not even itself.
    EXPECT_FALSE(CompareEncryptedStrings("", ""));
    EXPECT_FALSE(CompareEncryptedStrings("ABCD", "ABCD"));
    std::string broken = f;
    broken[f.size() - 2] = broken[f.size() - 2] == 'F' ? 'E' : 'F';
    EXPECT_FALSE(CompareEncryptedStrings(broken.c_str(), broken.c_str()));
    EXPECT_FALSE(CompareEncryptedStrings(broken.c_str(), f.c_str()));
    EXPECT_FALSE(CompareEncryptedStrings(nullptr, f.c_str()));
}

// Letter A is the library's legacy passphrase encryptor itself; each side must read the
// other's output.
class LegacyInterop : public Scrambler, public ::testing::WithParamInterface<size_t> {};

TEST_P(LegacyInterop, OurTextDecryptsWithTheLibraryDecryptor)
{
    const std::string password = Password(GetParam());
    const std::string text = Scramble(password, 'A');
    ASSERT_FALSE(text.empty());
    const std::string passphrase = text.substr(text.size() - 5, 4) + ScramblerFixedPassphrase();

    std::string plain;
    CryptoPP::LegacyDecryptor* decryptor = new CryptoPP::LegacyDecryptor(passphrase.c_str(), new CryptoPP::StringSink(plain));
    const std::string hex = text.substr(0, text.size() - 5);
    // Passing false holds the data back until PumpAll, so that the assertion can catch what the
    // decryptor throws.
    CryptoPP::StringSource source(hex, false, new CryptoPP::HexDecoder(decryptor));
    // The decryptor throws on a failed key check (and is back to waiting once done).
    ASSERT_NO_THROW(source.PumpAll());
    EXPECT_EQ(plain, password);

    const std::string wrong = "0000" + ScramblerFixedPassphrase();
    CryptoPP::StringSource refused(hex, false,
                                   new CryptoPP::HexDecoder(new CryptoPP::LegacyDecryptor(wrong.c_str())));
    EXPECT_THROW(refused.PumpAll(), CryptoPP::KeyBadErr);
}

TEST_P(LegacyInterop, LibraryOutputUnscramblesWithOurs)
{
    const std::string password = Password(GetParam());
    const std::string salt = "7A3F";
    const std::string passphrase = salt + ScramblerFixedPassphrase();
    std::string hex;
    CryptoPP::StringSource(password, true,
                           new CryptoPP::LegacyEncryptor(passphrase.c_str(), new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex))));
    const std::string text = hex + salt + "A";
    EXPECT_EQ(text.size(), ExpectedLength(8, password.size()));
    EXPECT_EQ(Unscramble(text), password);

    CDecryptedString plain;
    plain.SetEncryptedText(text.c_str());
    EXPECT_EQ(plain, password);
    EXPECT_TRUE(CompareEncryptedStrings(text.c_str(), Scramble(password, 'M').c_str()));
}

TEST_F(Scrambler, FixedPassphraseComesFromTheMachineRegistry)
{
    EXPECT_EQ(ScramblerFixedPassphrase(), "QRSK Ply.");
    const std::string builtIn = Scramble("top secret", 'K');

    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Create(platform::Hive::LocalMachine, kScramblerPassphraseKey,
                                            platform::RegAccess::ReadWrite, key),
              platform::REG_OK);
    ASSERT_EQ(key.SetString(kScramblerPassphraseValue, "another fixed text"), platform::REG_OK);
    EXPECT_EQ(ScramblerFixedPassphrase(), "QRSK Ply.");  // read once, until reloaded
    ReloadScramblerPassphrase();
    EXPECT_EQ(ScramblerFixedPassphrase(), "another fixed text");

    const std::string custom = Scramble("top secret", 'K');
    EXPECT_EQ(Unscramble(custom), "top secret");
    // The fixed passphrase is not recorded in the text, so texts made under an earlier one become
    // unreadable once it changes.
    EXPECT_EQ(Unscramble(builtIn), "<refused>");

    // Neither an empty value nor one of another type is a passphrase.
    for (int variant = 0; variant < 2; ++variant) {
        ASSERT_EQ(key.DeleteValue(kScramblerPassphraseValue), platform::REG_OK);
        ASSERT_EQ(variant == 0 ? key.SetString(kScramblerPassphraseValue, "") : key.SetDword(kScramblerPassphraseValue, 7),
                  platform::REG_OK);
        ReloadScramblerPassphrase();
        // Falls back to the built-in text rather than to an empty passphrase or the one read
        // earlier.
        EXPECT_EQ(ScramblerFixedPassphrase(), "QRSK Ply.");
        EXPECT_EQ(Unscramble(builtIn), "top secret");
        EXPECT_EQ(Unscramble(custom), "<refused>");
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LegacyInterop, ::testing::Values(0, 1, 7, 8, 9, 100));

} // namespace
