// Where saved workspaces live, in the two modes the user chooses between.
//
// Registry mode: a workspace named N is the key
//   HKEY_CURRENT_USER\<profile>\Workspaces\Saved\N
// and its tree below (nodes are keys, values are values); the whole tree is replaced
// in one registry write.
//
// File mode: a .crw file. Its form is this program's own, in the registry's text syntax
// (the same as user.reg) so it reads in any text editor:
//
//   Windows Registry Editor Version 5.00
//   ; Corvane workspace
//
//   [WORKSPACE]
//   "Corvane Workspace"=dword:00000001
//
//   [WORKSPACE\Main Window]
//   "Placement"=hex:2c,00,00,00,...
//   ...
//
// The root section is always WORKSPACE and carries "Corvane Workspace", the version of
// the form (1). Integers are dword values, texts quoted strings (control bytes as \xHH),
// byte strings hex values; the nodes and values the console writes are listed in
// AdminWorkspaceManager.h. A file without the header, with another root, without the
// version value or with a newer version is refused as a whole with a reason. Files are
// written owner-only through a temporary file that replaces the old one whole.
#pragma once

#include "shell/workspace/WorkspaceTree.h"

#include <string>
#include <vector>

namespace workspace {

constexpr const char* kFileExtension = ".crw";
constexpr const char* kRootName = "WORKSPACE";
constexpr const char* kFormatValue = "Corvane Workspace";
constexpr int32_t kFormatVersion = 1;

// The reason of a failure is a sentence for the user.
bool LoadFile(const std::string& path, WorkspaceNode& root, std::string& error);
bool SaveFile(const std::string& path, const WorkspaceNode& root, std::string& error);

// A name a workspace can have in the registry: a key name (not empty, no backslash, no
// control bytes, at most 255 characters).
bool IsValidRegistryName(const std::string& name);
bool LoadFromRegistry(const std::string& name, WorkspaceNode& root, std::string& error);
bool SaveToRegistry(const std::string& name, const WorkspaceNode& root, std::string& error);
// The names of the workspaces saved in the registry, in the order they were first saved.
std::vector<std::string> SavedRegistryWorkspaces();

// A deep copy.
void CopyTree(const WorkspaceNode& from, WorkspaceNode& to);

} // namespace workspace
