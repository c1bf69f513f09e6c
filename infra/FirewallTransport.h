// The road from the firewall rules to a firewall program outside this system. No such
// program exists on this platform, so the production transport never finds one; tests
// put a recording transport in its place.
#pragma once

#include <cstdint>
#include <vector>

class FirewallTransport {
public:
    virtual ~FirewallTransport() = default;
    // Looks the firewall program up again; true while one is there to take commands.
    virtual bool FindFirewall() = 0;
    // One delivery attempt of a command block (see CFireWallAccess::BuildCommandBlock);
    // false when it was not delivered, with LastError() telling why (0: timed out).
    virtual bool Deliver(const std::vector<uint8_t>& block) = 0;
    virtual int LastError() const { return 0; }
};

// The transport of the program: there is no firewall program to talk to.
class NoFirewallTransport : public FirewallTransport {
public:
    bool FindFirewall() override { return false; }
    bool Deliver(const std::vector<uint8_t>&) override { return false; }
};
