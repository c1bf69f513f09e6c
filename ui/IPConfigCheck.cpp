/*
 * Checks a LAN configuration by turning dotted texts into integers and comparing their bits.
 * ValidateIPConfiguration takes address, mask and gateway in that order and stops at the first
 * failure, so the code names the first bad field. Result stores the code and derives the return
 * value from it. ParseIPv4Address returns TRUE for bad text, the reverse of the checks, and
 * ToInteger turns that round.
 */
#include "ui/IPConfigCheck.h"

#include <vector>

namespace {

// Splits at dots; FALSE when a part is empty, not all digits, or longer than max digits.
bool SplitParts(const std::string& text, size_t maxDigits, std::vector<uint32_t>& parts)
{
    parts.clear();
    size_t start = 0;
    // Runs one position past the end so that the last part is closed like the others; "1.2."
    // therefore fails on its empty last part.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '.') {
            if (text[i] < '0' || text[i] > '9')
                return false;
            continue;
        }
        const size_t len = i - start;
        // Testing the length before stoul bounds the number: with 3 digits it is at most 999.
        if (len == 0 || len > maxDigits)
            return false;
        parts.push_back(static_cast<uint32_t>(std::stoul(text.substr(start, len))));
        start = i + 1;
    }
    return true;
}

bool ToInteger(const std::string& text, uint32_t& out)
{
    uint8_t b[4];
    if (ParseIPv4Address(text, b, FALSE))
        return false;
    out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
          static_cast<uint32_t>(b[3]) << 24;
    return true;
}

BOOL Result(int32_t* error, int32_t code)
{
    *error = code;
    return code == IPCFG_OK ? TRUE : FALSE;
}

} // namespace

BOOL CheckIPAddressText(const std::string& text, int32_t* error)
{
    if (!error)
        return TRUE;
    std::vector<uint32_t> parts;
    // Three digits a part at most (leading zeros allowed), as the mask and gateway checks read
    // the address: a longer part would pass here and fail there as another field's fault.
    if (text.size() < 7 || text.size() > 15 || !SplitParts(text, 3, parts) || parts.size() != 4)
        return Result(error, IPCFG_BAD_ADDRESS);
    // A first part of 127 passes here, but CheckSubnetMask refuses it once a mask is given.
    if (parts[0] < 1 || parts[0] > 223 || parts[1] > 255 || parts[2] > 255 || parts[3] > 255)
        return Result(error, IPCFG_BAD_ADDRESS);
    return Result(error, IPCFG_OK);
}

BOOL ParseIPv4Address(const std::string& text, uint8_t bytes[4], BOOL networkOrder)
{
    std::vector<uint32_t> parts;
    if (!SplitParts(text.substr(0, 15), 3, parts) || parts.size() != 4)
        return TRUE;
    for (size_t i = 0; i < 4; ++i) {
        if (parts[i] > 255)
            return TRUE;
        bytes[networkOrder ? i : 3 - i] = static_cast<uint8_t>(parts[i]);
    }
    return FALSE;
}

BOOL CheckSubnetMask(const std::string& address, const std::string& mask, int32_t* error)
{
    if (!error)
        return TRUE;
    const size_t dot = address.find('.');
    const std::string first = address.substr(0, dot);
    uint32_t a = 0;
    if (first.empty() || first.size() > 3 || first.find_first_not_of("0123456789") != std::string::npos)
        return Result(error, IPCFG_BAD_ADDRESS);
    a = static_cast<uint32_t>(std::stoul(first));
    uint32_t network;
    if (a >= 1 && a <= 126)
        network = 0xFF000000u;
    else if (a >= 128 && a <= 191)
        network = 0xFFFF0000u;
    else if (a >= 192 && a <= 223)
        network = 0xFFFFFF00u;
    else
        return Result(error, IPCFG_BAD_ADDRESS);
    // The size test comes first because front and back need a non-empty text.
    if (mask.size() < 7 || mask.size() > 15 || mask.front() < '0' || mask.back() < '0')
        return Result(error, IPCFG_BAD_MASK);
    uint32_t m = 0;
    if (!ToInteger(mask, m))
        return Result(error, IPCFG_BAD_MASK);
    const uint32_t inverted = ~m;
    const bool contiguous = (inverted & (inverted + 1)) == 0;
    if ((m & network) != network || !contiguous || (m & 1u))
        return Result(error, IPCFG_BAD_MASK);
    return Result(error, IPCFG_OK);
}

BOOL CheckGatewayInSubnet(const std::string& address, const std::string& mask, const std::string& gateway,
                          int32_t* error)
{
    if (!error)
        return TRUE;
    if (gateway.empty())
        return Result(error, IPCFG_OK);
    uint32_t m = 0, a = 0, g = 0;
    if (!ToInteger(mask, m) || !ToInteger(address, a) || !ToInteger(gateway, g))
        return Result(error, IPCFG_BAD_GATEWAY);
    return Result(error, (a & m) == (g & m) ? IPCFG_OK : IPCFG_BAD_GATEWAY);
}

BOOL ValidateIPConfiguration(const std::string& address, const std::string& mask, const std::string& gateway,
                             int32_t* error)
{
    if (!error)
        return TRUE;
    if (address.empty())
        return Result(error, IPCFG_BAD_ADDRESS);
    if (!CheckIPAddressText(address, error))
        return FALSE;
    // A mask may be left out only together with the gateway, which cannot be compared without one.
    if (mask.empty())
        return Result(error, gateway.empty() ? IPCFG_OK : IPCFG_BAD_MASK);
    if (!CheckSubnetMask(address, mask, error))
        return FALSE;
    if (gateway.empty())
        return Result(error, IPCFG_OK);
    return CheckGatewayInSubnet(address, mask, gateway, error);
}
