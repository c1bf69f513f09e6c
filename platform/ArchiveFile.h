// Configuration documents on disk. A document holds scrambled passwords, so it is
// written readable by its owner only (mode 0600), through a temporary file in the same
// folder that replaces the old document at once (a crash leaves the old one whole).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// False with a reason in error when the document cannot be written.
bool WriteDocumentFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
// False with a reason when it cannot be read, is not a regular file (a FIFO or a device
// is refused at once, without waiting on it), or is larger than maxBytes.
bool ReadDocumentFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error = nullptr,
                      size_t maxBytes = size_t(256) << 20);

} // namespace platform
