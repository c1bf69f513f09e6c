/*
 * Scrambles passwords into printable text and back. A text is the hex of the encrypted bytes, then
 * four salt characters, then the letter of the cipher used; the salt in front of a fixed
 * passphrase gives the cipher's passphrase, so a text carries all else that unscrambling needs.
 * Writing takes two calls of EncryptText, a size query and then the real one, linked by a letter
 * remembered process-wide. The string classes wrap these pairs of calls and stay empty when one
 * fails.
 */
#include "infra/EncryptedString.h"

#include "infra/PassphraseCipher.h"
#include "platform/Registry.h"

#include <crypto++/filters.h>
#include <crypto++/hex.h>
#include <crypto++/misc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

// As an argument this asks for a randomly drawn cipher; as the value of g_letter it means that no
// letter is remembered.
constexpr char kRandomLetter = 'T';
constexpr size_t kSaltLength = 4;
constexpr size_t kTailLength = kSaltLength + 1;  // salt and letter
// Results are shorts, so no text or password longer than this is ever made or accepted.
constexpr size_t kMaxLength = 32767;
constexpr size_t kMaxFixedPassphrase = 1024;

// Carries the letter chosen by a size query to the call that writes, since ciphers may differ in
// the length they give.
std::atomic<char> g_letter{kRandomLetter};

std::mutex g_passphraseLock;
bool g_passphraseLoaded = false;
std::string g_fixedPassphrase;

// Keeps the peer's fixed text unless an installation sets its own; an empty or
// oversized value is taken for a mistake, not for a passphrase.
std::string LoadFixedPassphrase()
{
    platform::RegistryKey key;
    std::string value;
    if (platform::RegistryKey::Open(platform::Hive::LocalMachine, kScramblerPassphraseKey, platform::RegAccess::Read,
                                    key) != platform::REG_OK ||
        key.QueryString(kScramblerPassphraseValue, value) != platform::REG_OK || value.empty() ||
        value.size() > kMaxFixedPassphrase)
        return kScramblerPassphraseDefault;
    return value;
}

// Four upper-case hex digits of a number below 0x8000, padded on the right with '8'.
std::string MakeSalt(unsigned number)
{
    char hex[16];
    // The mask keeps the number to four digits, so resize only pads and never cuts: 0x1A becomes
    // "1A" and then "1A88".
    std::snprintf(hex, sizeof hex, "%X", number & 0x7FFFu);
    std::string salt(hex);
    salt.resize(kSaltLength, '8');
    return salt;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Wipes a string when the scope ends, on every return path. It holds a reference, so it must be
// declared after the string it guards.
class Wiped {
public:
    explicit Wiped(std::string& s) : m_s(s) {}
    ~Wiped() { CryptoPP::SecureWipeBuffer(reinterpret_cast<CryptoPP::byte*>(m_s.data()), m_s.size()); }
    Wiped(const Wiped&) = delete;
    Wiped& operator=(const Wiped&) = delete;

private:
    std::string& m_s;
};

// The whole unscrambling: the password, or false for a text it cannot unscramble.
bool Unscramble(const char* text, std::string& plain)
{
    plain.clear();
    if (!text)
        return false;
    // The bounded scan stops one past the limit, enough to tell an overlong text without reading
    // on for its end.
    const size_t length = strnlen(text, kMaxLength + 1);
    if (length <= kTailLength - 1 || length > kMaxLength)
        return false;
    const ScramblerCipher* cipher = FindScramblerCipher(text[length - 1]);
    if (!cipher)
        return false;

    // A text of 69 characters has 69 - 5 = 64 hex digits, which give 32 bytes; the salt is at 64
    // to 67 and the letter at 68.
    const size_t hexLength = length - kTailLength;
    if (hexLength % 2 != 0)
        return false;
    // HexDecoder skips characters that are not hex digits, so without this check a damaged text
    // would decode to fewer bytes instead of being refused.
    for (size_t i = 0; i < hexLength; ++i)
        if (!IsHexDigit(text[i]))
            return false;
    std::string bytes;
    CryptoPP::StringSource(reinterpret_cast<const CryptoPP::byte*>(text), hexLength, true,
                           new CryptoPP::HexDecoder(new CryptoPP::StringSink(bytes)));

    const std::string passphrase = std::string(text + hexLength, kSaltLength) + ScramblerFixedPassphrase();
    return PassphraseDecrypt(*cipher, passphrase, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                             plain) == PassphraseResult::Ok;
}

} // namespace

std::string ScramblerFixedPassphrase()
{
    // Held during the load too, so threads arriving together read the registry once. The caller
    // gets a copy, which a later reload cannot change.
    std::lock_guard<std::mutex> lock(g_passphraseLock);
    if (!g_passphraseLoaded) {
        g_fixedPassphrase = LoadFixedPassphrase();
        g_passphraseLoaded = true;
    }
    return g_fixedPassphrase;
}

void ReloadScramblerPassphrase()
{
    // Read before the lock is taken, so users of the current passphrase do not wait for the
    // registry.
    std::string fixed = LoadFixedPassphrase();
    std::lock_guard<std::mutex> lock(g_passphraseLock);
    g_fixedPassphrase = std::move(fixed);
    g_passphraseLoaded = true;
}

char ScramblerCurrentLetter()
{
    return g_letter;
}

// Returns the text's length without the NUL, 0 for a null password, or -1 on failure. An outSize
// of 0 only asks for the length.
short EncryptText(const char* password, char* out, unsigned short outSize, char letter)
{
    if (letter != kRandomLetter && !FindScramblerCipher(letter))
        return -1;
    if (letter != kRandomLetter)
        g_letter = letter;
    if (!password)
        return 0;

    const bool sizeQuery = outSize == 0;
    std::srand(unsigned(std::clock()));
    const std::string salt = MakeSalt(unsigned(std::rand()));
    char use = g_letter;
    // A size query for a random letter always draws anew, while a writing call draws only if none
    // is remembered. The draw relies on the cipher letters running from 'A' without gaps, as the
    // lookup below is not checked.
    if (letter == kRandomLetter && (sizeQuery || use == kRandomLetter))
        use = char('A' + std::rand() % int(ScramblerCiphers().size()));
    const ScramblerCipher& cipher = *FindScramblerCipher(use);

    const size_t plainSize = strnlen(password, kMaxLength + 1);
    // Two hex digits per encrypted byte plus the tail: 32 bytes give 2 * 32 + 5 = 69.
    const size_t textLength = 2 * PassphraseEncryptedSize(cipher, plainSize) + kTailLength;
    if (sizeQuery) {
        // The length follows from the letter alone; the scrambling itself comes with the
        // call that writes, which uses the letter remembered here.
        if (textLength > kMaxLength)
            return -1;
        g_letter = use;
        return short(textLength);
    }

    // The remembered letter serves one writing call, and is dropped even if that call then fails.
    g_letter = kRandomLetter;
    // Room for the NUL as well: the text is handed on as a C string.
    if (textLength > kMaxLength || !out || outSize < textLength + 1)
        return -1;

    const std::string passphrase = salt + ScramblerFixedPassphrase();
    std::vector<uint8_t> bytes;
    if (!PassphraseEncrypt(cipher, passphrase, MakeKeySalt(passphrase), reinterpret_cast<const uint8_t*>(password),
                           plainSize, bytes))
        return -1;
    std::string hex;
    CryptoPP::StringSource(bytes.data(), bytes.size(), true,
                           new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), true));
    // The room in out was checked against textLength, so the hex must have exactly the predicted
    // size before it is copied.
    if (hex.size() + kTailLength != textLength)
        return -1;
    std::memcpy(out, hex.data(), hex.size());
    std::memcpy(out + hex.size(), salt.data(), kSaltLength);
    out[textLength - 1] = use;
    out[textLength] = '\0';
    return short(textLength);
}

// Returns the password's length, -2 if the text cannot be unscrambled, or -1 if out is null or too
// small. A size query does the full decryption as well.
short DecryptText(const char* scrambled, char* out, unsigned short outSize)
{
    std::string plain;
    Wiped wipe(plain);
    if (!Unscramble(scrambled, plain) || plain.size() > kMaxLength)
        return -2;
    if (outSize == 0)
        return short(plain.size());
    if (!out || plain.size() + 1 > outSize)
        return -1;
    std::memcpy(out, plain.data(), plain.size());
    out[plain.size()] = '\0';
    return short(plain.size());
}

// Compares the passwords, since salt and cipher can make two texts of one password differ. A text
// that cannot be unscrambled equals nothing, not even itself.
bool CompareEncryptedTexts(const char* a, const char* b)
{
    std::string plainA, plainB;
    Wiped wipeA(plainA), wipeB(plainB);
    if (!Unscramble(a, plainA) || !Unscramble(b, plainB))
        return false;
    return plainA == plainB;
}

bool CompareEncryptedStrings(const char* a, const char* b)
{
    return CompareEncryptedTexts(a, b);
}

void CEncryptedString::SetPlainText(const char* password, char letter)
{
    clear();
    const short size = EncryptText(password, nullptr, 0, letter);
    if (size <= 0)
        return;
    // One more for the NUL; at the longest this is 32768, which still fits an unsigned short.
    std::vector<char> buffer(size_t(size) + 1);
    const short written = EncryptText(password, buffer.data(), static_cast<unsigned short>(buffer.size()), letter);
    if (written > 0)
        assign(buffer.data(), size_t(written));
}

void CEncryptedString::SetPlainTextWithin(const char* password, size_t maxLength)
{
    // The first try may draw any cipher; only if its text is too long is a second draw made among
    // those that fit. If none fits, the string stays empty.
    SetPlainText(password, kRandomLetter);
    if (size() <= maxLength)
        return;
    clear();
    if (!password)
        return;
    // The text's length follows from the block size alone, so which ciphers fit is known
    // before any of them runs.
    const size_t plainSize = strnlen(password, kMaxLength + 1);
    std::vector<char> fitting;
    for (const ScramblerCipher& cipher : ScramblerCiphers())
        if (2 * PassphraseEncryptedSize(cipher, plainSize) + kTailLength <= maxLength)
            fitting.push_back(cipher.letter);
    if (fitting.empty())
        return;
    SetPlainText(password, fitting[size_t(std::rand()) % fitting.size()]);
}

void CDecryptedString::SetEncryptedText(const char* scrambled)
{
    clear();
    const short size = DecryptText(scrambled, nullptr, 0);
    // An empty password ends here too, so the caller sees the same empty string as after a
    // failure.
    if (size <= 0)
        return;
    std::string buffer(size_t(size) + 1, '\0');
    Wiped wipe(buffer);
    const short written = DecryptText(scrambled, buffer.data(), static_cast<unsigned short>(buffer.size()));
    if (written > 0)
        assign(buffer.data(), size_t(written));
}
