// How the programs' heap takes memory from the system and hands it back. Row buffers of
// a few megabytes come and go with every pushed change and every table block; by default
// each is mapped fresh and unmapped again when freed, and an unmapping stalls every
// thread of the process while their address translations are flushed, so a merge of
// 1,000 rows spent most of its time waiting for the rows it had merged the time before.
// And every page the heap touches for the first time is a fault: on a virtual machine
// each 4 KiB one may cost some 15 microseconds, so a console loading and showing a large
// network spent more time in the faults of its heap than in building its tree.
#pragma once

#include <cstddef>

namespace platform {

// Blocks below 32 MiB come from the heap and go back to it; the heap gives memory back to
// the system once 128 MiB lie free at its end. A table of a whole large network (hundreds
// of megabytes) is still mapped on its own and returned when it goes. The heap's next
// 120 MiB are taken at once, untouched, and asked to come in 2 MiB pages (one fault for
// 512 small ones); the system may refuse, and then they come as before. Called first
// thing in main, before any thread starts. An allocator that refuses a setting (as a
// sanitizer's does) keeps its defaults, which work the same, only slower.
void SetUpHeap();

// The size of a huge page on the machines the programs run on.
constexpr size_t kHugePageBytes = size_t(2) << 20;

// Asks that the whole 2 MiB pages inside [block, block + bytes) come in 2 MiB pages when
// first touched (pages already touched stay as they are). Advice only: the system may
// refuse it.
void AdviseHugePages(const void* block, size_t bytes);

} // namespace platform
