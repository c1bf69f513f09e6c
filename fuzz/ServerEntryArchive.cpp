// Fuzz target of the document reader: a server entry read from any bytes is refused
// or gives an entry that writes and reads back the same.
#include "kernel/data/KernelData.h"

#include <cstdint>
#include <vector>

namespace {

// Writes an entry as a document does.
std::vector<uint8_t> Store(CKernelData& kd)
{
    std::vector<uint8_t> out;
    CArchive ar(out);
    ar.WriteObject(&kd);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CArchive ar(data, size, CKernelData::ArchiveClasses());
    std::unique_ptr<CObject> object;
    if (!ar.ReadOwnedObject(&CKernelData::kClass, object) || !object)
        return 0;
    auto* kd = static_cast<CKernelData*>(object.get());
    std::vector<uint8_t> again = Store(*kd);
    CArchive back(again.data(), again.size(), CKernelData::ArchiveClasses());
    std::unique_ptr<CObject> second;
    if (!back.ReadOwnedObject(&CKernelData::kClass, second) || !second)
        __builtin_trap();
    if (Store(*static_cast<CKernelData*>(second.get())) != again)
        __builtin_trap();
    return 0;
}
