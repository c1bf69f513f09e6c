/*
 * Edits the PBX connections and keeps their names and addresses unique. A typed text passes the
 * base class's check for required columns, then StoreField looks for duplicates among the table's
 * rows before it writes to the record buffer. One process-wide value, PbxViewKind, decides which
 * title the next window gets, so it must be set before that window is made.
 */
#include "views/tables/MitelPBXView.h"

#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"
#include "res/StringTable.h"

namespace {

using P = tables::MitelPBX;

enum : int32_t { COL_NAME, COL_ADDRESS, COL_ACTIVE, COL_NODE_ID, COL_PORT, COL_RETRY };

// The spin maximum of COL_PORT is the largest value int16_t holds, the type StoreField casts the
// port to. Raise it only together with the field.
constexpr ServerColumn kColumns[] = {
    {COL_NAME, ServerColumn::Text, 32, true},
    {COL_ADDRESS, ServerColumn::Text, 16, true},
    {COL_ACTIVE, ServerColumn::CheckBox, 0, false},
    {COL_NODE_ID, ServerColumn::Filtered, 16, false, "0123456789*#"},
    {COL_PORT, ServerColumn::Spin, 32767, true},
    {COL_RETRY, ServerColumn::Spin, 3600, true},
};

} // namespace

CMitelPBXView::CMitelPBXView() : CServerTableView(kTitle, kLayoutId, P::kId, kCaptionId, kColumns)
{
    SetDeleteQuestion(kDeleteQuestionId);
}

// Returns a reference so that callers can assign the kind. The value stays until the next
// assignment, and 0 is the start value.
int& CMitelPBXView::PbxViewKind()
{
    static int kind = 0;
    return kind;
}

std::string CMitelPBXView::GetCellValue(CBaseData& table, const uint8_t* record, int32_t columnId)
{
    switch (columnId) {
    case COL_NAME: return RecordField(&table, P::Name).Get(record);
    case COL_ADDRESS: return RecordField(&table, P::IPAddress).Get(record);
    case COL_ACTIVE: return RecordField(&table, P::Active).Get(record) ? "1" : "0";
    case COL_NODE_ID: return RecordField(&table, P::AccessCode).Get(record);
    case COL_PORT: return std::to_string(RecordField(&table, P::Port).Get(record));
    case COL_RETRY: return std::to_string(RecordField(&table, P::OpenRetry).Get(record));
    default: return std::string();
    }
}

// The texts go through the same conversion as typed ones, so they must lie within the column
// limits: 8000 of 32767 and 90 of 3600.
std::string CMitelPBXView::GetDefaultValue(int32_t columnId)
{
    switch (columnId) {
    case COL_PORT: return "8000";
    case COL_RETRY: return "90";
    default: return std::string();
    }
}

void CMitelPBXView::StoreField(CBaseData& table, int32_t columnId, int32_t, const std::string& text,
                               std::string& error)
{
    uint8_t* record = RecordBuffer();
    switch (columnId) {
    case COL_NAME: {
        // The row being edited counts too: a rename that only changes letter case is refused.
        const RecordField name(&table, P::Name);
        for (uint32_t r = 0; r < table.GetRowCount(); ++r)
            if (TextEqualsNoCase(name.Get(table.GetRow(r)), text)) {
                error = LoadResString(IDS_PBX_NAME_TAKEN);
                return;
            }
        name.Set(record, text);
        break;
    }
    case COL_ADDRESS: {
        const KeyField key(&table, P::IPAddress);
        // Compares with the saved key rows, exactly and with regard to case, unlike the name check
        // above. On a match the error is set and the address field is not written.
        for (uint32_t r = 0; r < table.GetRowCount(); ++r)
            if (key.Get(table.GetKeyRow(r)) == text) {
                error = LoadResString(IDS_PBX_ADDRESS_TAKEN);
                return;
            }
        RecordField(&table, P::IPAddress).Set(record, text);
        break;
    }
    // The check box text is "1" or "0", as GetCellValue gives it; an empty text converts to 0 and
    // stores false.
    case COL_ACTIVE: RecordField(&table, P::Active).Set(record, DecimalOf(text) != 0); break;
    case COL_NODE_ID: RecordField(&table, P::AccessCode).Set(record, text); break;
    // A text above the column's limit would change in the cast: 40000 would become -25536.
    case COL_PORT: RecordField(&table, P::Port).Set(record, int16_t(DecimalOf(text))); break;
    case COL_RETRY: RecordField(&table, P::OpenRetry).Set(record, DecimalOf(text)); break;
    default: break;
    }
}

std::vector<uint8_t> CMitelPBXView::InitNewRecord()
{
    return std::vector<uint8_t>(P::kRowBytes, 0);
}
