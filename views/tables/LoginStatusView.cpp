/*
 * Shows login requests as grid rows and handles one edit apart from the rest: a change of state to
 * granted. GetCellValue turns record fields into texts, with codes and masks translated through
 * the constant tables. StoreField goes the other way, and for the category, address and login name
 * it first lets CheckRow judge the row as a whole. OnFlushRecord catches a grant before the
 * ordinary update and hands copies of the record and its key to the document.
 */
#include "views/tables/LoginStatusView.h"

#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"
#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "views/tables/TableViewCommands.h"

#include <array>
#include <vector>

namespace {

using S = tables::LoginStatus;

enum : int32_t { COL_CATEGORY, COL_ADDRESS, COL_ALIAS, COL_LOGIN_NAME, COL_STATUS };

constexpr const char* kNotAvailable = "N/A";

constexpr ServerColumn kColumns[] = {
    {COL_CATEGORY, ServerColumn::DropDown, 0, false},
    {COL_ADDRESS, ServerColumn::Text, 16, false},
    {COL_ALIAS, ServerColumn::Text, 255, false},
    {COL_LOGIN_NAME, ServerColumn::Text, 32, false},
    {COL_STATUS, ServerColumn::DropDown, 0, true},
};

// StateNames() keeps its texts at the same indexes as this table. Codes start at 1, so 0 can stand
// for "no state" in StateCode and SetColumnStyle.
constexpr LoginState kStates[] = {
    {1, 1114, "Permission Granted"},     {2, 1115, "Permission Requested"}, {3, 1116, "PSW (Authorized)"},
    {4, 1117, "PSW (Not Authorized)"},   {5, 1118, "PSW (Open Mode)"},      {6, 1119, "Prev PSW (Close Mode)"},
    {7, 1120, "Prev PSW (Open Mode)"},
};

// Each entry has a single bit set in one of its two words. None may be zero, because CategoryMask
// returns 0 for a name it does not find.
constexpr LoginCategory kCategories[] = {
    {0x1000000, 0}, {0x200, 0},      {0x1000, 0},     {0x400, 0},       {0, 0x1},   {0x10000, 0}, {0x2000, 0},
    {0x80000000, 0}, {0x40000000, 0}, {0x8000000, 0}, {0x8000, 0},      {0, 0x800}, {0, 0x80000}, {0x80, 0},
};

// Categories whose request needs a login name or an address, and those that need an address.
constexpr uint64_t kNameOrAddress[] = {MakeMask(0x200, 0),   MakeMask(0x400, 0), MakeMask(0x1000, 0),
                                       MakeMask(0x2000, 0),  MakeMask(0x10000, 0), MakeMask(0, 0x1),
                                       MakeMask(0, 0x80000)};
// The two sets share no mask. The categories (0, 0x800) and (0x80, 0) are in neither, so CheckRow
// passes them without an address, name or duplicate test.
constexpr uint64_t kAddressNeeded[] = {MakeMask(0x1000000, 0), MakeMask(0x8000, 0), MakeMask(0x8000000, 0),
                                       MakeMask(0x40000000, 0), MakeMask(0x80000000, 0)};

template <size_t N> bool In(const uint64_t (&set)[N], uint64_t mask)
{
    for (uint64_t m : set)
        if (m == mask)
            return true;
    return false;
}

// "N/A" counts as missing because StoreField writes it in place of an empty address or login name.
bool Missing(const std::string& text)
{
    return text.empty() || text == kNotAvailable;
}

// The state names, read from the string table once per process.
const std::array<std::string, std::size(kStates)>& StateNames()
{
    static const std::array<std::string, std::size(kStates)> names = [] {
        std::array<std::string, std::size(kStates)> n;
        for (size_t i = 0; i < n.size(); ++i)
            n[i] = LoadResString(kStates[i].stringId);
        return n;
    }();
    return names;
}

} // namespace

CLoginStatusView::CLoginStatusView() : CServerTableView(kTitle, kLayoutId, S::kId, kCaptionId, kColumns) {}

std::span<const LoginState> CLoginStatusView::States()
{
    return kStates;
}

std::span<const LoginCategory> CLoginStatusView::Categories()
{
    return kCategories;
}

std::string CLoginStatusView::StateName(int32_t code)
{
    for (size_t i = 0; i < std::size(kStates); ++i)
        if (kStates[i].code == code)
            return StateNames()[i];
    return std::string();
}

// The comparison is exact. An unknown text gives 0, which differs from kGranted and so can never
// start a grant.
int32_t CLoginStatusView::StateCode(const std::string& name)
{
    for (size_t i = 0; i < std::size(kStates); ++i)
        if (StateNames()[i] == name)
            return kStates[i].code;
    return 0;
}

std::string CLoginStatusView::CategoryName(uint64_t mask)
{
    for (const LoginCategory& c : kCategories) {
        if (MakeMask(c.low, c.high) != mask)
            continue;
        // The node kind's name wins over the node type's. With neither, the result is empty even
        // though the mask is listed.
        const NodeKindInfo* kind = FindNodeKind(NodeTypeMaskToKindMask(c.low, c.high, nullptr));
        const char* name = kind ? kind->name : GetNodeTypeName(c.low, c.high);
        return name ? name : std::string();
    }
    return std::string();
}

uint64_t CLoginStatusView::CategoryMask(const std::string& name)
{
    // A listed category may have an empty name; without this test an empty text would match it and
    // yield its mask.
    if (name.empty())
        return 0;
    for (const LoginCategory& c : kCategories)
        if (CategoryName(MakeMask(c.low, c.high)) == name)
            return MakeMask(c.low, c.high);
    return 0;
}

void CLoginStatusView::OnInitialUpdate(CAdminDoc* doc, CKernelData* server)
{
    // Loads the state names before the base class sets the view up, so later cell lookups find
    // them ready.
    StateNames();
    CServerTableView::OnInitialUpdate(doc, server);
}

std::string CLoginStatusView::GetCellValue(CBaseData& table, const uint8_t* record, int32_t columnId)
{
    switch (columnId) {
    case COL_CATEGORY: return CategoryName(uint64_t(RecordField(&table, S::NodeTypeMask).Get(record)));
    case COL_ADDRESS: return RecordField(&table, S::StrIPAddress).Get(record);
    case COL_ALIAS: return RecordField(&table, S::H323EndPointAlias).Get(record);
    case COL_LOGIN_NAME: return RecordField(&table, S::LoginName).Get(record);
    case COL_STATUS: return StateName(RecordField(&table, S::Status).Get(record));
    default: return std::string();
    }
}

void CLoginStatusView::MakeStateStylesSystem()
{
    // While GetParam() is null the flag stays false, so a later call tries again. SetColumnStyle
    // calls this for each cell it styles; the flag limits the work to one pass.
    if (m_stateStylesReady || !GetParam())
        return;
    m_stateStylesReady = true;
    for (const LoginState& state : kStates)
        GetParam()->styles.MakeSystemStyle(state.styleName);
}

void CLoginStatusView::SetColumnStyle(CBaseData& table, const uint8_t* record, int32_t columnId, CGridStyle& style)
{
    CServerTableView::SetColumnStyle(table, record, columnId, style);
    MakeStateStylesSystem();
    // Without a record the state is 0, which matches no entry of kStates, so no state style is
    // applied below.
    const int32_t state = record ? RecordField(&table, S::Status).Get(record) : 0;
    switch (columnId) {
    case COL_CATEGORY:
        // Only the request's own category may be chosen.
        style.choiceList = record ? GetCellValue(table, record, COL_CATEGORY) + "\n" : std::string();
        break;
    case COL_STATUS:
        // Offers granting and, if different and named, the present state: state 2 lists the names
        // of 1 and 2, state 1 lists one name. The assignment must come first, since the append
        // dereferences choiceList.
        style.choiceList = StateName(kGranted) + "\n";
        if (state != kGranted && !StateName(state).empty())
            *style.choiceList += StateName(state) + "\n";
        break;
    default:
        break;
    }
    // Stands outside the switch so that cells of every column take the state's style. If the named
    // style is not found, baseStyle is left as it was.
    for (const LoginState& s : kStates)
        if (s.code == state && GetParam())
            if (const CGridNamedStyle* named = GetParam()->styles.FindStyle(std::string(s.styleName)))
                style.baseStyle = named->id;
}

std::string CLoginStatusView::GetDefaultValue(int32_t columnId)
{
    return columnId == COL_STATUS ? StateName(kGranted) : std::string();
}

std::vector<uint8_t> CLoginStatusView::InitNewRecord()
{
    return std::vector<uint8_t>(S::kRowBytes, 0);
}

// Works on the row's cell texts, not on the record. The tests run in order: a known category, then
// the name or address that category needs, then a search of the saved keys for the same login.
std::string CLoginStatusView::CheckRow(CBaseData& table, int32_t row)
{
    auto text = [&](int32_t columnId) { return GetCellText(row, GetColumnIndex(columnId)); };
    const uint64_t mask = CategoryMask(text(COL_CATEGORY));
    if (mask == 0)
        return RequiredText(COL_CATEGORY);
    std::string name = text(COL_LOGIN_NAME), address = text(COL_ADDRESS);
    const bool needsOne = In(kNameOrAddress, mask), needsAddress = In(kAddressNeeded, mask);
    if (needsOne && Missing(name) && Missing(address))
        return LoadResString(IDS_NAME_OR_ADDRESS);
    if (needsAddress && Missing(address))
        return LoadResString(IDS_ADDRESS_NEEDED);
    if (!needsOne && !needsAddress)
        return std::string();
    // Empty texts take their stored form before the search. Category (0x200, 0) with name "anna"
    // and no address is compared as "anna" and "N/A", and so matches a request saved that way.
    if (name.empty())
        name = kNotAvailable;
    if (address.empty())
        address = kNotAvailable;
    const KeyField keyMask(&table, S::NodeTypeMask);
    const KeyField keyName(&table, S::LoginName);
    // The address part of the saved key is StrMACAddress, not the StrIPAddress that the cell
    // shows.
    const KeyField keyAddress(&table, S::StrMACAddress);
    for (uint32_t r = 0; r < table.GetRowCount(); ++r) {
        const uint8_t* saved = table.GetKeyRow(r);
        if (uint64_t(keyMask.Get(saved)) == mask && keyName.Get(saved) == name && keyAddress.Get(saved) == address)
            return LoadResString(IDS_RECORD_EXISTS);
    }
    return std::string();
}

void CLoginStatusView::StoreField(CBaseData& table, int32_t columnId, int32_t row, const std::string& text,
                                  std::string& error)
{
    uint8_t* record = RecordBuffer();
    // These columns feed the key that CheckRow compares; alias and status skip the check. On
    // refusal the function returns before writing any field.
    if (columnId == COL_CATEGORY || columnId == COL_ADDRESS || columnId == COL_LOGIN_NAME) {
        error = CheckRow(table, row);
        if (!error.empty())
            return;
    }
    const std::string orNA = text.empty() ? std::string(kNotAvailable) : text;
    switch (columnId) {
    case COL_CATEGORY: RecordField(&table, S::NodeTypeMask).Set(record, int64_t(CategoryMask(text))); break;
    case COL_ADDRESS:
        // Both fields get the same text: the cell reads StrIPAddress, while CheckRow searches by
        // StrMACAddress. Setting just one would separate what is shown from what is compared.
        RecordField(&table, S::StrIPAddress).Set(record, orNA);
        RecordField(&table, S::StrMACAddress).Set(record, orNA);
        break;
    case COL_ALIAS: RecordField(&table, S::H323EndPointAlias).Set(record, text); break;
    case COL_LOGIN_NAME: RecordField(&table, S::LoginName).Set(record, orNA); break;
    // The value is 0 to 7, so the cast to int8_t loses nothing.
    case COL_STATUS: RecordField(&table, S::Status).Set(record, int8_t(StateCode(text))); break;
    default: break;
    }
}

bool CLoginStatusView::OnFlushRecord(int32_t row, std::string* error)
{
    CBaseData* table = GetTable();
    const std::string* status = PendingText(GetColumnIndex(COL_STATUS));
    const uint8_t* record = RecordOfRow(row);
    // Only a pending change to granted on an existing, updatable row goes on below. A row that was
    // already granted, or any other edit, takes the base class's path.
    if (GetRowMode() != RowMode::Edit || !table || !record || !status || !CanUpdate() ||
        *status == GetCellValue(*table, record, COL_STATUS) || StateCode(*status) != kGranted)
        return CServerTableView::OnFlushRecord(row, error);
    // Granting creates the device in the server's database; the kernel then changes the
    // request itself, so no update of it is sent from here.
    std::vector<uint8_t> image(record, record + table->GetRowLength());
    if (!FlushCells(row, image.data())) {
        if (error)
            error->clear();
        return false;
    }
    // The key comes from the table's saved key row, not from the edited image, so it still names
    // the request if its address or login name was edited too. As copies, both buffers stay valid
    // whatever the call does to the table.
    const uint8_t* key = table->GetKeyRow(uint32_t(GetRecordIndex(row)));
    std::vector<uint8_t> savedKey(key, key + table->GetKeyRowLength());
    TableViewDocCommands* doc = GetTableViewDocCommands();
    if (!doc || !doc->GrantLoginPermission(GetServer(), image.data(), savedKey.data()))
        return false;
    // Reached only after the document accepted the grant; on failure the row is not marked as
    // stored.
    RowStored(row);
    return true;
}

int CLoginStatusView::SelectRecord(const uint8_t* keyRow)
{
    CBaseData* table = GetTable();
    if (!table || !keyRow)
        return 0;
    // Two lookups are needed: the key gives a record index, and FindRecordRow turns that into a
    // grid row. Either can fail, the second when the record is not shown.
    const int64_t index = table->FindRowIndexByKey(keyRow);
    if (index < 0)
        return -1;
    const int32_t row = FindRecordRow(index);
    if (row < 0)
        return -1;
    if (!SetCurrentCell(row, 1))
        return 0;
    SetSelection({GridSelection{GridSelection::Rows, row, 1, row, GetColCount()}});
    return 1;
}

bool CLoginStatusView::QueryCommand(uint32_t id, bool& enabled)
{
    if (id != ID_SYSTEM_SECURITY_SETTINGS)
        return CServerTableView::QueryCommand(id, enabled);
    // Needs a server and an admin level of at least 2.
    enabled = GetServer() && GetServer()->GetAdminLevel() > 1;
    return true;
}

bool CLoginStatusView::RunCommand(uint32_t id)
{
    if (id != ID_SYSTEM_SECURITY_SETTINGS)
        return CServerTableView::RunCommand(id);
    RunOnViewServer(*this, id);
    return true;
}
