// The passphrase encryptor behind the password scrambler: the library's classic
// passphrase construction (8-byte key salt, a key-check block, key and IV mashed from
// passphrase and salt with SHA-1 over 200 rounds, CBC with the usual padding), with the
// block cipher, its block size and key length chosen by a letter 'A'..'R'.
// With letter 'A' (two-key triple DES) the output is exactly that of the library's
// legacy default encryptor, and each decrypts the other's output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace CryptoPP {
class BlockCipher;
}

struct ScramblerCipher {
    char letter;
    const char* name;
    unsigned blockSize;  // B
    unsigned keyLength;  // K
    int rounds;          // 0: the cipher's fixed or usual count
    std::unique_ptr<CryptoPP::BlockCipher> (*makeEncryption)();
    std::unique_ptr<CryptoPP::BlockCipher> (*makeDecryption)();
};

// The 18 ciphers, in letter order.
std::span<const ScramblerCipher> ScramblerCiphers();
// The cipher of a letter, or null for anything but 'A'..'R'.
const ScramblerCipher* FindScramblerCipher(char letter);

constexpr size_t kKeySaltLength = 8;
using KeySalt = std::array<uint8_t, kKeySaltLength>;

// A fresh key salt: SHA-1 over the passphrase, the time and the processor clock.
KeySalt MakeKeySalt(const std::string& passphrase);

// Bytes the encryptor puts out for a plain text of plainSize bytes.
size_t PassphraseEncryptedSize(const ScramblerCipher& cipher, size_t plainSize);

// Key salt, then CBC over the key check and the plain bytes, padded. False only when
// the library fails (out of memory).
bool PassphraseEncrypt(const ScramblerCipher& cipher, const std::string& passphrase, const KeySalt& salt,
                       const uint8_t* plain, size_t plainSize, std::vector<uint8_t>& out);

enum class PassphraseResult {
    Ok,
    Malformed,  // a length no encryptor output has, or bad padding
    BadKey,     // the key check does not match: another passphrase or a damaged text
};

// Reads exactly size bytes. On anything but Ok, plain is left empty.
PassphraseResult PassphraseDecrypt(const ScramblerCipher& cipher, const std::string& passphrase,
                                   const uint8_t* data, size_t size, std::string& plain);
