/*
 * Shows the server records as a grid of text by column id and writes typed cell texts back into
 * the record being stored. GetCellValue and StoreField are mirror images over the same four
 * columns, one turning fields into text and the other text into fields. Adding rows uses a zeroed
 * record of the table's row size, while deleting ends in a beep and leaves the records alone.
 */
#include "views/tables/BastiaServersView.h"

#include "kernel/tables/TableCatalogue.h"
#include "res/CommandIds.h"
#include "ui/UiServices.h"
#include "ui/WinDefs.h"
#include "kernel/tables/RecordFields.h"

namespace {

using B = tables::BastiaServers;

// These ids tie the column table to both switches below; a new column needs an entry in all three
// places.
enum : int32_t { COL_DESCRIPTION, COL_ADDRESS, COL_PORT, COL_URL };

// 32767 is the largest int16_t, the type StoreField converts the port to.
constexpr ServerColumn kColumns[] = {
    {COL_DESCRIPTION, ServerColumn::Text, 128, true},
    {COL_ADDRESS, ServerColumn::Text, 16, true},
    {COL_PORT, ServerColumn::Spin, 32767, true},
    {COL_URL, ServerColumn::Text, 1024, false},
};

} // namespace

CBASTIAServersView::CBASTIAServersView() : CServerTableView(kTitle, kLayoutId, B::kId, kCaptionId, kColumns) {}

std::string CBASTIAServersView::GetCellValue(CBaseData& table, const uint8_t* record, int32_t columnId)
{
    switch (columnId) {
    case COL_DESCRIPTION: return RecordField(&table, B::Description).Get(record);
    case COL_ADDRESS: return RecordField(&table, B::IP).Get(record);
    case COL_PORT: return std::to_string(RecordField(&table, B::Port).Get(record));
    case COL_URL: return RecordField(&table, B::URL).Get(record);
    default: return std::string();
    }
}

void CBASTIAServersView::StoreField(CBaseData& table, int32_t columnId, int32_t, const std::string& text,
                                    std::string&)
{
    uint8_t* record = RecordBuffer();
    switch (columnId) {
    case COL_DESCRIPTION: RecordField(&table, B::Description).Set(record, text); break;
    case COL_ADDRESS: RecordField(&table, B::IP).Set(record, text); break;
    case COL_PORT: RecordField(&table, B::Port).Set(record, int16_t(DecimalOf(text))); break;
    case COL_URL: RecordField(&table, B::URL).Set(record, text); break;
    default: break;
    }
}

std::vector<uint8_t> CBASTIAServersView::InitNewRecord()
{
    return std::vector<uint8_t>(B::kRowBytes, 0);
}

void CBASTIAServersView::DeleteRecords()
{
    GetUiServices().Beep(MB_ICONEXCLAMATION);
}

bool CBASTIAServersView::QueryCommand(uint32_t id, bool& enabled)
{
    if (id == ID_DELETE_RECORDS) {
        // Answered without asking the base, so the command stays enabled whatever is selected and
        // DeleteRecords can give its beep.
        enabled = true;
        return true;
    }
    return CServerTableView::QueryCommand(id, enabled);
}
