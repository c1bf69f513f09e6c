// Steps of the trace facility that its own files share (and tests look at).
#pragma once

#include <cstddef>

// Names of the shared trace objects that a trace monitor creates; we only open them.
constexpr const char* kDbgBufferName = "/DEBUG_STRING_BUFFER";
constexpr const char* kDbgSemaphoreName = "/DEBUG_STRING_SEMAPHORE";
constexpr const char* kDbgEventName = "/DEBUG_STRING_EVENT";
constexpr size_t kDbgBufferSize = 4096;

// "Corvane-Network" padded or cut to HeaderLen, plus one blank.
void dbg_FormatHeader(int module, char* out, size_t outSize);
// IndentChar repeated IndentLen x min(depth, 30) times (bounded).
void dbg_MakeIndent(char* out, size_t outSize);
// Adds a line to the monitor's buffer when a monitor created it.
void dbg_WriteSharedBuffer(const char* line);
void dbg_ReadLayoutSettings();
// The debugger output: stderr when TARN_DEBUG_OUTPUT=1.
void dbg_DebugOutput(const char* text);
// The application name (row 0), used in headers and in the registry path of the levels.
const char* dbg_ApplicationName();
// The registry name of a module ("LAST" for an index outside the modules).
const char* dbg_ModuleName(int module);
