// How the platform layer reports trouble it copes with on its own (a hive set aside, a
// stale endpoint removed). The platform library sits below the trace facility, so it
// reports through a hook: lines go to stderr until the trace facility installs itself.
#pragma once

namespace platform {

// Receives one finished line (no trailing newline). Called without any platform lock
// held, so a sink may use the registry.
using ReportSink = void (*)(const char* line);

// nullptr restores the default (stderr).
void SetReportSink(ReportSink sink);

// Formats a line and hands it to the sink. Outside text is passed as an argument.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace platform
