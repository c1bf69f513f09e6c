/*
 * Formats a message and passes it to the current sink, an atomic pointer that starts as the stderr
 * writer and that SetReportSink may swap.
 */
#include "platform/Report.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace platform {

namespace {

void StderrSink(const char* line)
{
    std::fprintf(stderr, "%s\n", line);
}

std::atomic<ReportSink> g_sink{&StderrSink};

} // namespace

void SetReportSink(ReportSink sink)
{
    g_sink.store(sink ? sink : &StderrSink);
}

void Report(const char* format, ...)
{
    // Longer messages are cut to 1023 bytes.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_sink.load()(line);
}

} // namespace platform
