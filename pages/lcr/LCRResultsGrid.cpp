/*
 * Shows the outcome of a dialing simulation in a read-only grid whose first three columns link to
 * property sheets. AppendRows looks each service up in the server's node table and goes from there
 * to its parent gateway and that gateway's routing location. A click repeats the lookup from the
 * number shown in the row, so no record pointer is held between filling and clicking. Code that
 * changes rows has to lift the read-only state first and restore it afterwards.
 */
#include "pages/lcr/LCRDialingSimulator.h"

#include "document/AdminDoc.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "pages/lcr/DialingRulesGrid.h"
#include "sheet/DocumentSheets.h"
#include "sheet/PageRegistry.h"
#include "sheet/RoutingLocations.h"

namespace {

using N = tables::NodeBase;
using GW = tables::H323Gateway;
using L = tables::RoutingLocations;

// Shown for a detail that could not be looked up, whereas kNoProvider marks a result that has no
// provider or no usable cost.
constexpr const char* kUnknown = "???";
constexpr const char* kNoProvider = "---";

} // namespace

CLCRResultsGrid::CLCRResultsGrid(CAdminDoc* doc, CKernelData* server) : m_doc(doc), m_server(server)
{
}

BOOL CLCRResultsGrid::SubclassResultsGrid(CDialog* parent)
{
    if (!SubclassDlgItem(LcrDialingSimulatorIds::IDC_RESULTS, parent))
        return FALSE;
    SetColCount(COL_COUNT);
    const char* headers[] = {"Number", "Location", "In Gateway", "Bandwidth", "Dialed Number", "Provider", "Cost"};
    // Columns count from 1 and the array from 0, so column 1 takes "Number". A new column needs
    // its header in the array, or this loop reads past the end.
    for (int32_t col = COL_SERVICE; col <= COL_COUNT; ++col)
        SetValueRange(0, col, headers[col - 1]);
    SetHeaderBand(COL_SERVICE, COL_BANDWIDTH, "Service");
    // The link control is registered before the column styles below refer to it by id.
    RegisterControl(LcrDialingSimulatorIds::kLinkControl,
                    std::make_unique<CGXStaticLink>(this, LcrDialingSimulatorIds::kLinkControl));
    // The link columns and the plain ones are picked as ranges, so the order of the column
    // constants matters here.
    for (int32_t col = COL_SERVICE; col <= COL_GATEWAY; ++col)
        SetColStyle(col, CGXStyle().SetControl(LcrDialingSimulatorIds::kLinkControl));
    for (int32_t col = COL_BANDWIDTH; col <= COL_COUNT; ++col)
        SetColStyle(col, CGXStyle().SetControl(GRID_CTRL_STATIC));
    SetReadOnly(TRUE);
    return TRUE;
}

void CLCRResultsGrid::RemoveAllRows()
{
    SetReadOnly(FALSE);
    // Row 0 holds the headers, so removal starts at row 1.
    if (GetRowCount() > 0)
        RemoveRows(1, GetRowCount());
    SetReadOnly(TRUE);
}

const uint8_t* CLCRResultsGrid::GatewayOf(const uint8_t* service)
{
    return m_server && service ? m_server->GetParentNode(service) : nullptr;
}

int32_t CLCRResultsGrid::LocationIdOf(const uint8_t* gateway)
{
    if (!m_server || !gateway)
        return 0;
    // The location is not in the node record: the gateway's number is read from there and serves
    // as the key into the gateway table, which holds the location id. The result 0 means no
    // location, and the callers test for it.
    const std::string number = RecordField(m_server->GetTable(N::kId), N::Number).Get(gateway);
    const uint8_t* record = m_server->FindRecord(number.c_str(), GW::kId);
    return record ? RecordField(m_server->GetTable(GW::kId), GW::LocationUniqueId).Get(record) : 0;
}

void CLCRResultsGrid::AppendRows(const std::vector<ResultRow>& rows)
{
    SetReadOnly(FALSE);
    // New rows go below those already there: with 3 rows present and 2 results, they become rows 4
    // and 5.
    const int32_t first = GetRowCount() + 1;
    InsertRows(first, int32_t(rows.size()));
    const CBaseData* nodes = m_server ? m_server->GetTable(N::kId) : nullptr;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ResultRow& r = rows[i];
        const int32_t row = first + int32_t(i);
        std::string location = kUnknown, address = kUnknown, bandwidth = kUnknown;
        if (const uint8_t* service = m_server ? m_server->FindRecord(r.service.c_str(), N::kId) : nullptr) {
            address = RecordField(nodes, N::StrIPAddress).Get(service);
            // The integer division drops the remainder: 128500 shows as "128" and 999 as "0".
            bandwidth = std::to_string(RecordField(nodes, N::MaxBandwidth).Get(service) / 1000);
            const int32_t id = LocationIdOf(GatewayOf(service));
            if (const uint8_t* place = id ? m_server->GetRoutingLocation(id) : nullptr)
                location = RecordField(m_server->GetTable(L::kId), L::Name).Get(place);
        }
        SetValueRange(row, COL_SERVICE, r.service);
        SetValueRange(row, COL_LOCATION, location);
        SetValueRange(row, COL_GATEWAY, address);
        SetValueRange(row, COL_BANDWIDTH, bandwidth);
        SetValueRange(row, COL_DIALED, r.dialed);
        // A cost that the reply did not give as a number shows as no cost.
        const bool provided = !r.provider.empty();
        SetValueRange(row, COL_PROVIDER, provided ? r.provider : kNoProvider);
        // Without a provider the cost is left out too, even if the reply gave one.
        SetValueRange(row, COL_COST, provided && r.hasCost ? CDialingRulesGrid::FormatCost(r.cost) : kNoProvider);
    }
    SetReadOnly(TRUE);
}

// Works out what a cell leads to. The target stays at its default, which the click handler takes
// as no link, for the header row, a row out of range, a service the server no longer has, or a
// column without links.
CLCRResultsGrid::LinkTarget CLCRResultsGrid::GetLinkTarget(int32_t row, int32_t col)
{
    LinkTarget target;
    if (!m_server || row < 1 || row > GetRowCount())
        return target;
    const std::string number = GetValueRowCol(row, COL_SERVICE);
    const uint8_t* service = m_server->FindRecord(number.c_str(), N::kId);
    if (!service)
        return target;
    const CBaseData* nodes = m_server->GetTable(N::kId);
    switch (col) {
    case COL_SERVICE: target = {LinkTarget::Node, number, 0, FindPageClass("CGeneralPage")}; break;
    case COL_LOCATION:
        if (const int32_t id = LocationIdOf(GatewayOf(service)); id != 0)
            target = {LinkTarget::Location, {}, id, FindPageClass("CLCRLocationGeneralPage")};
        break;
    case COL_GATEWAY:
        // The cell shows an address taken from the service's record, but the link opens the parent
        // node, identified by its number.
        if (const uint8_t* gateway = GatewayOf(service))
            target = {LinkTarget::Node, RecordField(nodes, N::Number).Get(gateway), 0, FindPageClass("CGeneralPage")};
        break;
    default: break;
    }
    return target;
}

void CLCRResultsGrid::OnLinkCellClicked(int32_t row, int32_t col)
{
    const LinkTarget target = GetLinkTarget(row, col);
    if (!m_doc || target.kind == LinkTarget::None)
        return;
    if (target.kind == LinkTarget::Location) {
        // m_server needs no test of its own here: without a server, GetLinkTarget gives no target
        // and the method has already returned.
        lcr::ShowLocationProperties(*m_doc, *m_server, target.location, target.page);
        return;
    }
    const uint8_t* node = m_server->FindRecord(target.node.c_str(), N::kId);
    SelectionInfo selection;
    selection.Add(GetNodeKindMask(node, m_server->GetCache()), target.node, m_server);
    CDocumentSheets(*m_doc).ShowProperties(&selection, true, PAGE_CATEGORY_NONE, target.page, true);
}

void CLCRResultsGrid::OnClickedButtonRowCol(int32_t row, int32_t col)
{
    OnLinkCellClicked(row, col);
}
