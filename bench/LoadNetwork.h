// The large network the load benchmarks share: the same size for the server's start-up
// and for the console's initial load, so their figures can be read together.
#pragma once

#include "simkernel/SimKernel.h"

constexpr int kLoadNodes = 100000;

// One server for the whole run, started on first use with its load message already built.
inline SimKernel& LoadKernel()
{
    static SimKernel* kernel = [] {
        auto* k = new SimKernel(kLoadNodes);
        k->Start("127.0.0.2", 0);
        k->WithDatabase([](CSimDatabase& db) { db.LoadMessage(); }); // a running server has it built
        return k;
    }();
    return *kernel;
}
