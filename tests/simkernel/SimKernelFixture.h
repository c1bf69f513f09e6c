// A simulated kernel started on 127.0.0.2 (any free port) for each test, and wire
// clients connected to it.
#pragma once

#include "WireClient.h"
#include "simkernel/SimKernel.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace simtest {

// The console's version is read from a registry of the test's own (none: 0).
class SimKernelFixture : public corvane::test::IsolatedTest {
protected:
    void SetUp() override
    {
        kernel.SetLoginReporter([this](const std::string& line) {
            std::lock_guard lock(m_reportedMutex);
            m_reported.push_back(line);
        });
        ASSERT_TRUE(kernel.Start("127.0.0.2", 0));
    }

    // The login and logout lines the kernel printed so far.
    std::vector<std::string> Reported()
    {
        std::lock_guard lock(m_reportedMutex);
        return m_reported;
    }

    std::unique_ptr<WireClient> Connected()
    {
        auto c = std::make_unique<WireClient>();
        EXPECT_TRUE(c->Connect(kernel.Port()));
        return c;
    }

private:
    // Before the kernel: its thread reports while it stops.
    std::mutex m_reportedMutex;
    std::vector<std::string> m_reported;

protected:
    SimKernel kernel;
};

} // namespace simtest
