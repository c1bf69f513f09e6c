#include "pages/lcr/LcrPages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "res/StringIds.h"
#include "sheet/MultiPropertySheet.h"

#include <cstdlib>

namespace {

using L = tables::RoutingLocations;

// The row of the table whose id is the key's number; null when none.
uint8_t* FindLocation(CBaseData* table, const std::string& key)
{
    const RecordField id(table, L::RoutingLocationUniqueID);
    if (!id.ok())
        return nullptr;
    const int32_t wanted = int32_t(std::atol(key.c_str()));
    for (uint32_t r = 0; r < table->GetRowCount(); ++r)
        if (id.Get(table->GetRow(r)) == wanted)
            return table->GetRow(r);
    return nullptr;
}

} // namespace

CLCRLocationBasePage::CLCRLocationBasePage(int32_t templateId, uint32_t helpId,
                                           std::span<const binding::Binding> bindings)
    : CItemPropertyPage(templateId, helpId, bindings)
{
}

void CLCRLocationBasePage::GetSelectedLocations(std::vector<uint8_t*>& records, bool preferUpdateSet)
{
    if (!m_pSheet)
        return;
    CKernelData* server = GetKernelData(0);
    CBaseData* updated = preferUpdateSet ? m_pSheet->GetUpdates().GetTable(L::kId) : nullptr;
    CBaseData* cached = server ? server->GetTable(L::kId) : nullptr;
    // A location being created is in the sheet's new item until it is sent.
    CBaseData* fresh = m_pSheet->GetNewItem() ? m_pSheet->GetNewItem()->GetTable(L::kId) : nullptr;
    for (const SelectionInfo::Item& item : m_pSheet->GetSelection().GetItems()) {
        uint8_t* record = FindLocation(updated, item.key);
        if (!record)
            record = FindLocation(cached, item.key);
        if (!record)
            record = FindLocation(fresh, item.key);
        if (record)
            records.push_back(record);
    }
}

void CLCRLocationBasePage::GetLocationDialCodes(std::string* country, std::string* area)
{
    std::vector<uint8_t*> records;
    GetSelectedLocations(records, true);
    if (records.size() != 1)
        return;
    // The record may be the update set's copy or the cache's: both have the catalogue's layout
    // once received, so the fields are found in whichever table holds it.
    CKernelData* server = GetKernelData(0);
    const CBaseData* layout = server ? server->GetTable(L::kId) : nullptr;
    if (!layout && m_pSheet->GetNewItem())
        layout = m_pSheet->GetNewItem()->GetTable(L::kId);
    const RecordField countryField(layout, L::CountryDialCode), areaField(layout, L::AreaDialCode);
    if (country)
        *country = countryField.Get(records[0]);
    if (area)
        *area = areaField.Get(records[0]);
}

BOOL CLCRLocationBasePage::IsApplicable(const SelectionInfo* selection)
{
    // The administrator's own level: a login that may only view gets read-only pages.
    return CheckSelectionAccess(selection);
}

BOOL CLCRLocationBasePage::CreateNodesOnServer(CDataSet* newItem)
{
    CKernelData* server = GetKernelData(0);
    return server && newItem && server->SendDBMessage(*newItem, DB_ADDNEW, IDS_LCR_ADD_LOCATION_FAILED);
}

void CLCRLocationBasePage::GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out)
{
    if (tableId == L::kId)
        GetSelectedLocations(out, false);
}
