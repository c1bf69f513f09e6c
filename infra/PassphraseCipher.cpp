/*
 * Encrypts and decrypts byte strings under a passphrase with one of a table of block ciphers. Both
 * directions derive the same check block, key and IV from passphrase and salt, then key the chosen
 * cipher and run it in CBC mode. The output is the salt in clear, followed by the encrypted check
 * block, plain bytes and padding; decryption takes the salt from the front and compares the check
 * block before it touches the rest. Nothing is kept between calls.
 */
#include "infra/PassphraseCipher.h"

#include "infra/Diamond2.h"

#include <crypto++/3way.h>
#include <crypto++/algparam.h>
#include <crypto++/argnames.h>
#include <crypto++/blowfish.h>
#include <crypto++/cast.h>
#include <crypto++/des.h>
#include <crypto++/filters.h>
#include <crypto++/gost.h>
#include <crypto++/idea.h>
#include <crypto++/misc.h>
#include <crypto++/modes.h>
#include <crypto++/rc5.h>
#include <crypto++/safer.h>
#include <crypto++/serpent.h>
#include <crypto++/sha.h>
#include <crypto++/shark.h>
#include <crypto++/square.h>
#include <crypto++/tea.h>
#include <crypto++/twofish.h>

#include <cstring>
#include <ctime>
#include <exception>

using CryptoPP::byte;

namespace {

// The classic passphrase construction counts the first mashing round as one of these.
constexpr int kMashIterations = 200;

// Gives each cipher class a plain function with one common signature, so the table can hold a
// pointer to it. The object has no key until Keyed sets one.
template <class C>
std::unique_ptr<CryptoPP::BlockCipher> MakeEnc()
{
    return std::make_unique<typename C::Encryption>();
}

template <class C>
std::unique_ptr<CryptoPP::BlockCipher> MakeDec()
{
    return std::make_unique<typename C::Decryption>();
}

template <class C>
constexpr ScramblerCipher Entry(char letter, const char* name, unsigned b, unsigned k, int rounds = 0)
{
    return {letter, name, b, k, rounds, &MakeEnc<C>, &MakeDec<C>};
}

// FindScramblerCipher indexes this table by letter - 'A', so rows must stay in letter order
// without gaps. Block and key lengths here drive the key derivation and the size arithmetic, so
// they must match what the class takes.
const ScramblerCipher kCiphers[] = {
    Entry<CryptoPP::DES_EDE2>('A', "DES-EDE2", 8, 16),
    Entry<CryptoPP::DES_EDE3>('B', "DES-EDE3", 8, 24),
    Entry<CryptoPP::ThreeWay>('C', "3-Way", 12, 12, 11),
    Entry<CryptoPP::Blowfish>('D', "Blowfish", 8, 16),
    Entry<CryptoPP::CAST128>('E', "CAST-128", 8, 16),
    Entry<Diamond2>('F', "Diamond2", 16, 16, 10),
    Entry<CryptoPP::GOST>('G', "GOST", 8, 32),
    Entry<CryptoPP::IDEA>('H', "IDEA", 8, 16),
    Entry<CryptoPP::RC5>('I', "RC5", 8, 16, 12),
    Entry<CryptoPP::SAFER_K>('J', "SAFER-K64", 8, 8, 6),
    Entry<CryptoPP::SAFER_K>('K', "SAFER-K128", 8, 16, 10),
    Entry<CryptoPP::SAFER_SK>('L', "SAFER-SK64", 8, 8, 8),
    Entry<CryptoPP::SAFER_SK>('M', "SAFER-SK128", 8, 16, 10),
    Entry<CryptoPP::SHARK>('N', "SHARK", 8, 16, 6),
    Entry<CryptoPP::Square>('O', "Square", 16, 16),
    Entry<CryptoPP::TEA>('P', "TEA", 8, 16),
    Entry<CryptoPP::Twofish>('Q', "Twofish", 16, 16),
    Entry<CryptoPP::Serpent>('R', "Serpent", 16, 16),
};

// Joins passphrase and extra without a separator. digest must have room for the full 20 bytes.
void Hash(const std::string& passphrase, const byte* extra, size_t extraSize, byte* digest)
{
    CryptoPP::SHA1 sha;
    sha.Update(reinterpret_cast<const byte*>(passphrase.data()), passphrase.size());
    sha.Update(extra, extraSize);
    sha.Final(digest);
}

// The library's key-and-IV mash: every round hashes, per 20-byte block of the output
// buffer, two counter bytes (the block's offset) and the input, the first round's
// input being passphrase + salt, each later round's the whole previous buffer.
void DeriveKeyIv(const std::string& passphrase, const KeySalt& salt, byte* out, size_t outSize)
{
    constexpr size_t D = CryptoPP::SHA1::DIGESTSIZE;
    CryptoPP::SecByteBlock input(passphrase.size() + salt.size());
    std::memcpy(input.data(), passphrase.data(), passphrase.size());
    std::memcpy(input.data() + passphrase.size(), salt.data(), salt.size());

    // Rounded up to whole digests: letter 'A' needs 16 + 8 = 24 bytes, so the buffer is 40 and two
    // blocks are hashed per round. All 40 feed the next round, though only 24 are handed out.
    const size_t bufSize = (outSize + D - 1) / D * D;
    // Later rounds read buf while they produce output, so the digests gather in next; writing
    // straight into buf would change the input of the round's second block.
    CryptoPP::SecByteBlock buf(bufSize), next(bufSize);
    CryptoPP::SHA1 sha;
    auto round = [&](const byte* in, size_t inSize) {
        for (size_t i = 0; i < bufSize; i += D) {
            // High byte first: the block at offset 20 gets the bytes 0, 20. Final also resets sha
            // for the next block.
            const byte counter[2] = {byte(i >> 8), byte(i)};
            sha.Update(counter, 2);
            sha.Update(in, inSize);
            sha.Final(next.data() + i);
        }
        std::memcpy(buf.data(), next.data(), bufSize);
    };
    round(input.data(), input.size());
    // Starts at 1 because the round above counts as the first, which makes 200 in all.
    for (int i = 1; i < kMashIterations; ++i)
        round(buf.data(), bufSize);
    std::memcpy(out, buf.data(), outSize);
}

// Secure blocks wipe their memory when freed, so the derived secrets don't linger after a call.
struct Keys {
    CryptoPP::SecByteBlock check, key, iv;
};

Keys DeriveKeys(const ScramblerCipher& cipher, const std::string& passphrase, const KeySalt& salt)
{
    Keys keys;
    byte digest[CryptoPP::SHA1::DIGESTSIZE];
    Hash(passphrase, salt.data(), salt.size(), digest);
    // One SHA-1 over passphrase and salt, cut to a block. The largest block in the table is 16
    // bytes, so the 20-byte digest suffices.
    keys.check.Assign(digest, cipher.blockSize);

    // Key and IV are cut from one mashed run, key first. Changing either length or the order makes
    // existing texts undecryptable.
    CryptoPP::SecByteBlock keyIv(cipher.keyLength + cipher.blockSize);
    DeriveKeyIv(passphrase, salt, keyIv.data(), keyIv.size());
    keys.key.Assign(keyIv.data(), cipher.keyLength);
    keys.iv.Assign(keyIv.data() + cipher.keyLength, cipher.blockSize);
    return keys;
}

std::unique_ptr<CryptoPP::BlockCipher> Keyed(const ScramblerCipher& cipher, bool encryption, const Keys& keys)
{
    auto c = encryption ? cipher.makeEncryption() : cipher.makeDecryption();
    // The round count is passed only where the table names one; the other classes are keyed with
    // their default.
    if (cipher.rounds)
        c->SetKey(keys.key.data(), keys.key.size(), CryptoPP::MakeParameters(CryptoPP::Name::Rounds(), cipher.rounds));
    else
        c->SetKey(keys.key.data(), keys.key.size());
    return c;
}

} // namespace

std::span<const ScramblerCipher> ScramblerCiphers()
{
    return kCiphers;
}

const ScramblerCipher* FindScramblerCipher(char letter)
{
    if (letter < 'A' || letter > 'R')
        return nullptr;
    return &kCiphers[letter - 'A'];
}

KeySalt MakeKeySalt(const std::string& passphrase)
{
    const uint32_t now = uint32_t(std::time(nullptr));
    const uint32_t ticks = uint32_t(std::clock());
    byte extra[8];
    for (int i = 0; i < 4; ++i) {
        // Low byte first by shifts, so the hashed bytes don't depend on the host's byte order.
        extra[i] = byte(now >> (8 * i));
        extra[4 + i] = byte(ticks >> (8 * i));
    }
    byte digest[CryptoPP::SHA1::DIGESTSIZE];
    Hash(passphrase, extra, sizeof extra, digest);
    KeySalt salt;
    std::memcpy(salt.data(), digest, salt.size());
    return salt;
}

// The 2 stands for the check block and the block that padding completes or adds. With 8-byte
// blocks, 10 plain bytes give 8 + 8 x (1 + 2) = 32; 16 give 40, since a full last block still gets
// a whole block of padding.
size_t PassphraseEncryptedSize(const ScramblerCipher& cipher, size_t plainSize)
{
    return kKeySaltLength + cipher.blockSize * (plainSize / cipher.blockSize + 2);
}

bool PassphraseEncrypt(const ScramblerCipher& cipher, const std::string& passphrase, const KeySalt& salt,
                       const uint8_t* plain, size_t plainSize, std::vector<uint8_t>& out)
{
    out.clear();
    try {
        const Keys keys = DeriveKeys(cipher, passphrase, salt);
        auto block = Keyed(cipher, true, keys);
        // The mode object only refers to the block cipher, so block must outlive it.
        CryptoPP::CBC_Mode_ExternalCipher::Encryption cbc(*block, keys.iv.data());

        std::string body;
        // The filter owns the sink and deletes it; body itself stays ours.
        CryptoPP::StreamTransformationFilter filter(cbc, new CryptoPP::StringSink(body),
                                                    CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING);
        // Check block and text form one CBC stream, so the text's first block is chained to the
        // encrypted check.
        filter.Put(keys.check.data(), keys.check.size());
        filter.Put(plain, plainSize);
        filter.MessageEnd();

        out.assign(salt.begin(), salt.end());
        out.insert(out.end(), body.begin(), body.end());
        CryptoPP::SecureWipeBuffer(reinterpret_cast<byte*>(body.data()), body.size());
        return true;
    } catch (const std::exception&) {
        out.clear();
        return false;
    }
}

PassphraseResult PassphraseDecrypt(const ScramblerCipher& cipher, const std::string& passphrase,
                                   const uint8_t* data, size_t size, std::string& plain)
{
    plain.clear();
    const size_t B = cipher.blockSize;
    // At least the key-check block and one block holding padding.
    if (size < kKeySaltLength + 2 * B || (size - kKeySaltLength) % B != 0)
        return PassphraseResult::Malformed;

    // With 8-byte blocks the sizes that get here are 24, 32, 40 and so on, so both the salt and
    // the check block can be read without further tests.
    KeySalt salt;
    std::memcpy(salt.data(), data, salt.size());
    const byte* body = data + kKeySaltLength;
    const size_t bodySize = size - kKeySaltLength;
    try {
        const Keys keys = DeriveKeys(cipher, passphrase, salt);
        auto block = Keyed(cipher, false, keys);

        // The key-check block alone first, as the library's decryptor does: a wrong
        // passphrase is told apart from damaged padding.
        CryptoPP::SecByteBlock check(B);
        // Decrypting one block and XORing it with the IV is the first CBC step done by hand. It
        // leaves no chaining state behind, so the full pass below can start from the same IV.
        block->ProcessAndXorBlock(body, keys.iv.data(), check.data());
        if (!CryptoPP::VerifyBufsEqual(check.data(), keys.check.data(), B))
            return PassphraseResult::BadKey;

        CryptoPP::CBC_Mode_ExternalCipher::Decryption cbc(*block, keys.iv.data());
        // Room for the whole body: padding can only make the result shorter.
        CryptoPP::SecByteBlock decrypted(bodySize);
        // Owned by the filter, so the pointer is good only while the filter lives. It is kept to
        // learn the length left after the padding is removed.
        CryptoPP::ArraySink* sink = new CryptoPP::ArraySink(decrypted.data(), decrypted.size());
        CryptoPP::StreamTransformationFilter filter(cbc, sink, CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING);
        filter.Put(body, bodySize);
        filter.MessageEnd();
        const size_t total = size_t(sink->TotalPutLength());
        if (total < B)
            return PassphraseResult::Malformed;
        // The first B bytes are the check block, already compared above, and not part of the text.
        plain.assign(reinterpret_cast<const char*>(decrypted.data()) + B, total - B);
        return PassphraseResult::Ok;
    } catch (const std::exception&) {
        // Bad padding (InvalidCiphertext) or the library out of memory.
        plain.clear();
        return PassphraseResult::Malformed;
    }
}
