// Network folders as the nodes see them and as this computer writes them. The folder the
// administrator types is what goes into the version record (InstallFile) and what nodes
// fetch from; the console writes the install file through a local mount of that share.
//
// The machine setting HKEY_LOCAL_MACHINE\SOFTWARE\TARN\Administrator\1.0\Share Mounts
// maps shares to mount points: each value's name is a share as the nodes name it
// ("\\files\updates"), its text the local folder where it is mounted ("/mnt/updates").
// A typed folder on such a share (compared without case, "\" and "/" alike, on whole
// steps; the longest share wins) is written in the mount point, its further steps below
// it. A typed folder that is already an absolute local path ("/srv/updates", not "//host")
// is written where it says. Anything else is not writable from here.
#pragma once

#include <string>

inline constexpr const char* kShareMountsKey = "SOFTWARE\\TARN\\Administrator\\1.0\\Share Mounts";

// The local folder of a typed network folder; false when no mount is set for it or it
// holds a ".." step.
bool LocalFolderOf(const std::string& typed, std::string& local);

// The typed folder lies on a share the machine setting maps to a mount (not a local path
// written as such).
bool IsOnMountedShare(const std::string& typed);
