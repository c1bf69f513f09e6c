// The large networks the load benchmarks share: the same sizes for the server's start-up
// and for the console's initial load, so their figures can be read together.
#pragma once

#include "simkernel/SimKernel.h"

#include <cstdint>
#include <map>

class CDataSet;

constexpr int kLoadNodes = 100000;
constexpr int kLargeLoadNodes = 300000;

// The bytes of every row and saved key of a data set: what a cache of it cannot do without.
uint64_t RawRowBytes(CDataSet& set);

// One server per size for the whole run, started on first use with its load message
// already built (a server that has served a login before: warm).
inline SimKernel& LoadKernel(int nodes = kLoadNodes)
{
    static std::map<int, SimKernel*> kernels;
    SimKernel*& kernel = kernels[nodes];
    if (!kernel) {
        kernel = new SimKernel(nodes);
        kernel->Start("127.0.0.2", 0); // which builds the load message
    }
    return *kernel;
}
