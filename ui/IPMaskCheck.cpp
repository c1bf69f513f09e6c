/*
 * Converts IPv4 texts between plain and blank-padded form and judges the plain one. GetAddress
 * strips first and validates after, so out holds the stripped text even when the result is FALSE.
 * The allow-empty flag acts in both steps.
 */
#include "ui/IPMaskCheck.h"

BOOL IsValidIPAddress(const std::string& text, BOOL allowEmpty)
{
    if (text.empty() || text == "...")
        return allowEmpty;
    // Past this loop only digits and dots remain, so each non-empty part is a number stoi can
    // read.
    for (char c : text)
        if (!(c >= '0' && c <= '9') && c != '.')
            return FALSE;
    int dots = 0;
    size_t partStart = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '.')
            continue;
        const size_t len = i - partStart;
        // A part longer than three digits is refused before it is read as a number.
        if (len == 0 || len > 3)
            return FALSE;
        if (std::stoi(text.substr(partStart, len)) > 255)
            return FALSE;
        if (i < text.size())
            ++dots;
        partStart = i + 1;
    }
    return dots == 3 ? TRUE : FALSE;
}

void CIPMaskCheck::StripMask(std::string& out, const std::string& masked) const
{
    out.clear();
    for (char c : masked)
        if (c != ' ')
            out += c;
    if (m_bAllowEmpty && out == "...")
        out.clear();
}

BOOL CIPMaskCheck::GetAddress(std::string& out, const std::string& masked) const
{
    StripMask(out, masked);
    return IsValidIPAddress(out, m_bAllowEmpty);
}

void CIPMaskCheck::FormatForMask(std::string& out, const std::string& dotted)
{
    out.clear();
    size_t start = 0;
    while (start <= dotted.size()) {
        const size_t dot = dotted.find('.', start);
        const std::string part = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.size() > 3 || (part.empty() && dot != std::string::npos))
            return;
        // An empty last part ends the text without a trailing dot: "10." gives " 10".
        if (part.empty())
            return;
        if (!out.empty())
            out += '.';
        out += std::string(3 - part.size(), ' ') + part;
        if (dot == std::string::npos)
            return;
        start = dot + 1;
    }
}
