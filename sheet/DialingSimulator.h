// Where the call commands find the dialing simulator. The simulator is a dialog of the
// routing pages, a layer above the commands' own reach; the pages install it from their
// file, and the running console's call services run it through here.
#pragma once

#include <string>

class CAdminDoc;
class CKernelData;

namespace lcr {

// Runs the simulator modally for the server, starting from the endpoint (a node's key).
using DialingSimulatorRun = void (*)(CAdminDoc& doc, CKernelData& server, const std::string& endpoint);

// The simulator installed (null: none).
DialingSimulatorRun GetDialingSimulator();

// Installs a simulator for the life of the program (a static object of its file).
class DialingSimulatorRegistration {
public:
    explicit DialingSimulatorRegistration(DialingSimulatorRun run);
    DialingSimulatorRegistration(const DialingSimulatorRegistration&) = delete;
    DialingSimulatorRegistration& operator=(const DialingSimulatorRegistration&) = delete;
};

} // namespace lcr
