// The simulated kernel's tables kept in a file, so that a kernel stopped and started again
// comes back with what the consoles stored in it. The file is the database's load message
// (every table with its schema and the relation records) behind a header of its own: a
// first line naming it, a checksum of everything after the checksum, the next unique id
// and the demo endpoints the churn walks. Written to a temporary file beside it and
// renamed over it, so a kernel killed while writing leaves the previous file whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSimDatabase;

namespace simstate {

// The first line of every state file.
inline constexpr char kMagic[] = "simkernel tables 1\n";

// The database as the bytes of a state file; empty (with the reason) when it cannot be
// written (a database larger than one load message).
std::vector<uint8_t> Encode(CSimDatabase& db, std::string& error);
// Replaces the database's tables with those of the bytes; false, with the reason, and
// the database unchanged, when they are not a whole state file of this kernel's tables.
bool Decode(const uint8_t* data, size_t size, CSimDatabase& db, std::string& error);

// Reads the whole file; false with the reason when it cannot be read. exists is false
// (and the call true) when there is no file at the path.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, bool& exists, std::string& error);
// Writes path.tmp, flushes it to disk and renames it over path.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

} // namespace simstate
