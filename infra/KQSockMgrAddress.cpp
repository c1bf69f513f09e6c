// The socket manager's view of the machine's own addresses and adapters.
#include "infra/KQRegistry.h"
#include "infra/KQSockMgr.h"
#include "infra/Trace.h"

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>

// Shared by every manager in the process. The addresses here, the entries below and
// m_dwIndexOfIpToBind are rebuilt together by InitIPAddress.
std::vector<uint32_t> CKQSockMgr::m_anLocalIPAddressArray;
std::vector<std::string> CKQSockMgr::m_anLocalAdaptersArray;
std::string CKQSockMgr::m_strIPToBind;
// Position in the address list of the address to bind; 0xFFFFFFFF means that no entry matches it.
uint32_t CKQSockMgr::m_dwIndexOfIpToBind = 0xFFFFFFFF;
CKQSocket* CKQSockMgr::m_pChangesSocket = nullptr;
uint32_t CKQSockMgr::m_dwIndexOfAdapterToUse = 0;
int CKQSockMgr::m_offsetOfAdapaterFromIpAddress = 0;

namespace {
// Guards the process-wide lists above and the entries below.
std::mutex& AddressLock()
{
    // Made on first use, so it is ready whichever source file's static objects are set up first.
    // It is not recursive: a function holding it must not call another one here that takes it.
    static std::mutex lock;
    return lock;
}
// Same order as m_anLocalIPAddressArray, so one position means the same address in both.
std::vector<LocalAddress> g_addressEntries;
std::function<std::vector<LocalAddress>()> g_addressSource;

bool EqualNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The address a caller gets when the list is empty: "any address".
constexpr uint32_t kNoAddress = 0;

// The entry at a position, the first when out of range; kNoAddress for an empty list.
uint32_t AddressAt(uint32_t position)
{
    // The caller holds AddressLock. With three entries, position 2 gives the third, while 3 or the
    // "no match" value 0xFFFFFFFF gives the first.
    const auto& list = CKQSockMgr::m_anLocalIPAddressArray;
    if (list.empty())
        return kNoAddress;
    return position < list.size() ? list[position] : list.front();
}
} // namespace

void CKQSockMgr::ResetAddressLists()
{
    std::lock_guard<std::mutex> guard(AddressLock());
    m_anLocalIPAddressArray.clear();
    m_anLocalAdaptersArray.clear();
    g_addressEntries.clear();
    m_strIPToBind.clear();
    m_dwIndexOfIpToBind = 0xFFFFFFFF;
    // Cleared with the lists, so that it does not point to a socket the destructor has just
    // deleted.
    m_pChangesSocket = nullptr;
}

CKQSocket* CKQSockMgr::GetChangesSocket()
{
    std::lock_guard<std::mutex> guard(AddressLock());
    return m_pChangesSocket;
}

void CKQSockMgr::ResetChangesSocket(CKQSocket* socket)
{
    std::lock_guard<std::mutex> guard(AddressLock());
    m_pChangesSocket = socket;
}

void CKQSockMgr::SetLocalAddressSource(std::function<std::vector<LocalAddress>()> source)
{
    // Takes effect at the next InitIPAddress; the present list stays as it is.
    std::lock_guard<std::mutex> guard(AddressLock());
    g_addressSource = std::move(source);
}

// Works in two stages: the setting and the addresses are read without AddressLock, then the shared
// lists are replaced under it in one step. Other threads see the old list or the new one, not a
// half-built one.
void CKQSockMgr::InitIPAddress()
{
    std::string ipToUse;
    CKQRegistry registry;
    registry.Connect(platform::Hive::LocalMachine);
    if (registry.Open(m_strKeyPath))
        registry.GetStringValue("IpToUse", ipToUse, "");
    if (ipToUse.empty() || EqualNoCase(ipToUse, "localhost"))
        ipToUse = "0.0.0.0";

    std::function<std::vector<LocalAddress>()> source;
    {
        std::lock_guard<std::mutex> guard(AddressLock());
        // Copied so that it can be called with the lock released; a source that used one of the
        // locking functions here would otherwise block itself.
        source = g_addressSource;
    }
    std::vector<LocalAddress> entries = source ? source() : ReadLocalAddresses();

    std::lock_guard<std::mutex> guard(AddressLock());
    m_dwIndexOfIpToBind = 0xFFFFFFFF;
    m_anLocalIPAddressArray.clear();
    g_addressEntries.clear();
    // Set even when no address is found or none matches, so GetAddressToBind returns the setting
    // itself and not an entry of the list.
    m_strIPToBind = ipToUse;
    dbg_Message(m_traceModule, 8, "Binding again,IP_TO_BIND %d\n", int32_t(m_dwIndexOfIpToBind));
    if (entries.empty()) {
        dbg_Message(m_traceModule, 1, "InitIPAddress found no local address\n");
        return;
    }
    dbg_Message(m_traceModule, 8, "First Address %d\n", int32_t(entries.front().address));
    for (const LocalAddress& entry : entries) {
        dbg_Message(m_traceModule, 8, "Adding Another Address %x\n", entry.address);
        // Tested before the push, so the size is the position this entry is about to take: a match
        // on the second entry stores 1. If several entries match, the last one counts.
        if (DottedAddress(entry.address) == m_strIPToBind)
            m_dwIndexOfIpToBind = uint32_t(m_anLocalIPAddressArray.size());
        m_anLocalIPAddressArray.push_back(entry.address);
    }
    // Moved only after the loop, which still reads the entries.
    g_addressEntries = std::move(entries);
}

// Fills two lists in the same order: the full records of this manager in m_adapterInfo and the
// process-wide texts of the hardware addresses.
void CKQSockMgr::InitializeAdapterInfo()
{
    std::vector<AdapterInfo> adapters = ReadAdapters();
    if (adapters.empty()) {
        dbg_Message(m_traceModule, 1, "CKQSockMgr::InitializeAdapterInfo no interface is present\n");
        m_adapterInfo.clear();
        return;
    }
    std::lock_guard<std::mutex> guard(AddressLock());
    m_anLocalAdaptersArray.clear();
    for (const AdapterInfo& adapter : adapters) {
        std::string text = FormatMac(adapter.mac);
        dbg_Message(m_traceModule, 8, "CKQSockMgr::InitializeAdapterInfo adding interface %s\n", text.c_str());
        for (const std::string& ip : adapter.ipAddresses)
            dbg_Message(m_traceModule, 8, "CKQSockMgr::InitializeAdapterInfo adding IP %s\n", ip.c_str());
        m_anLocalAdaptersArray.push_back(text);
    }
    // Comes last because the move empties the vector the loop reads.
    m_adapterInfo = std::move(adapters);
}

std::string CKQSockMgr::GetAddressToBind()
{
    std::lock_guard<std::mutex> guard(AddressLock());
    // Returned as a copy, since InitIPAddress may replace the string once the lock is released.
    return m_strIPToBind;
}

// Does not report a bad index: a negative or too large one gives the first address, and an empty
// list gives kNoAddress as text. A caller that walks the list has to stop at
// GetNumberOfLocalIPAddress.
std::string CKQSockMgr::GetLocalIPAddress(int index)
{
    std::lock_guard<std::mutex> guard(AddressLock());
    std::string text = DottedAddress(AddressAt(index < 0 ? 0xFFFFFFFF : uint32_t(index)));
    dbg_Message(m_traceModule, 8, "GetLocalIPAddress %d %s\n", index, text.c_str());
    return text;
}

// Gives the entry that matches the address to bind, or the first one when none does. The
// argument's type picks the overload: true asks for hexadecimal text, while 1 asks for the second
// address.
std::string CKQSockMgr::GetLocalIPAddress(bool hexadecimal)
{
    std::lock_guard<std::mutex> guard(AddressLock());
    uint32_t address = AddressAt(m_dwIndexOfIpToBind);
    std::string text;
    if (hexadecimal) {
        char hex[16];
        // The list is in network byte order, so it is turned round first. Leading zeros are not
        // written: octets 10, 0, 0, 1 give "a000001", seven digits.
        std::snprintf(hex, sizeof hex, "%x", ntohl(address));
        text = hex;
    } else {
        text = DottedAddress(address);
    }
    dbg_Message(m_traceModule, 8, "GetLocalIPAddress %d %s\n", int32_t(m_dwIndexOfIpToBind), text.c_str());
    return text;
}

// Same choice of address as GetLocalIPAddress(bool), but as a number in host byte order; 0 when
// the list is empty.
uint32_t CKQSockMgr::GetLocalIPAddressDw() const
{
    std::lock_guard<std::mutex> guard(AddressLock());
    uint32_t address = ntohl(AddressAt(m_dwIndexOfIpToBind));
    dbg_Message(m_traceModule, 8, "GetLocalIPAddressDw %d %x\n", int32_t(m_dwIndexOfIpToBind), address);
    return address;
}

int CKQSockMgr::GetNumberOfLocalIPAddress() const
{
    std::lock_guard<std::mutex> guard(AddressLock());
    return int(m_anLocalIPAddressArray.size());
}

std::vector<LocalAddress> CKQSockMgr::GetLocalAddressEntries()
{
    std::lock_guard<std::mutex> guard(AddressLock());
    // A copy, so the caller can walk it without the lock while the list is rebuilt.
    return g_addressEntries;
}

bool CKQSockMgr::CheckIfAddressIsLocal(const char* dotted) const
{
    if (!dotted)
        return false;
    std::lock_guard<std::mutex> guard(AddressLock());
    // Compared as text, so a host name, or a spelling other than the one DottedAddress produces,
    // is not found.
    return std::any_of(m_anLocalIPAddressArray.begin(), m_anLocalIPAddressArray.end(),
                       [&](uint32_t a) { return DottedAddress(a) == dotted; });
}

int CKQSockMgr::GetNumberOfAdapters() const
{
    std::lock_guard<std::mutex> guard(AddressLock());
    return int(m_anLocalAdaptersArray.size());
}

std::string CKQSockMgr::GetAdpterAtIndex(int index) const
{
    std::lock_guard<std::mutex> guard(AddressLock());
    // Out of range gives an empty string, unlike GetLocalIPAddress, which falls back to the first
    // entry.
    return index >= 0 && size_t(index) < m_anLocalAdaptersArray.size() ? m_anLocalAdaptersArray[size_t(index)]
                                                                         : std::string();
}

// Gives the first adapter's hardware address; with no adapter, out is emptied and the result is
// false.
bool CKQSockMgr::GetAdapterInfo(std::string& out) const
{
    std::lock_guard<std::mutex> guard(AddressLock());
    out = m_anLocalAdaptersArray.empty() ? std::string() : m_anLocalAdaptersArray.front();
    return !m_anLocalAdaptersArray.empty();
}

bool CKQSockMgr::IsValidAdapter(const char* text) const
{
    if (!text)
        return false;
    std::lock_guard<std::mutex> guard(AddressLock());
    // Upper and lower case are equal, but the separators have to be those FormatMac writes.
    return std::any_of(m_anLocalAdaptersArray.begin(), m_anLocalAdaptersArray.end(),
                       [&](const std::string& a) { return EqualNoCase(a, text); });
}

// Searches this manager's own records and stops at the first match. An empty result means either
// no such adapter or one without an IP address.
std::string CKQSockMgr::GetIPByAdapter(const std::string& physicalAddress) const
{
    for (const AdapterInfo& a : m_adapterInfo)
        if (EqualNoCase(FormatMac(a.mac), physicalAddress))
            return a.ipAddresses.empty() ? std::string() : a.ipAddresses.front();
    return {};
}

std::string CKQSockMgr::GetIPAndMACByAdapterDescription(const std::string& description,
                                                        std::string& physicalAddress) const
{
    for (const AdapterInfo& a : m_adapterInfo)
        if (EqualNoCase(a.description, description)) {
            // Set only on a match, even if the adapter has no IP address. A caller that empties it
            // beforehand can tell that case from an unknown description.
            physicalAddress = FormatMac(a.mac);
            return a.ipAddresses.empty() ? std::string() : a.ipAddresses.front();
        }
    return {};
}

std::string CKQSockMgr::GetIPAndMACByMACPrefix(const std::string& prefix, std::string& physicalAddress) const
{
    for (const AdapterInfo& a : m_adapterInfo) {
        char head[16];
        // The prefix has to be exactly three bytes in this form: 0, 26 and 43 give "00:1A:2B". A
        // shorter one such as "00:1A" matches nothing, as whole strings are compared.
        std::snprintf(head, sizeof head, "%02X:%02X:%02X", a.mac[0], a.mac[1], a.mac[2]);
        if (EqualNoCase(head, prefix)) {
            physicalAddress = FormatMac(a.mac);
            return a.ipAddresses.empty() ? std::string() : a.ipAddresses.front();
        }
    }
    return {};
}

std::string CKQSockMgr::GetAdapterNameAndDescription() const
{
    std::string all;
    for (const AdapterInfo& a : m_adapterInfo) {
        char line[300];
        // One line per adapter, limited by the buffer to 299 characters; snprintf cuts off what
        // goes beyond.
        std::snprintf(line, sizeof line, "%s MAC:%s\n", a.description.c_str(), FormatMac(a.mac).c_str());
        all += line;
    }
    return all;
}
