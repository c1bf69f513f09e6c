// The string table: texts the user sees, looked up by numeric id. Entries live in
// res/strings/*.inc, one file per part of the program; adding a text is one line there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The framework's own data-exchange messages.
enum : uint32_t {
    IDP_PARSE_INT = 0xF110,
    IDP_PARSE_REAL = 0xF111,
    IDP_PARSE_INT_RANGE = 0xF112,
    IDP_PARSE_REAL_RANGE = 0xF113,
    IDP_PARSE_STRING_SIZE = 0xF114,
    IDP_PARSE_RADIO_BUTTON = 0xF115,
    IDP_PARSE_BYTE = 0xF116,
    IDP_PARSE_UINT = 0xF117,
    IDP_PARSE_DATETIME = 0xF118,
};

// FALSE (and out unchanged) for an unknown id.
bool LoadResString(uint32_t id, std::string& out);
// Empty for an unknown id.
std::string LoadResString(uint32_t id);
// Replaces "%1".."%9" in a text with the arguments, as the framework's formatter did.
std::string FormatPlaceholders(const std::string& text, const std::vector<std::string>& args);
std::string FormatResString(uint32_t id, const std::vector<std::string>& args);
// Replaces the printf conversions of a stored text ("%s", "%d", "%ld", "%u") with the
// arguments in order, as they are; "%%" is one percent sign. The text is never a format.
std::string FormatInOrder(const std::string& text, const std::vector<std::string>& args);

struct StringEntry {
    uint32_t id;
    const char* text;
};
// Every entry of every table (for checks); ids may repeat only with the same text.
std::vector<StringEntry> AllResStrings();
