// Names and lists as a server keeps them: the groups every server has from the start and
// the ";"-ended lists some of its fields hold.
#pragma once

#include <string>
#include <vector>

// Appends every part of the text that a ";" ends, empty parts too; what follows the
// last ";" is not a part.
void SplitString(const std::string& text, std::vector<std::string>& parts);

// One of the groups every server has from the start, by its exact name.
bool IsDefaultGroupName(const std::string& name);
