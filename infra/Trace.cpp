// Trace lines: the level test, the line layout and its two truncation rules, the scope
// tracer and the hex dumps. The shared buffer is TraceBuffer.cpp, the registry
// reading TraceLevels.cpp.
#include "infra/Trace.h"

#include "infra/TraceInternal.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

constexpr int kLineSize = 512;      // 511 characters and the NUL
// The mark takes 19 bytes with its NUL, so a cut line ends at 491 + 19 = 510 of the 512 bytes.
constexpr int kTruncatedKeep = 491; // prefix + format text before the truncation mark
// Caps the drawn indent only; the depth count itself may go higher.
constexpr int kMaxDepth = 30;
// Bounds that keep the prefix (at most ~27 characters of tick, ids and level, plus
// header and indent) well inside a line, whatever the registry says.
constexpr uint32_t kMaxHeaderLen = 200;
// At worst the prefix is 27 + 201 + 240 = 468 characters, still below kTruncatedKeep.
constexpr size_t kMaxIndent = 240;

// Row DBG_MODULE_COUNT is the end row "LAST": lookups stop there and it never gets a level.
const char* const kModuleNames[DBG_MODULE_COUNT + 1] = {"Corvane", "Main", "MainView", "Monitoring", "DBOut",
                                                         "DBIn",    "Network", "RCI",   "LAST"};
// Levels and layout may change on the UI thread while other threads trace.
std::atomic<int32_t> g_levels[DBG_MODULE_COUNT] = {};
std::atomic<char> g_indentChar{'.'};
std::atomic<uint32_t> g_headerLen{20};
std::atomic<uint32_t> g_indentLen{3};
// One count for all threads: a scope open in one thread also indents the lines of the others.
std::atomic<int> g_depth{0};

// Only the low 16 bits of level count, so 0x10003 is tested as 3. The comparison is signed and
// wide, so a negative module level silences even level 0.
bool Passes(int module, unsigned level)
{
    return module >= 0 && module < DBG_MODULE_COUNT &&
           int64_t(level & 0xFFFF) <= int64_t(g_levels[module].load(std::memory_order_relaxed));
}

// Milliseconds of the monotonic clock, cut to 32 bits: wraps to 0 after about 49.7 days.
uint32_t TickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

// Builds the line in one stack buffer and hands it to both outputs. The caller has already tested
// module and format, and still owns args.
void WriteLine(int module, unsigned level, const char* format, va_list args)
{
    // Widest header, its trailing blank and the NUL.
    char header[kMaxHeaderLen + 2];
    char indent[kMaxIndent + 1];
    dbg_FormatHeader(module, header, sizeof header);
    dbg_MakeIndent(indent, sizeof indent);

    char line[kLineSize];
    int prefix = std::snprintf(line, sizeof line, "%6u*%3X.%3X: [%u]%s%s", TickCount(), unsigned(getpid()) & 0xFFF,
                               unsigned(gettid()) & 0xFFF, level & 0xFFFF, header, indent);
    // snprintf returns the length it wanted, or a negative value on failure. The clamp keeps line
    // + prefix inside the buffer and keep below from going negative.
    prefix = std::clamp(prefix, 0, kTruncatedKeep);
    const size_t formatLength = std::strlen(format);
    if (formatLength + size_t(prefix) >= size_t(kLineSize)) {
        // Too long to expand safely: show the format text itself, cut, and say so.
        static const char kMark[] = "*** Truncated ***\n";
        // With a 60-character prefix, a format of 452 or more lands here and its first 431
        // characters are kept. The format is always longer than keep, so the copy stays inside it.
        const size_t keep = size_t(kTruncatedKeep - prefix);
        std::memcpy(line + prefix, format, keep);
        std::memcpy(line + prefix + keep, kMark, sizeof kMark);
    } else {
        // The second rule: a short format whose arguments expand too far is cut at 511 characters,
        // possibly losing its newline. The notice goes to the debugger output alone, ahead of the
        // line.
        int n = std::vsnprintf(line + prefix, size_t(kLineSize - prefix), format, args);
        if (n > 0 && prefix + n >= kLineSize)
            dbg_DebugOutput("*** THE FOLLOWING DBGMSG DOES NOT FIT IN STACK ALLOCATED STRING ***\n");
    }
    dbg_WriteSharedBuffer(line);
    dbg_DebugOutput(line);
}

} // namespace

const char* dbg_ApplicationName() { return kModuleNames[0]; }

const char* dbg_ModuleName(int module)
{
    return module >= 0 && module < DBG_MODULE_COUNT ? kModuleNames[module] : kModuleNames[DBG_MODULE_COUNT];
}

void dbg_DebugOutput(const char* text)
{
    const char* on = std::getenv("TARN_DEBUG_OUTPUT");
    if (on && std::strcmp(on, "1") == 0)
        std::fputs(text, stderr);
}

// module indexes the name table unchecked, so it must be a valid row; Passes sees to that for
// trace lines.
void dbg_FormatHeader(int module, char* out, size_t outSize)
{
    char full[80];
    std::snprintf(full, sizeof full, "%s-%s", kModuleNames[0], kModuleNames[module]);
    const int width = int(std::min(g_headerLen.load(std::memory_order_relaxed), kMaxHeaderLen));
    // Width pads and precision cuts, both to the same number: at 20, "Corvane-Network" (15
    // characters) gets 5 blanks, then the separating one.
    std::snprintf(out, outSize, "%-*.*s ", width, width, full);
}

// outSize must be at least 1 for the NUL. With a length of 3, depth 4 gives 12 characters, and
// depth 100 counts as 30 and gives 90.
void dbg_MakeIndent(char* out, size_t outSize)
{
    const size_t depth = size_t(std::clamp(g_depth.load(std::memory_order_relaxed), 0, kMaxDepth));
    const uint64_t wanted = uint64_t(g_indentLen.load(std::memory_order_relaxed)) * depth;
    const size_t n = size_t(std::min<uint64_t>({wanted, kMaxIndent, outSize - 1}));
    std::memset(out, g_indentChar.load(std::memory_order_relaxed), n);
    out[n] = '\0';
}

// Three separate stores: a line written meanwhile by another thread may mix old and new settings.
void dbg_SetLayout(const DbgLayout& layout)
{
    g_indentChar = layout.indentChar;
    g_headerLen = std::min(layout.headerLen, kMaxHeaderLen);
    g_indentLen = std::min<uint32_t>(layout.indentLen, kMaxIndent);
}

DbgLayout dbg_GetLayout()
{
    DbgLayout layout;
    layout.indentChar = g_indentChar;
    layout.headerLen = g_headerLen;
    layout.indentLen = g_indentLen;
    return layout;
}

// The level is tested before any formatting, so a silenced call costs little. The result is 0
// whether or not a line was written.
int dbg_Message(int module, unsigned level, const char* format, ...)
{
    if (!Passes(module, level) || !format)
        return 0;
    va_list args;
    va_start(args, format);
    WriteLine(module, level, format, args);
    va_end(args);
    return 0;
}

int dbg_Print(unsigned level, const char* format, ...)
{
    if (!Passes(DBG_MAIN, level) || !format)
        return 0;
    va_list args;
    va_start(args, format);
    WriteLine(DBG_MAIN, level, format, args);
    va_end(args);
    return 0;
}

// The name must match exactly, case included. A null name or the end row "LAST" finds nothing and
// returns false.
bool dbg_SetModuleLevel(const char* module, int level)
{
    for (int i = 0; module && i < DBG_MODULE_COUNT; ++i)
        if (std::strcmp(kModuleNames[i], module) == 0) {
            g_levels[i] = level;
            return true;
        }
    return false;
}

int dbg_GetModuleLevel(int module)
{
    return module >= 0 && module < DBG_MODULE_COUNT ? g_levels[module].load(std::memory_order_relaxed) : 0;
}

// ---- scopes ----------------------------------------------------------------------

void dbg_Enter(const char* scope, unsigned level, int module)
{
    if (!Passes(module, level))
        return;
    // The name is text, never a format.
    dbg_Message(module, level, "%.252s()\n", scope ? scope : "");
    dbg_Message(module, level, "{\n");
    // Raised after the brace is written, so name and brace share the outer indent and only what
    // follows moves in.
    ++g_depth;
}

void dbg_Leave(const char*, unsigned level, int module)
{
    if (!Passes(module, level))
        return;
    // Stops at zero, since a level raised inside a scope lets this exit pass though its entry was
    // never counted. A failed exchange reloads depth, so the test is repeated on the current
    // value.
    int depth = g_depth.load();
    while (depth > 0 && !g_depth.compare_exchange_weak(depth, depth - 1)) {
    }
    // Written after the count drops, which lines it up with its opening brace.
    dbg_Message(module, level, "}\n");
}

// ---- hex dumps -------------------------------------------------------------------

namespace {

// count is in items of width bytes, so count x width bytes must be readable at address. A null
// address reads nothing and prints just the address field.
void Dump(unsigned level, const char* title, const void* address, uint16_t count, int width)
{
    if (!Passes(DBG_MAIN, level))
        return;
    if (title)
        dbg_Print(level, "%s\n", title);
    const auto* at = static_cast<const unsigned char*>(address);
    if (!at)
        count = 0;
    // 32 bytes a line whatever the width. The longest line, 12 characters of address and 32 x 3 of
    // bytes, is 108 and fits the buffer.
    const int perLine = 32 / width;
    char line[128];
    int used = 0;
    auto begin = [&](const unsigned char* first) {
        // Shows the low 32 bits of the address as two halves.
        const uintptr_t a = reinterpret_cast<uintptr_t>(first);
        used = std::snprintf(line, sizeof line, "[%04X:%04X] ", unsigned(a >> 16) & 0xFFFF, unsigned(a) & 0xFFFF);
    };
    begin(at);
    int inLine = 0;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* item = at + size_t(i) * size_t(width);
        const size_t room = sizeof line - size_t(used);
        if (width == 1) {
            used += std::snprintf(line + used, room, "%02X ", unsigned(*item));
        } else if (width == 2) {
            uint16_t v;
            // Copied, not dereferenced, because the address may be unaligned; the value shows in
            // host byte order.
            std::memcpy(&v, item, 2);
            used += std::snprintf(line + used, room, "%04X ", unsigned(v));
        } else {
            uint32_t v;
            std::memcpy(&v, item, 4);
            used += std::snprintf(line + used, room, "%08X ", unsigned(v));
        }
        if (++inLine == perLine) {
            dbg_Print(level, "%s\n", line);
            begin(item + width);
            inLine = 0;
        }
    }
    // Runs unconditionally: 40 bytes print as 32 and 8, while exactly 32 are followed by a line
    // holding only the next address.
    dbg_Print(level, "%s\n", line);
}

} // namespace

void dbg_DumpBytes(unsigned level, const char* title, const void* address, uint16_t count)
{
    Dump(level, title, address, count, 1);
}

// count is in words: the maximum of 65535 covers 131070 bytes.
void dbg_DumpWords(unsigned level, const char* title, const void* address, uint16_t count)
{
    Dump(level, title, address, count, 2);
}

void dbg_DumpDwords(unsigned level, const char* title, const void* address, uint16_t count)
{
    Dump(level, title, address, count, 4);
}
