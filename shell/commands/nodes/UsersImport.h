// The users file import: one software-client node per line of a text file, built from
// the selected server's template of its type and created on that same server. The file
// is read and checked whole before anything is sent, so a file that cannot be read, or
// one with a line that cannot be a record, creates nothing.
//
// A line is "code;user;password;first name;last name;e-mail;number", fields trimmed of
// white space, missing ones empty, those after the seventh ignored; lines end in LF or
// CR LF. Lines holding only white space are no records and are passed over.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CAdminDoc;
class SelectionInfo;

namespace nodes {

// The largest users file read: hundreds of thousands of users. A larger file is
// refused before it is read.
constexpr size_t kMaxUsersFileBytes = size_t(64) << 20;

struct UserLine {
    int line = 0; // from 1, in the file
    std::array<std::string, 7> fields;
};

// The records of a file's bytes; false with the line and the reason of the first line
// that is no record (the lines read are then of no use).
bool ParseUsersFile(const std::string& bytes, std::vector<UserLine>& out, int& badLine, std::string& reason);

// Asks for a file (title and filter given), true with its path when one was chosen.
using UsersFileChooser = std::function<bool(const std::string& title, const std::string& filter, std::string& path)>;
void SetUsersFileChooser(UsersFileChooser chooser);

// The command: the file chosen by the user, imported.
void ImportUsers(CAdminDoc& doc, const SelectionInfo* selection);
// Imports the file onto the selection's server (under the Zone when exactly one Zone is
// selected). A file that cannot be read or holds a bad line is reported and nothing is
// created; a line whose template is missing or whose node the server refuses is skipped,
// and the skipped lines are named, each with its reason, in one message at the end.
// Returns the number of nodes created.
int ImportUsersFile(CAdminDoc& doc, const SelectionInfo* selection, const std::string& path);

} // namespace nodes
