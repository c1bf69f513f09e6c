// Configuration documents on disk. A document holds scrambled passwords, so it is
// written readable by its owner only (mode 0600), through a temporary file in the same
// folder that replaces the old document at once (a crash leaves the old one whole).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// False with a reason in error when the document cannot be written.
bool WriteDocumentFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
// The bytes of a regular file. False with a reason naming the file when it cannot be
// opened (then *openError, when given, holds the system's error number), is not a regular
// file (a FIFO or a device is refused at once, without waiting on it), is larger than
// maxBytes, or does not arrive within the time given (a file on a stalled network mount).
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error, size_t maxBytes,
                     std::chrono::milliseconds within, int* openError = nullptr);
// A configuration document, read as above.
bool ReadDocumentFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error = nullptr,
                      size_t maxBytes = size_t(256) << 20);

} // namespace platform
