/*
 * Keeps one function pointer in a function-local static, so a registration made during static
 * initialization finds it ready.
 */
#include "sheet/DialingSimulator.h"

namespace lcr {

namespace {

DialingSimulatorRun& Installed()
{
    static DialingSimulatorRun run = nullptr;
    return run;
}

} // namespace

DialingSimulatorRun GetDialingSimulator()
{
    return Installed();
}

DialingSimulatorRegistration::DialingSimulatorRegistration(DialingSimulatorRun run)
{
    Installed() = run;
}

} // namespace lcr
