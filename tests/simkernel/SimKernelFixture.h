// A simulated kernel started on 127.0.0.2 (any free port) for each test, and wire
// consoles connected to it.
#pragma once

#include "WireConsole.h"
#include "simkernel/SimKernel.h"

#include <gtest/gtest.h>

#include <memory>

namespace simtest {

class SimKernelFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kernel.Start("127.0.0.2", 0)); }

    std::unique_ptr<WireConsole> Connected()
    {
        auto c = std::make_unique<WireConsole>();
        EXPECT_TRUE(c->Connect(kernel.Port()));
        return c;
    }

    SimKernel kernel;
};

} // namespace simtest
