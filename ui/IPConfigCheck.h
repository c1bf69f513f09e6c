// Checks of a LAN configuration (address, subnet mask, default gateway). Error codes:
// 0 valid, 1 address, 2 subnet mask, 3 default gateway. Without an error out parameter
// each check returns TRUE at once and checks nothing.
#pragma once

#include "ui/WinDefs.h"

#include <cstdint>
#include <string>

enum : int32_t { IPCFG_OK = 0, IPCFG_BAD_ADDRESS = 1, IPCFG_BAD_MASK = 2, IPCFG_BAD_GATEWAY = 3 };

BOOL CheckIPAddressText(const std::string& text, int32_t* error);
BOOL CheckSubnetMask(const std::string& address, const std::string& mask, int32_t* error);
BOOL CheckGatewayInSubnet(const std::string& address, const std::string& mask, const std::string& gateway,
                          int32_t* error);
// Reads four decimal parts 0..255 from the first 15 characters. Returns TRUE when the
// text is INVALID. In network order the parts go to bytes 0..3 in text order; otherwise
// reversed, so the bytes read as a little-endian number give the address as an integer.
BOOL ParseIPv4Address(const std::string& text, uint8_t bytes[4], BOOL networkOrder);
BOOL ValidateIPConfiguration(const std::string& address, const std::string& mask, const std::string& gateway,
                             int32_t* error);
