// The password scrambler: passwords are stored and sent only as a printable text of
// upper-case hexadecimal cipher text, a 4-character salt and the letter 'A'..'R' of the
// block cipher used (see PassphraseCipher.h). The kernel unscrambles the same form, so
// the form must not change.
//
// The passphrase is the salt followed by a fixed text that both sides know. It is read
// from the registry (kScramblerPassphraseKey / kScramblerPassphraseValue under
// HKEY_LOCAL_MACHINE) once, on first use; without that value it is the built-in text.
//
// Scrambling keeps one process-wide letter, 'T' (a random cipher) at rest: a size query
// with 'T' draws a letter and remembers it so that the scrambling that follows uses the
// same cipher and fits the size returned. Scrambling runs on the UI thread only.
#pragma once

#include <string>

// Scrambled form of a password given in plain; empty when there is nothing to scramble.
class CEncryptedString : public std::string {
public:
    CEncryptedString() = default;
    // letter: 'A'..'R', or 'T' for a random cipher.
    void SetPlainText(const char* password, char letter = 'T');
    // Scrambles with a random cipher, as SetPlainText with 'T'; when the text of the cipher
    // drawn is longer than maxLength, the draw is made again among the ciphers whose text
    // fits. Empty when none fits (the password is too long for that limit).
    void SetPlainTextWithin(const char* password, size_t maxLength);
};

// Plain password unscrambled from a scrambled text; empty when the text cannot be
// unscrambled or holds an empty password.
class CDecryptedString : public std::string {
public:
    CDecryptedString() = default;
    void SetEncryptedText(const char* scrambled);
};

// Scrambles a password. With outSize 0 it only returns the length of the text it will
// write (without the NUL). Results: the text length; 0 for a null password; -1 when out
// cannot hold the text and its NUL, or for a letter other than 'A'..'R' and 'T'.
short EncryptText(const char* password, char* out, unsigned short outSize, char letter);

// Unscrambles a text. With outSize 0 it only returns the password's length. Results:
// the length; -2 for a text it cannot unscramble (not in the scrambled form, a failed
// key check, bad padding); -1 when out cannot hold the password and its NUL.
short DecryptText(const char* scrambled, char* out, unsigned short outSize);

// True when both texts unscramble to the same password. A text that cannot be
// unscrambled equals nothing, not even itself; two empty passwords are equal.
bool CompareEncryptedTexts(const char* a, const char* b);
bool CompareEncryptedStrings(const char* a, const char* b);

// The letter the next scrambling will use ('T': a random one).
char ScramblerCurrentLetter();

inline constexpr const char* kScramblerPassphraseKey = "SOFTWARE\\TARN\\Administrator\\1.0";
inline constexpr const char* kScramblerPassphraseValue = "ScramblerPassphrase";
inline constexpr const char* kScramblerPassphraseDefault = "QRSK Ply.";

// The fixed part of the passphrase, read on first use.
std::string ScramblerFixedPassphrase();
// Reads the fixed part again (start-up, or after the setting changed).
void ReloadScramblerPassphrase();
