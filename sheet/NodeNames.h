// The names the console gives node kinds and tree items: the singular name of a kind
// (caption of a sheet, the options page's list), the name of a node's kernel type, and
// the text shown for a tree item (a server's login state, a folder's plural name, a
// node's name). Masks are passed as low and high words, as everywhere the kinds go.
#pragma once

#include <cstdint>
#include <string>

class CKernelData;

// The singular name of a kind, or of a folder kind; false (name unchanged) for a kind
// without one.
bool GetNodeTypeNameForMask(uint32_t low, uint32_t high, std::string* name, CKernelData* server);

// The name of a node's kernel type (a NodeTypeMask), through its kind.
bool GetNodeTypeNameOfNode(uint32_t typeLow, uint32_t typeHigh, std::string* name, const uint8_t* record,
                           CKernelData* server);

// The text of a tree item of that kind. Without a record the node is looked up by key on
// the server. Empty when the kind has no name.
std::string GetNodeDisplayName(uint32_t low, uint32_t high, CKernelData* server, const uint8_t* record,
                               const char* key = nullptr, bool withAddress = false);

// True for the kinds whose items show their node's Description and nothing else.
bool DisplayNameIsDescription(uint64_t kind);
// True for the kinds whose items show their node's Description, with the names of the
// node's desktop user when it has one.
bool DisplayNameIsUserNamed(uint64_t kind);
