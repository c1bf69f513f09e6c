/*
 * Turns database text into URLs and composes the login texts for the local pages. BuildWebAddress
 * is the main path: ParseIPv4 accepts or refuses the host, ParsePort checks a leading port, and
 * EncodeUrlPath escapes the rest. The functions share no state and report bad input by returning
 * false.
 */
#include "shell/web/WebAddress.h"

#include "kernel/tables/NodeKind.h"

#include <strings.h>


namespace web {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // Trailing NUL characters are dropped along with the blanks, so text padded to a fixed length
    // still parses.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool NeedsEscape(unsigned char c)
{
    if (c <= 0x20 || c >= 0x7F)
        return true;
    switch (c) {
    case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}': case '#':
        return true;
    default:
        return false;
    }
}

bool SameId(const std::string& row, const std::string& device)
{
    // Only the registration row can hold the wildcard; a device that reports "Ignore" as its own
    // id matches just rows with that text.
    return row == "Ignore" || strcasecmp(row.c_str(), device.c_str()) == 0;
}

bool ParsePort(std::string_view digits)
{
    // Five digits at most keep the value at 99999 or below, so the sum cannot overflow before the
    // range check.
    if (digits.empty() || digits.size() > 5)
        return false;
    unsigned value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + unsigned(c - '0');
    }
    return value >= 1 && value <= 65535;
}

} // namespace

bool ParseIPv4(std::string_view text, std::string* canonical)
{
    text = Trim(text);
    int parts = 0;
    size_t i = 0;
    while (parts < 4) {
        size_t start = i;
        unsigned value = 0;
        // At most three digits are taken for a part. In "1921.0.0.1" the first part stops at 192,
        // the next character is "1" instead of a dot, and the text is refused.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3)
            value = value * 10 + unsigned(text[i++] - '0');
        const size_t len = i - start;
        // A single "0" is a valid part, while "01" is refused by the leading zero test and "256"
        // by the range.
        if (len == 0 || value > 255 || (len > 1 && text[start] == '0'))
            return false;
        ++parts;
        if (parts < 4) {
            if (i >= text.size() || text[i] != '.')
                return false;
            ++i;
        }
    }
    // Anything left after the fourth part, such as a port or another dot, makes the whole text
    // invalid; canonical is written only after this check.
    if (i != text.size())
        return false;
    if (canonical)
        *canonical = std::string(text);
    return true;
}

std::string EncodeUrlPath(std::string_view path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        // An escape that is already complete is kept, so encoding a second time changes nothing.
        // For example "a b%2G%20" becomes "a%20b%252G%20": the blank and the stray "%" are
        // encoded, the final "%20" stays.
        const bool escapeStart = c == '%' && i + 2 < path.size() && IsHex(path[i + 1]) && IsHex(path[i + 2]);
        if ((c == '%' && !escapeStart) || NeedsEscape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += char(c);
        }
    }
    return out;
}

bool FindWebManagementEntry(std::span<const WebRegistration> rows, const WebDeviceIdentity& device, std::string* path)
{
    for (const WebRegistration& row : rows) {
        if (SameId(row.vendorId, device.vendorId) && SameId(row.productId, device.productId) &&
            SameId(row.versionId, device.versionId) && row.nodeTypeMask == device.nodeTypeMask) {
            // The offset is handed out even when the matching row says there are no web pages, so
            // callers must look at the result too. Without a match path is left untouched.
            if (path)
                *path = row.offset;
            return row.supportsWeb;
        }
    }
    return false;
}

bool WebPagesPermitted(uint64_t kind, bool registeredWithPages)
{
    // The two unit kinds are tested as bits and may come with others, but a zone must equal its
    // kind exactly.
    if ((kind & NODE_KIND_BRISA) || (kind & NODE_KIND_ZEPHRA) || kind == NODE_KIND_ZONE)
        return true;
    return registeredWithPages;
}

bool BuildWebAddress(std::string_view ipAddress, bool withPath, std::string_view path, std::string& url,
                     std::string* error)
{
    std::string address;
    if (!ParseIPv4(ipAddress, &address)) {
        if (error)
            *error = "The device address \"" + std::string(Trim(ipAddress).substr(0, 64)) + "\" is not an IPv4 address.";
        return false;
    }
    // From here on url is already changed, so after a refused port it holds the bare address; use
    // it only when the result is true.
    url = "http://" + address;
    if (!withPath || path.empty())
        return true;
    if (path.front() == ':') {
        // The port ends at the first "/" or "?". With ":8080/a b" end is 5, the port is "8080",
        // and the URL gets ":8080/a%20b".
        const size_t end = path.find_first_of("/?", 1);
        const std::string_view port = path.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
        if (!ParsePort(port)) {
            if (error)
                *error = "The port of the device's web pages is not a number from 1 to 65535.";
            return false;
        }
        url += ':';
        url += port;
        if (end != std::string_view::npos)
            url += EncodeUrlPath(path.substr(end));
        return true;
    }
    url += '/';
    url += EncodeUrlPath(path);
    return true;
}

std::string WebReportsHandOver(const std::string& serverAddress, const std::string& user, const std::string& password)
{
    return "http://" + serverAddress + "/OVX/Application/Login/Login.asp;" + user + ";" + password;
}

std::string ModerationHandOver(const std::string& moderationUrl, const std::string& serverAddress,
                               const std::string& user, const std::string& password)
{
    const std::string page =
        moderationUrl.empty() ? "http://" + serverAddress + "/Presidio/App/Pages/Login.aspx" : moderationUrl;
    return page + ";" + user + ";" + password;
}

std::string AutoLoginPagePath(const std::string& installFolder, AutoLoginPage page)
{
    std::string path = installFolder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + (page == AutoLoginPage::WebReports ? "WRAutoLogin.htm" : "AutoLogin.htm");
}

} // namespace web
