// IPv4 address texts: validation, and the conversion between a plain dotted address and
// the masked form "###.###.###.###" with blanks for empty positions.
#pragma once

#include "ui/WinDefs.h"

#include <string>

// TRUE for four dot-separated decimal parts of one to three digits, each at most 255
// (leading zeros allowed); an empty text or "..." gives allowEmpty.
BOOL IsValidIPAddress(const std::string& text, BOOL allowEmpty);

class CIPMaskCheck {
public:
    BOOL m_bAllowEmpty = FALSE;

    // The masked text without blanks; "..." becomes empty when empty is allowed.
    void StripMask(std::string& out, const std::string& masked) const;
    // StripMask, then validation.
    BOOL GetAddress(std::string& out, const std::string& masked) const;
    // Each octet right-aligned in three positions; stops at an octet longer than three
    // characters or an empty one before a dot.
    static void FormatForMask(std::string& out, const std::string& dotted);
};
