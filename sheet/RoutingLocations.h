// The document's commands on routing locations: a location is a record of the kernel's
// RoutingLocations, handled as an item of the kind "Gateway Location" whose key is its id
// in decimal. Its sheet has the location's General and Dialing Rules pages. They live with
// the sheets the document shows (DocumentSheets.cpp), as they run a modal sheet or the
// new-item wizard; the document core below knows sheets only as CDocumentSheet.
#pragma once

#include <cstdint>

class CAdminDoc;
class CKernelData;
struct PageClass;

namespace lcr {

// The new-item wizard over a new location; its id, or -1 when none was created (no
// cached locations, or the wizard was not finished). Ids start at 1: 0 means "no
// location" to the gateways that name one.
int32_t NewRoutingLocation(CAdminDoc& doc, CKernelData& server);
// Asks first, naming the gateways that use the location; true only when the user agreed
// and the kernel deleted it. Only the location's record is sent: its rules and the
// gateways that name it are the kernel's to deal with.
bool DeleteRoutingLocation(CAdminDoc& doc, int32_t locationId, CKernelData& server);
// The location's modal sheet, on page (null: the first); false when it was cancelled.
bool ShowLocationProperties(CAdminDoc& doc, CKernelData& server, int32_t locationId, const PageClass* page);

} // namespace lcr
