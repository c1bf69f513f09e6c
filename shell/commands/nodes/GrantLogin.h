// Granting a device's pending login request: the user agrees, the device becomes a node
// made from its type's template with what the request tells of it, completed in the
// new-item wizard. The request is copied first: the kernel's pushes while the wizard
// runs may take the request's row out of the cache.
#pragma once

#include <cstdint>

class CAdminDoc;
class CKernelData;

namespace nodes {

// True when the user finished the wizard and the node was created.
bool GrantLoginPermission(CAdminDoc& doc, CKernelData& server, const uint8_t* request);

} // namespace nodes
