// The string table: texts the user sees, looked up by numeric id. Entries live in
// res/strings/*.inc, one file per part of the program; adding a text is one line there,
// and its name (res/StringIds.h) is generated from that line.
#pragma once

#include "res/StringIds.h"

#include <cstdint>
#include <string>
#include <vector>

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
