// Accepting a software update package: the chosen description file is read and checked
// step by step, and the first failure gives the message that refuses it.
#pragma once

#include "swupdate/SUMessage.h"
#include "swupdate/SUxml.h"

#include <string>

// Reads and checks the package whose description xml.GetPath() names: the file exists,
// the reader is made and loads it, the required texts are there, and the install file
// beside it is safe to name, exists and is large enough. False with the refusing message.
bool AcceptPackage(SUxml& xml, SUMessage& refusal);

// The install file test: it exists (1195), is a regular file and no link whose resolved
// path lies inside the resolved folder (41405), and holds at least kMinInstallFileSize
// bytes (1246). The message is set only on failure.
bool CheckInstallFile(const std::string& path, const std::string& folder, SUMessage& refusal);
inline constexpr long long kMinInstallFileSize = 20;

// The message for a required element that is missing or empty: its tag, then 1198.
SUMessage ReportMissingElement(const char* tag);

// The install file's local path: the description's folder and the "File" text, which must
// stay inside that folder (no absolute path, no ".." step with either separator); false
// when it does not.
bool InstallFilePath(const std::string& xmlPath, const std::string& fileText, std::string& out);
