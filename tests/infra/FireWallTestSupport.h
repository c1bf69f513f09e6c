// Shared by the socket-manager and firewall tests: a firewall transport that records
// the commands it is given, and a capture of the trace lines of one module.
#pragma once

#include "platform/ByteIO.h"
#include "infra/FirewallTransport.h"
#include "infra/Trace.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::test {

class RecordingFirewall : public FirewallTransport {
public:
    bool present = true;
    int failuresLeft = 0;  // deliveries to refuse before accepting again
    int error = 0;
    int attempts = 0;
    std::vector<std::string> commands;  // delivered command texts
    std::vector<std::vector<uint8_t>> blocks;

    bool FindFirewall() override { return present; }
    bool Deliver(const std::vector<uint8_t>& block) override
    {
        ++attempts;
        if (failuresLeft > 0) {
            --failuresLeft;
            return false;
        }
        ByteReader r(block);
        uint32_t size = 0;
        std::string text;
        EXPECT_TRUE(r.U32(size) && r.FixedText(text, 256));
        EXPECT_EQ(size, 260u);
        commands.push_back(text);
        blocks.push_back(block);
        return true;
    }
    int LastError() const override { return error; }
};

// Trace lines of the Network module at every level, as written while the object lives.
class TraceCapture {
public:
    TraceCapture() : m_output("TARN_DEBUG_OUTPUT", "1")
    {
        m_oldLevel = dbg_GetModuleLevel(DBG_NETWORK);
        dbg_SetModuleLevel("Network", 8);
        ::testing::internal::CaptureStderr();
    }
    ~TraceCapture()
    {
        if (!m_taken)
            ::testing::internal::GetCapturedStderr();
        dbg_SetModuleLevel("Network", m_oldLevel);
    }
    std::string Text()
    {
        m_taken = true;
        return ::testing::internal::GetCapturedStderr();
    }

private:
    ScopedEnv m_output;
    int m_oldLevel = 0;
    bool m_taken = false;
};

} // namespace corvane::test
