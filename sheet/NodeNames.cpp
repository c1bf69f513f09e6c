/*
 * Turns kind masks and node records into the text shown for them. A mask is put together from its
 * low and high words; one bit names the kind and a separate folder bit marks its folder, so the
 * tables here are searched by the bare bit and give string resource ids. The singular name of a
 * node type is reached by first turning the type into a kind. A tree item's text comes from the
 * link state, a folder's plural, the type name, the desktop user, the routing location or the
 * Description, depending on the kind. Nothing is kept between calls, so each text follows the
 * server's tables at that moment.
 */
#include "sheet/NodeNames.h"

#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/RegisterMsg.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"
#include "res/StringTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t L(uint32_t v)
{
    return MakeMask(v, 0);
}
constexpr uint64_t H(uint32_t v)
{
    return MakeMask(0, v);
}

struct KindString {
    uint64_t kind; // without the folder bit
    uint32_t stringId;
};

// Folders whose singular name is not their kind's.
constexpr KindString kFolderTypeNames[] = {
    {L(0x8000), 1177}, {L(0x10000), 1532}, {L(0x80000), 1545}, {L(0x80), 2002},
    {H(0x80000), 1269}, {H(0x100000), 1270},
};

// Folders that have no singular name at all.
constexpr uint64_t kUnnamedFolders[] = {
    L(0x1), L(0x100), L(0x800), L(0x2000), L(0x800000), L(0x1000000), L(0x2000000),
    H(0x2), H(0x8), H(0x10), H(0x80), H(0x100), H(0x800), H(0x8000), H(0x10000), H(0x200000),
    H(0x2000000), H(0x4000000),
};

// The plural names folders show in the tree.
constexpr KindString kFolderNames[] = {
    {L(0x2), 1071},        {L(0x4), 1070},        {L(0x8), 1069},       {L(0x10), 1509},     {L(0x20), 2001},
    {L(0x40), 2003},       {L(0x80), 2002},       {L(0x200), 1508},     {L(0x400), 1511},    {L(0x1000), 1510},
    {L(0x4000), 1162},     {L(0x8000), 1177},     {L(0x10000), 1532},   {L(0x20000), 1550},  {L(0x40000), 1549},
    {L(0x80000), 1548},    {L(0x100000), 1547},   {H(0x2000), 1547},    {L(0x200000), 1176}, {L(0x400000), 1175},
    {L(0x800000), 1183},   {L(0x1000000), 1182},  {L(0x4000000), 1566}, {L(0x10000000), 2067},
    {L(0x20000000), 34010}, {L(0x40000000), 34012}, {L(0x80000000), 1192}, {H(0x1), 2071}, {H(0x4), 1608},
    {H(0x20), 1625},       {H(0x200), 1644},      {H(0x400), 2108},     {H(0x1000), 1672},   {H(0x800000), 1672},
    {H(0x4000), 1673},     {H(0x8000), 1261},     {H(0x20000), 1701},   {H(0x40000), 1138},  {H(0x80000), 1269},
    {H(0x100000), 1270},   {H(0x400000), 2017},   {H(0x1000000), 2018},
};

// The kinds whose item shows the desktop user's name beside the Description.
constexpr uint64_t kUserNamedKinds = H(0x1000 | 0x2000 | 0x4000 | 0x100000 | 0x800000);
// The folders named after the model name a unit reports.
constexpr uint64_t kModelNamedFolders[] = {H(0x1000), H(0x800000), H(0x80000)};

// Searches by exact value, so a mask with several bits matches no entry. The result 0 stands for
// "no entry", and both callers test for it.
template <size_t N> uint32_t StringOf(const KindString (&table)[N], uint64_t kind)
{
    for (const KindString& k : table)
        if (k.kind == kind)
            return k.stringId;
    return 0;
}

// Clearing the lowest set bit leaves 0 only when it was the only one: 0x8 & 0x7 is 0, but 0xC &
// 0xB is 0x8. Zero itself is refused.
bool IsSingleBit(uint64_t kind)
{
    return kind != 0 && (kind & (kind - 1)) == 0;
}

using N = tables::NodeBase;

// A null server or row, an unknown table or field, or a field that is not text gives an empty
// string, so callers need no checks of their own.
std::string TextField(CKernelData* server, int16_t tableId, const uint8_t* row, const char* name)
{
    CBaseData* table = server ? server->GetTable(tableId) : nullptr;
    int f = table ? table->GetFieldIndex(name) : -1;
    if (!row || f < 0 || table->GetFieldType(f) != CATALOGUE_TEXT)
        return {};
    const char* text = reinterpret_cast<const char*>(row + table->GetFieldOffset(f));
    // The length is bounded by the field size, because a text that fills its field need not end in
    // a zero byte.
    return std::string(text, strnlen(text, table->GetFieldSizeByIndex(f)));
}

// Needs a server that is not null; ServerRootText checks this before the call.
std::string LinkStateText(CKernelData* server)
{
    const CAdminKernelConnection* link = server->GetConnection();
    if (link && link->IsConnected()) {
        // While a login is running the last result is not looked at.
        if (server->IsLoggingIn())
            return LoadResString(IDS_STATE_LOGGING_IN);
        const int32_t result = server->GetLastLoginResult();
        if (result == REGISTER_OK)
            return server->GetServerName() + " - " + server->GetUserName() + " " + LoadResString(IDS_STATE_LOGGED_IN);
        if (result == 9 || result == 10)
            return LoadResString(IDS_STATE_AUTHENTICATING);
        char text[160];
        std::snprintf(text, sizeof text, "%s (%u)", LoadResString(IDS_STATE_LOGIN_FAILED).c_str(), unsigned(result));
        return text;
    }
    if (link && link->IsDisconnected())
        return LoadResString(IDS_STATE_TRYING);
    return LoadResString(IDS_STATE_NOT_CONNECTED);
}

// The form with the address returns before the link is looked at, so it shows no login state.
std::string ServerRootText(CKernelData* server, bool withAddress)
{
    if (!server)
        return LoadResString(IDS_OVX);
    if (withAddress)
        return server->GetServerName() + " - " + server->GetAddress();
    const std::string state = LinkStateText(server);
    const CAdminKernelConnection* link = server->GetConnection();
    // The state worked out above is put into the no-answer text, and only while the link is still
    // started.
    if (server->DidNotAnswer() && link && link->IsStarted())
        return FormatResString(CKernelData::kStringNoAnswer, {state});
    return state;
}

// "[Description] First Last" when the node's desktop user has a name.
std::string UserNamed(CKernelData* server, const uint8_t* record, const std::string& description)
{
    using U = tables::RPXDeskTopUserData;
    if (!server || !record)
        return description;
    const std::string number = RecordField(server->GetTable(N::kId), N::Number).Get(record);
    const uint8_t* user = server->FindRecord(number.c_str(), U::kId);
    if (!user)
        return description;
    CBaseData* users = server->GetTable(U::kId);
    const std::string first = RecordField(users, U::FirstName).Get(user);
    const std::string last = RecordField(users, U::LastName).Get(user);
    // The 1 is the blank between the names, so the sum is at most 1 only when both names are
    // empty. Description "Desk" with the names "Ann" and "Lee" gives "[Desk] Ann Lee".
    if (first.size() + 1 + last.size() <= 1)
        return description;
    return "[" + description + "] " + first + " " + last;
}

std::string RoutingLocationName(CKernelData* server, const char* key)
{
    using R = tables::RoutingLocations;
    CBaseData* table = server && key ? server->GetTable(R::kId) : nullptr;
    // The key built below has exactly four bytes, so a table with keys of another length is
    // refused before the index is searched.
    if (!table || table->GetKeyRowLength() != 4)
        return {};
    const int32_t id = int32_t(std::strtol(key, nullptr, 10));
    uint8_t keyRow[4];
    // The lowest byte goes first: the key text "258" becomes the bytes 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        keyRow[i] = uint8_t(uint32_t(id) >> (8 * i));
    int64_t at = server->GetIndex().FindByKey(*table, keyRow);
    return at < 0 ? std::string() : RecordField(table, R::Name).Get(table->GetRow(uint32_t(at)));
}

} // namespace

// The folder bit is taken off before the single-bit test, so a kind and its folder both pass,
// while an empty or combined mask is refused.
bool GetNodeTypeNameForMask(uint32_t low, uint32_t high, std::string* name, CKernelData*)
{
    const uint64_t kind = MakeMask(low, high);
    const uint64_t bare = kind & ~NODE_KIND_FOLDER;
    if (!name || !IsSingleBit(bare))
        return false;
    if (kind & NODE_KIND_FOLDER) {
        // These are refused before any lookup, because the fallback below could otherwise give the
        // folder the name of its kind.
        for (uint64_t unnamed : kUnnamedFolders)
            if (unnamed == bare)
                return false;
        if (uint32_t id = StringOf(kFolderTypeNames, bare)) {
            *name = LoadResString(id);
            return true;
        }
    }
    // A folder without an entry of its own takes the name of its kind. A kind that exists only as
    // a folder has a name only when the folder bit is set.
    const NodeKindInfo* info = FindNodeKind(bare);
    if (!info || (info->folderOnly && !(kind & NODE_KIND_FOLDER)))
        return false;
    *name = info->name;
    return true;
}

bool GetNodeTypeNameOfNode(uint32_t typeLow, uint32_t typeHigh, std::string* name, const uint8_t* record,
                           CKernelData* server)
{
    const uint64_t kind = NodeTypeMaskToKindMask(typeLow, typeHigh, record);
    return GetNodeTypeNameForMask(MaskLow(kind), MaskHigh(kind), name, server);
}

std::string GetNodeDisplayName(uint32_t low, uint32_t high, CKernelData* server, const uint8_t* record,
                               const char* key, bool withAddress)
{
    const uint64_t kind = MakeMask(low, high);
    // A record passed in wins; the key is looked up only when there is none.
    if (!record && key && server)
        record = server->FindRecord(key, N::kId);
    if (kind == NODE_KIND_SERVER)
        return ServerRootText(server, withAddress);
    if (kind & NODE_KIND_FOLDER) {
        const uint64_t bare = kind & ~NODE_KIND_FOLDER;
        // Such a folder is named by the AppName of the unit row with the node's number. Without a
        // record, a server or an AppName the loop ends and the plural from kFolderNames is used.
        for (uint64_t modelNamed : kModelNamedFolders) {
            if (bare != modelNamed || !record || !server)
                continue;
            const std::string number = RecordField(server->GetTable(N::kId), N::Number).Get(record);
            const uint8_t* unit = server->FindRecord(number.c_str(), tables::TARN::kId);
            std::string app = TextField(server, tables::TARN::kId, unit, tables::TARN::AppName.name);
            std::string text = LoadResString(IDS_SYSTEMS_OF_KIND);
            // The first %s is replaced by hand, so a percent sign inside the reported name is
            // plain text and not read as a format.
            if (!app.empty() && text.find("%s") != std::string::npos)
                return text.replace(text.find("%s"), 2, app);
        }
        uint32_t id = StringOf(kFolderNames, bare);
        return id ? LoadResString(id) : std::string();
    }
    const std::string description =
        record && server ? RecordField(server->GetTable(N::kId), N::Description).Get(record) : std::string();
    if (kind == NODE_KIND_TEMPLATE) {
        std::string name;
        // A template shows the name of its node type, not its Description; the text stays empty
        // when that type has no name.
        const uint64_t type = NodeTypeOfRecord(record);
        GetNodeTypeNameOfNode(MaskLow(type), MaskHigh(type), &name, record, server);
        return name;
    }
    if (DisplayNameIsUserNamed(kind))
        return UserNamed(server, record, description);
    if (kind == NODE_KIND_GATEWAY_LOCATION)
        return RoutingLocationName(server, key);
    return DisplayNameIsDescription(kind) ? description : std::string();
}

bool DisplayNameIsUserNamed(uint64_t kind)
{
    // The mask test alone would also accept several kinds at once, so the single-bit test is
    // needed too.
    return (kind & kUserNamedKinds) && IsSingleBit(kind);
}

// Leaves out the kinds that GetNodeDisplayName names in another way, and login requests, whose
// text is therefore empty. A kind with the folder bit added has two bits and fails the single-bit
// test.
bool DisplayNameIsDescription(uint64_t kind)
{
    if (kind == NODE_KIND_SERVER || kind == NODE_KIND_TEMPLATE || kind == NODE_KIND_LOGIN_REQUEST ||
        kind == NODE_KIND_GATEWAY_LOCATION || (kind & kUserNamedKinds) || !IsSingleBit(kind))
        return false;
    const NodeKindInfo* info = FindNodeKind(kind);
    return info && !info->folderOnly;
}
