// Addresses of a device's web pages and the hand-over texts of the server's own web
// applications. A device's address and the path of its pages come from the server's
// database, so both are checked here before they become part of an address: the
// address must be a dotted IPv4 address, a port must be a number, and bytes a URL cannot
// carry are percent-encoded.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace web {

// A dotted IPv4 address of four decimal parts 0..255 (blanks around it allowed, no
// leading zeros that could read as octal); canonical gets the address without blanks.
bool ParseIPv4(std::string_view text, std::string* canonical = nullptr);

// Percent-encodes the bytes of a URL path that a URL cannot carry as they are (controls,
// blanks, quotes, angle brackets, bytes above 0x7F, '#', and '%' not starting an escape);
// separators and query characters stay, so a stored path keeps its meaning.
std::string EncodeUrlPath(std::string_view path);

// A product row of the server's registration table.
struct WebRegistration {
    std::string vendorId;
    std::string productId;
    std::string versionId;
    uint64_t nodeTypeMask = 0;
    std::string offset; // path of the device's pages
    bool supportsWeb = false;
};

// What a device says about itself.
struct WebDeviceIdentity {
    std::string vendorId;
    std::string productId;
    std::string versionId;
    uint64_t nodeTypeMask = 0;
};

// Walks the rows in order and takes the first that matches the device ("Ignore", exactly
// so, matches any value; otherwise the ids compare without case, the type mask exactly).
// path gets its offset; true when that row says the product has web pages.
bool FindWebManagementEntry(std::span<const WebRegistration> rows, const WebDeviceIdentity& device, std::string* path);

// Whether a single item of this kind may open web pages: units of the two kinds with
// pages and zones always, others when their registration says so.
bool WebPagesPermitted(uint64_t kind, bool registeredWithPages);

// "http://" + address, then the path: directly when it starts with ":" (a port, then
// maybe a path), otherwise after a "/". False with a reason for an address that is not
// IPv4 or a port that is not a number 1..65535.
bool BuildWebAddress(std::string_view ipAddress, bool withPath, std::string_view path, std::string& url,
                     std::string* error = nullptr);

// The texts the local auto-login pages read from the clipboard: page;user;password.
std::string WebReportsHandOver(const std::string& serverAddress, const std::string& user, const std::string& password);
// The moderation page is the server's own address of it, or the usual one on the server.
std::string ModerationHandOver(const std::string& moderationUrl, const std::string& serverAddress,
                               const std::string& user, const std::string& password);

enum class AutoLoginPage { WebReports, Moderation };
// The local page in the console's installation folder that logs in with the hand-over.
std::string AutoLoginPagePath(const std::string& installFolder, AutoLoginPage page);

} // namespace web
