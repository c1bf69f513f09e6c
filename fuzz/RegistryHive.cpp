// The hive parser on any input: it must never crash, and whatever it accepts must be
// written back to a text that reads as the same tree.
#include "platform/RegistryNode.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::RegistryNode root;
    std::string error;
    if (!platform::ParseHive(text, "HKEY_LOCAL_MACHINE", root, error))
        return 0;
    const std::string written = platform::WriteHive(root, "HKEY_LOCAL_MACHINE");
    platform::RegistryNode again;
    if (!platform::ParseHive(written, "HKEY_LOCAL_MACHINE", again, error))
        std::abort();
    if (platform::WriteHive(again, "HKEY_LOCAL_MACHINE") != written)
        std::abort();
    return 0;
}
