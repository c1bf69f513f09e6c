/*
 * Reads the machine's IPv4 addresses and network adapters afresh on each call and keeps nothing
 * between calls. Addresses come from getifaddrs; adapters come from sysfs and are then joined by
 * interface name with a second getifaddrs list. The netlink pair works beside them: the descriptor
 * from OpenAddressChangeSocket is passed to DrainAddressChangeSocket once readable, and a true
 * result says only that something changed, so the caller has to read the list again.
 */
#include "infra/LocalAddresses.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// A file that is missing or unreadable gives an empty string, which the checks in ReadAdapters
// then reject.
std::string ReadSysText(const std::string& iface, const char* file)
{
    std::ifstream in("/sys/class/net/" + iface + "/" + file);
    std::string line;
    std::getline(in, line);
    return line;
}

// mac is written only after all six parts have matched. Text after the sixth part is ignored, so
// the caller checks the address length separately.
bool ParseMac(const std::string& text, uint8_t mac[6])
{
    unsigned b[6];
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        mac[i] = uint8_t(b[i]);
    return true;
}

} // namespace

std::vector<LocalAddress> ReadLocalAddresses()
{
    std::vector<LocalAddress> normal, loopback;
    ifaddrs* list = nullptr;
    // A failed query looks the same to the caller as a machine without addresses.
    if (getifaddrs(&list) != 0)
        return {};
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // ifa_addr can be null for an interface without an address. One with several addresses
        // appears once for each and yields as many entries.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP))
            continue;
        LocalAddress entry;
        entry.name = a->ifa_name ? a->ifa_name : "";
        entry.index = if_nametoindex(entry.name.c_str());
        entry.address = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr;
        if (a->ifa_netmask && a->ifa_netmask->sa_family == AF_INET)
            entry.mask = reinterpret_cast<const sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr;
        (a->ifa_flags & IFF_LOOPBACK ? loopback : normal).push_back(entry);
    }
    freeifaddrs(list);
    normal.insert(normal.end(), loopback.begin(), loopback.end());
    return normal;
}

std::vector<AdapterInfo> ReadAdapters()
{
    std::vector<AdapterInfo> adapters;
    DIR* dir = opendir("/sys/class/net");
    if (!dir)
        return adapters;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        AdapterInfo info;
        // The addr_len test keeps out longer hardware addresses, whose first six bytes ParseMac
        // would otherwise accept.
        if (ReadSysText(name, "addr_len") != "6" || !ParseMac(ReadSysText(name, "address"), info.mac))
            continue;
        // Linux gives loopback a six-byte address of zeros, so it passes the length test and is
        // dropped here.
        if (std::all_of(std::begin(info.mac), std::end(info.mac), [](uint8_t b) { return b == 0; }))
            continue;
        info.name = name;
        info.description = name;
        info.index = if_nametoindex(name.c_str());
        adapters.push_back(std::move(info));
    }
    closedir(dir);
    // readdir promises no order; sorting by index makes the result repeatable.
    std::sort(adapters.begin(), adapters.end(),
              [](const AdapterInfo& a, const AdapterInfo& b) { return a.index < b.index; });

    ifaddrs* list = nullptr;
    // Unlike ReadLocalAddresses, this does not ask whether the interface is up. If the query
    // fails, every adapter ends with the placeholder address below.
    if (getifaddrs(&list) == 0) {
        for (AdapterInfo& info : adapters)
            for (ifaddrs* a = list; a; a = a->ifa_next)
                if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET && a->ifa_name && info.name == a->ifa_name)
                    info.ipAddresses.push_back(
                        DottedAddress(reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr));
        freeifaddrs(list);
    }
    // An adapter without an address still reports one, as "0.0.0.0".
    for (AdapterInfo& info : adapters)
        if (info.ipAddresses.empty())
            info.ipAddresses.push_back("0.0.0.0");
    return adapters;
}

std::string FormatMac(const uint8_t mac[6])
{
    char text[24];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

std::string DottedAddress(uint32_t networkOrder)
{
    in_addr a;
    a.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &a, text, sizeof text) ? text : "";
}

// networkOrder is left untouched when the text does not parse.
bool ParseDottedAddress(const std::string& text, uint32_t& networkOrder)
{
    in_addr a;
    if (inet_pton(AF_INET, text.c_str(), &a) != 1)
        return false;
    networkOrder = a.s_addr;
    return true;
}

int OpenAddressChangeSocket()
{
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0)
        return -1;
    sockaddr_nl local;
    std::memset(&local, 0, sizeof local);
    local.nl_family = AF_NETLINK;
    // Subscribes to IPv4 address changes only; link and route messages are not delivered.
    local.nl_groups = RTMGRP_IPV4_IFADDR;
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        // close may overwrite errno, and the caller is to see why bind failed.
        int err = errno;
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

bool DrainAddressChangeSocket(int fd)
{
    bool changed = false;
    alignas(nlmsghdr) char buffer[8192];
    for (;;) {
        // Reads until nothing is left, since a single change may be followed by others already
        // queued. MSG_DONTWAIT makes the last read return instead of waiting, even on a blocking
        // descriptor.
        ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == ENOBUFS) {  // changes were lost: the list must be read again anyway
            changed = true;
            continue;
        }
        if (n <= 0)
            return changed;
        int len = int(n);
        // One read can hold several messages; NLMSG_NEXT steps to the next and lowers len, which
        // NLMSG_OK checks before the header is used.
        for (nlmsghdr* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, len); h = NLMSG_NEXT(h, len))
            if (h->nlmsg_type == RTM_NEWADDR || h->nlmsg_type == RTM_DELADDR)
                changed = true;
    }
}
