// What the machine knows of its own network identity: its IPv4 addresses (from
// getifaddrs) and its network adapters with their physical addresses (from
// /sys/class/net), plus a netlink route socket that reports changes of the address list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One local IPv4 address of an interface.
struct LocalAddress {
    std::string name;      // interface name ("lo", "eth0")
    uint32_t index = 0;    // interface index
    uint32_t address = 0;  // network byte order
    uint32_t mask = 0;     // network byte order
};

// One network adapter: the record the adapter lookups read (name, description,
// physical address and its IPv4 addresses as dotted text).
struct AdapterInfo {
    std::string name;
    std::string description;
    uint32_t index = 0;
    uint8_t mac[6] = {};
    std::vector<std::string> ipAddresses;
};

// The local IPv4 addresses: every address of the interfaces that are up, in the system's
// order, but the loopback addresses last, so that the first address is the one by which
// other machines know this one (as a host name lookup would answer).
std::vector<LocalAddress> ReadLocalAddresses();

// Adapters with a six-byte, non-zero physical address (loopback and tunnels have none), by index.
std::vector<AdapterInfo> ReadAdapters();

// "%02X:%02X:%02X:%02X:%02X:%02X"
std::string FormatMac(const uint8_t mac[6]);

// Dotted text of an address in network byte order; empty string for an invalid text.
std::string DottedAddress(uint32_t networkOrder);
// Parses dotted text into network order; false when it is not a dotted IPv4 address.
bool ParseDottedAddress(const std::string& text, uint32_t& networkOrder);

// A netlink route socket that becomes readable when an IPv4 address is added or removed.
// Returns the descriptor, or -1 with errno set.
int OpenAddressChangeSocket();
// Reads and drops what the change socket holds; true when it held at least one change.
bool DrainAddressChangeSocket(int fd);
