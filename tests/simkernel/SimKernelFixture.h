// A simulated kernel started on 127.0.0.2 (any free port) for each test, and wire
// clients connected to it.
#pragma once

#include "WireClient.h"
#include "simkernel/SimKernel.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>

namespace simtest {

// The console's version is read from a registry of the test's own (none: 0).
class SimKernelFixture : public corvane::test::IsolatedTest {
protected:
    void SetUp() override { ASSERT_TRUE(kernel.Start("127.0.0.2", 0)); }

    std::unique_ptr<WireClient> Connected()
    {
        auto c = std::make_unique<WireClient>();
        EXPECT_TRUE(c->Connect(kernel.Port()));
        return c;
    }

    SimKernel kernel;
};

} // namespace simtest
