// Where the storage of large tables (and of other large blocks that a load fills at once,
// such as the main view's items) comes from and goes to. A refresh, or a reconnect to
// a server that restarted, frees the previous load's hundreds of megabytes and at once
// asks for as much again. Handed the freed block back, the new load writes into pages
// the process still has, instead of faulting in and zeroing as many fresh ones (on a
// virtual machine, pages freed a while ago may first have to be backed by the host
// again, which makes a first login cost several later ones). One block is kept; while it
// waits the system may take its pages back whenever it needs them (MADV_FREE), so an
// idle console keeps no memory that could serve better elsewhere.
#pragma once

#include <cstddef>

namespace row_storage {

// Blocks this large come from here, in huge pages.
constexpr size_t kLarge = size_t(4) << 20;
// Blocks this large are kept for the next load when freed.
constexpr size_t kKeptMin = size_t(32) << 20;

// At least n bytes (n >= kLarge), contents undefined: the kept block when it fits (then
// *reused, when given, is set: its pages are already in place), else fresh storage with a
// little room to spare, so that the next load of a slightly larger network still fits
// it. Throws std::bad_alloc.
void* AllocateLarge(size_t n, bool* reused = nullptr);
// n bytes of any size (at least one), contents undefined: large ones as above, others
// from the C heap. Throws std::bad_alloc.
void* Allocate(size_t n, bool* reused = nullptr);
// Frees storage from AllocateLarge or from the C heap; a large block may be kept.
void Free(void* p);
// Gives the whole pages strictly inside [first, last) back to the system with this
// madvise advice (the pages at its edges may hold others' bytes). Advice only: on
// failure they stay.
void GiveBack(const void* first, const void* last, int advice);
// The bytes of the block kept, for an account of the heap in use (0 when none).
size_t KeptBytes();
// Frees the kept block now.
void DropKept();

} // namespace row_storage
