#include "platform/HeapSetup.h"

#include <malloc.h>

namespace platform {

void SetUpHeap()
{
    constexpr int kMapThreshold = 32 << 20; // the largest the allocator takes
    constexpr int kTrimThreshold = 128 << 20;
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

} // namespace platform
