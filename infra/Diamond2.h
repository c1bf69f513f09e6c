// Diamond2: a 128-bit block cipher whose only key-dependent part is its substitution
// boxes (one box per byte position and round, built by shuffling under a key-driven
// CRC-32), with a fixed bit permutation between rounds. Crypto++ dropped it long ago,
// but texts scrambled under it must still unscramble, so it lives here in the
// library's own block-cipher shape: Diamond2::Encryption(key, length, rounds) works
// with the library's modes like any of its built-in ciphers.
#pragma once

#include <crypto++/seckey.h>
#include <crypto++/secblock.h>

struct Diamond2_Info : public CryptoPP::FixedBlockSize<16>,
                       public CryptoPP::VariableKeyLength<16, 1, 256>,
                       public CryptoPP::VariableRounds<10, 5, 15>
{
    static const char* StaticAlgorithmName() { return "Diamond2"; }
};

class Diamond2 : public Diamond2_Info, public CryptoPP::BlockCipherDocumentation {
    class Base : public CryptoPP::BlockCipherImpl<Diamond2_Info> {
    public:
        void UncheckedSetKey(const CryptoPP::byte* key, unsigned int length,
                             const CryptoPP::NameValuePairs& params) override;

    protected:
        // Builds the forward boxes, round-major: box (r, j) starts at (r * 16 + j) * 256.
        void BuildBoxes(const CryptoPP::byte* key, unsigned int length, unsigned int rounds);

        unsigned int m_rounds = 0;
        CryptoPP::SecByteBlock m_boxes;
    };

    class Enc : public Base {
    public:
        void ProcessAndXorBlock(const CryptoPP::byte* in, const CryptoPP::byte* xorBlock,
                                CryptoPP::byte* out) const override;
    };

    class Dec : public Base {
    public:
        void UncheckedSetKey(const CryptoPP::byte* key, unsigned int length,
                             const CryptoPP::NameValuePairs& params) override;
        void ProcessAndXorBlock(const CryptoPP::byte* in, const CryptoPP::byte* xorBlock,
                                CryptoPP::byte* out) const override;
    };

public:
    typedef CryptoPP::BlockCipherFinal<CryptoPP::ENCRYPTION, Enc> Encryption;
    typedef CryptoPP::BlockCipherFinal<CryptoPP::DECRYPTION, Dec> Decryption;
};
