// Unscrambling of outside text (configuration documents, the kernel): whatever the
// bytes, DecryptText answers with a length or a refusal and stays inside its input and
// its out buffer.
#include "infra/EncryptedString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The text is a C string: hand it over in a buffer of exactly its length plus NUL.
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';

    const short length = DecryptText(text.get(), nullptr, 0);
    if (length < -2)
        std::abort();
    if (length >= 0) {
        const size_t room = size_t(length) + 1;
        std::unique_ptr<char[]> out(new char[room]);
        if (DecryptText(text.get(), out.get(), static_cast<unsigned short>(room)) != length)
            std::abort();
        if (out[size_t(length)] != '\0')
            std::abort();
        if (length > 0 && DecryptText(text.get(), out.get(), static_cast<unsigned short>(length)) != -1)
            std::abort();
        if (!CompareEncryptedTexts(text.get(), text.get()))
            std::abort();
    } else if (CompareEncryptedTexts(text.get(), text.get())) {
        std::abort();
    }
    CDecryptedString plain;
    plain.SetEncryptedText(text.get());
    if (plain.size() != (length > 0 ? size_t(length) : 0))
        std::abort();
    return 0;
}
