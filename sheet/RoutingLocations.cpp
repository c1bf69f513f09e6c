/*
 * Creates, deletes and shows routing locations through the server's tables and the document's
 * sheets. A new location is built as a one-row set of its own for the wizard; the server's table
 * is read here only for its layout and its highest id. Deleting looks up the gateways that use the
 * location and their node records to word the question, then sends a set holding just the
 * location's record. The decimal id is the item key for both the wizard and the properties sheet.
 */
#include "sheet/RoutingLocations.h"

#include "document/AdminDoc.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "sheet/DocumentSheets.h"
#include "sheet/PageRegistry.h"
#include "ui/AdminMessageBox.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lcr {

namespace {

using L = tables::RoutingLocations;
using GW = tables::H323Gateway;
using N = tables::NodeBase;

// The high bit 0x800 lies outside the 0x907008 that FoldKind tests, so a location is not folded
// into a personal system's kind.
constexpr uint32_t kLocationKindLow = 0, kLocationKindHigh = 0x800;

} // namespace

int32_t NewRoutingLocation(CAdminDoc& doc, CKernelData& server)
{
    CBaseData* locations = server.GetTable(L::kId);
    // Without the table or its id field no id can be worked out, so this check has to come before
    // the rows are read.
    const RecordField id(locations, L::RoutingLocationUniqueID);
    if (!id.ok())
        return -1;
    int32_t last = 0;
    for (uint32_t r = 0; r < locations->GetRowCount(); ++r)
        last = std::max(last, id.Get(locations->GetRow(r)));
    // One past the highest id: 1, 2 and 5 give 6, so gaps are not filled, and an empty table gives
    // 1.
    const int32_t fresh = last + 1;
    CDataSet item;
    CBaseData* table = item.AddTableSchema(*locations);
    std::vector<uint8_t> row(table->GetRowLength(), 0);
    id.Set(row.data(), fresh);
    table->AddRow(row.data());
    table->SaveKeys(true);
    const std::string key = std::to_string(fresh);
    return CDocumentSheets(doc).RunNewItemWizard(&server, &item, key.c_str(), kLocationKindLow, kLocationKindHigh,
                                                 false)
               ? fresh
               : -1;
}

bool DeleteRoutingLocation(CAdminDoc&, int32_t locationId, CKernelData& server)
{
    CBaseData* gateways = server.GetTable(GW::kId);
    CBaseData* locations = server.GetTable(L::kId);
    if (!gateways || !locations)
        return false;
    const RecordField gatewayLocation(gateways, GW::LocationUniqueId);
    const RecordField gatewayNumber(gateways, GW::Number);
    std::string users;
    for (uint32_t r = 0; r < gateways->GetRowCount(); ++r) {
        const uint8_t* gateway = gateways->GetRow(r);
        if (gatewayLocation.Get(gateway) != locationId)
            continue;
        // The heading goes in once, before the first gateway, and keeps the unused text below from
        // being chosen. A gateway without a node record adds no line of its own but still counts
        // as a user.
        if (users.empty())
            users = LoadResString(IDS_LCR_LOCATION_USED_BY);
        const std::string number = gatewayNumber.Get(gateway);
        if (const uint8_t* node = server.FindRecord(number.c_str(), N::kId)) {
            const CBaseData* nodes = server.GetTable(N::kId);
            // Appended piece by piece: `"\n" + std::string&&` inserts at the front, where GCC 12 at -O3
            // warns of an overlap that cannot happen (-Wrestrict).
            users += '\n';
            users += RecordField(nodes, N::Description).Get(node);
            users += " - ";
            users += RecordField(nodes, N::StrIPAddress).Get(node);
        }
    }
    if (users.empty())
        users = LoadResString(IDS_LCR_LOCATION_UNUSED);
    const RecordField id(locations, L::RoutingLocationUniqueID);
    const RecordField name(locations, L::Name);
    CDataSet gone;
    CBaseData* rows = gone.AddTableSchema(*locations);
    std::string locationName;
    for (uint32_t r = 0; r < locations->GetRowCount(); ++r)
        if (id.Get(locations->GetRow(r)) == locationId) {
            locationName = name.Get(locations->GetRow(r));
            rows->AddRow(locations->GetRow(r), locations->GetKeyRow(r));
        }
    // An id with no matching row ends here, before the user is asked.
    if (rows->GetRowCount() == 0)
        return false;
    if (AfxMessageBox(FormatResString(IDS_LCR_DELETE_LOCATION, {locationName, users}), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return false;
    return server.SendDBMessage(gone, DB_DELETE, IDS_LCR_REMOVE_LOCATION_FAILED);
}

bool ShowLocationProperties(CAdminDoc& doc, CKernelData& server, int32_t locationId, const PageClass* page)
{
    SelectionInfo location;
    location.Add(kLocationKindLow, kLocationKindHigh, std::to_string(locationId), &server);
    return CDocumentSheets(doc).ShowModalProperties(&location, PAGE_CATEGORY_NONE, page, false);
}

} // namespace lcr
