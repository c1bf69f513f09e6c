// The per-user folder for things that live as long as the programs run (notice
// endpoints, instance locks): $XDG_RUNTIME_DIR/tarn, or /tmp/tarn-<uid> when there is no
// runtime folder. Only the user may enter it (mode 0700), so only the same user can post
// a notice or take a lock.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The folder, made when missing; empty (with a reason in error) when it cannot be made
// or is not safely ours.
std::string RuntimeFolder(std::string* error = nullptr);

// Makes path a folder only this user can enter (its parent must exist); an existing one
// must be ours and not a link (in /tmp anyone could have made it first), and loses any
// access of others.
bool MakePrivateFolder(const std::string& path, std::string* error = nullptr);

// A subfolder of RuntimeFolder(), made with mode 0700.
std::string RuntimeSubfolder(const std::string& name, std::string* error = nullptr);

// Makes any text a valid file name part: letters, digits, '_', '.' and '-' stay, every
// other byte becomes %XX. Decoding refuses what encoding never makes.
std::string EncodeFileName(std::string_view text);
bool DecodeFileName(std::string_view name, std::string& text);

} // namespace platform
