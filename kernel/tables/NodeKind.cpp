/*
 * Turns the type mask stored in a node record into a node kind, and looks up the name, category
 * and images that belong to a kind. Two constant tables drive this: one leads from type to kind,
 * the other describes each kind. GetNodeKindMask takes the first kind from the type table, then
 * refines Desktop, Kivo and Corsa nodes by the board type in the cached hardware table, and ZRB
 * services by the build text of their parent node. The other kind queries end in it, after a check
 * for templates or a search by key. Zero stands for no kind throughout, and a kind that cannot be
 * refined is kept as it is.
 */
#include "kernel/tables/NodeKind.h"

#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/ByteIO.h"
#include "infra/Trace.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/TableCatalogue.h"

namespace {

// Low and High place a bit in the lower or upper 32-bit half of the mask, so Low(0x1) and
// High(0x1) are two different types.
constexpr uint64_t Low(uint32_t v)
{
    return MakeMask(v, 0);
}
constexpr uint64_t High(uint32_t v)
{
    return MakeMask(0, v);
}

// Kernel type bits with their names and kinds. Types without a name exist as nodes but
// have no template record to find by name.
constexpr NodeTypeInfo kNodeTypes[] = {
    {Low(0x1), "Administrator", NODE_KIND_ADMINISTRATOR},
    {Low(0x4), "Zone", NODE_KIND_ZONE},
    {Low(0x10), "Short Dial", NODE_KIND_SHORT_DIAL},
    {Low(0x20), "Non-Registered Device", NODE_KIND_NON_REGISTERED_DEVICE},
    {Low(0x40), "Permanent Non-Registered Device", NODE_KIND_PERMANENT_NON_REGISTERED_DEVICE},
    {Low(0x80), "Mitel Phone", NODE_KIND_SONARA_PHONE},
    {Low(0x100), "H.323 MCU Service", NODE_KIND_MCU_SERVICE},
    {Low(0x200), "DeskTop", NODE_KIND_DESKTOP},
    {Low(0x400), "Halvo", NODE_KIND_HALVO},
    {Low(0x800), nullptr, NODE_KIND_QLM_SERVER},
    {Low(0x1000), "Kivo", NODE_KIND_KIVO},
    {Low(0x2000), "Corsa", NODE_KIND_CORSA},
    {Low(0x8000), "TARN Conference Bridge", NODE_KIND_QUORVEL_TARN_ZRB},
    {Low(0x10000), "Zephra", NODE_KIND_ZEPHRA},
    {Low(0x20000), "Hunting Group", NODE_KIND_HUNTING_GROUP},
    {Low(0x40000), "Administrative Group", NODE_KIND_GROUP},
    {Low(0x1000000), "H.323 End Point", NODE_KIND_H323_END_POINT},
    {Low(0x8000000), "H.323 Gatekeeper", NODE_KIND_GATEKEEPER},
    {Low(0x20000000), "H.323 Gateway Service", NODE_KIND_GATEWAY_SERVICE},
    {Low(0x40000000), "H.323 MCU", NODE_KIND_MCU},
    {Low(0x80000000), "H.323 Gateway", NODE_KIND_GATEWAY},
    {High(0x1), "Brisa", NODE_KIND_BRISA},
    {High(0x2), "Gateway Service Hunting Group", NODE_KIND_GATEWAY_SERVICE_HUNTING_GROUP},
    {High(0x4), "LDAPProxy", NODE_KIND_LDAP_PROXY},
    {High(0x8), "Rurare MCU", NODE_KIND_MCU},
    {High(0x10), "MCU Service Permission Group", NODE_KIND_MCU_PERMISSION_GROUP},
    {High(0x20), "Rurare MCU Hunting Group", NODE_KIND_RURARE_HUNTING_GROUP},
    {High(0x40), "Rurare Meeting Room", NODE_KIND_RURARE_MEETING_ROOM},
    {High(0x80), "Rurare GW", NODE_KIND_RURARE_GATEWAY},
    {High(0x100), nullptr, NODE_KIND_AUTHENTICATION_PROXY},
    {High(0x400), "SIP Proxy", NODE_KIND_SIP_PROXY},
    {High(0x800), "SIP User Agent", NODE_KIND_SIP_USER_AGENT},
    {High(0x1000), nullptr, NODE_KIND_STROVIA},
    {High(0x4000), "Ad-Hoc Permission Group", NODE_KIND_ADHOC_PERMISSION_GROUP},
    {High(0x8000), "ZRBService", NODE_KIND_ZRB_SERVICE},
    {High(0x20000), nullptr, NODE_KIND_PRESIDIO},
    {High(0x80000), "KivoHD", NODE_KIND_KIVO_HD},
    {High(0x100000), "Vaultis Proxy", NODE_KIND_ALG_PROXY_SERVER},
    {High(0x200000), "BWGroup", NODE_KIND_BANDWIDTH_GROUP},
};

// Shared by the kinds whose category is read from the record; it serves as their category when no
// record is given.
constexpr uint64_t TYPE_KIVO = Low(0x1000);

// Kinds: name (string id), category, images. The Hunting Group kind belongs to the
// Administrative Group type, as the kernel's consoles have always shown it.
constexpr NodeKindInfo kNodeKinds[] = {
    // kind, name, string, category, from record, folder only, image, folder image
    {NODE_KIND_SERVER, "OVX", 1012, 0, false, false, 0, -1},
    {NODE_KIND_ADMINISTRATOR, "Administrator", 1021, Low(0x1), false, false, 1, 1},
    {NODE_KIND_TEMPLATE, "Template", 1022, 0, false, false, 3, 3},
    {NODE_KIND_HUNTING_GROUP, "Hunting Group", 1040, Low(0x40000), false, false, 2, 2},
    {NODE_KIND_H323_END_POINT, "H.323 End Point", 1506, Low(0x1000000), false, false, 4, 4},
    {NODE_KIND_LOGIN_REQUEST, "Login Request", 34013, 0, false, false, 5, 5},
    {NODE_KIND_GROUP, "Group", 2019, Low(0x40000), false, false, 6, 6},
    {NODE_KIND_SYSTEM_ITEMS, "System Items", 2002, 0, false, true, -1, 7},
    {NODE_KIND_GATEKEEPER, "H.323 Gatekeeper", 1072, Low(0x8000000), false, false, 8, -1},
    {NODE_KIND_DESKTOP, "Desktop", 1507, Low(0x200), false, false, 13, 13},
    {NODE_KIND_MCU, "MCU", 1503, Low(0x40000000), false, false, 10, 10},
    {NODE_KIND_MCU_SERVICE, "MCU Service", 1504, Low(0x100), false, false, 12, -1},
    {NODE_KIND_GATEWAY, "Gateway", 1502, Low(0x80000000), false, false, 9, 9},
    {NODE_KIND_GATEWAY_SERVICE, "Gateway Service", 1505, Low(0x20000000), false, false, 11, -1},
    {NODE_KIND_GATEWAY_SERVICE_HUNTING_GROUP, "Gateway Service Hunting Group", 1169, High(0x2), false, false, 14, 14},
    {NODE_KIND_BRISA, "Brisa", 1163, High(0x1), false, false, 15, 15},
    {NODE_KIND_LDAP_PROXY, "LDAP Proxy", 1531, High(0x4), false, false, 16, 17},
    {NODE_KIND_MIVRA, "Mivra", 1543, Low(0x200), false, false, 18, 18},
    {NODE_KIND_TEVLO, "Tevlo", 1544, Low(0x200), false, false, 19, 19},
    {NODE_KIND_PERNIX, "Pernix", 1559, Low(0x200), false, false, 20, 20},
    {NODE_KIND_PALO, "Palo", 1546, Low(0x200), false, false, 21, 21},
    {NODE_KIND_GROUP_SYSTEMS, "Group Systems", 1176, 0, false, true, -1, 22},
    {NODE_KIND_QUORVEL_TARN_SYSTEMS, "Quorvel-TARN Systems", 1175, 0, false, true, -1, 23},
    {NODE_KIND_RURARE_HUNTING_GROUP, "Rurare Hunting Group", 1181, High(0x20), false, false, 25, 25},
    {NODE_KIND_MCU_PERMISSION_GROUP, "MCU Permission Group", 1180, High(0x10), false, false, 24, 24},
    {NODE_KIND_HALVO, "Halvo", 1560, Low(0x400), false, false, 26, -1},
    {NODE_KIND_ZONE, "Zone", 1565, Low(0x4), false, false, 27, 27},
    {NODE_KIND_NON_REGISTERED_DEVICE, "Non-Registered Device", 2066, Low(0x20), false, false, 28, 28},
    {NODE_KIND_PERMANENT_NON_REGISTERED_DEVICE, "Permanent Non-Registered Device", 34009, Low(0x40), false, false, 29, 29},
    {NODE_KIND_SHORT_DIAL, "Short Dial", 34011, Low(0x10), false, false, 30, 30},
    {NODE_KIND_RURARE_MEETING_ROOM, "Rurare Meeting Room", 1191, High(0x40), false, false, 31, 31},
    {NODE_KIND_QUORVEL_TARN_ZRB, "Quorvel-TARN ZRB", 2070, Low(0x8000), false, false, 32, 32},
    {NODE_KIND_QLM_SERVER, "QLM Server", 1606, Low(0x800), false, false, 33, -1},
    {NODE_KIND_SONARA_PHONE, "Sonara Phone", 1628, Low(0x80), false, false, 34, 34},
    {NODE_KIND_TESSIN, "Tessin", 1616, Low(0x200), false, false, 20, -1},
    {NODE_KIND_AUTHENTICATION_PROXY, "Authentication Proxy", 1702, High(0x100), false, false, 7, -1},
    {NODE_KIND_STROVIA, "Strovia", 2106, High(0x1000), false, false, 37, -1},
    {NODE_KIND_SIP_PROXY, "SIP Proxy", 1642, High(0x400), false, false, 38, -1},
    {NODE_KIND_SIP_USER_AGENT, "SIP User Agent", 1643, High(0x800), false, false, 39, 39},
    {NODE_KIND_RURARE_GATEWAY, "Rurare Gateway", 2107, High(0x80), false, false, 40, 40},
    {NODE_KIND_GATEWAY_LOCATION, "Gateway Location", 1654, 0, false, false, -1, -1},
    {NODE_KIND_KIVO, "Kivo", 1669, TYPE_KIVO, true, false, 41, 41},
    {NODE_KIND_KIVO_PALO, "Palo", 1546, TYPE_KIVO, true, false, 21, 21},
    {NODE_KIND_SOFTWARE_ONLY, "Software Only", 1670, TYPE_KIVO, true, false, 42, 42},
    {NODE_KIND_ADHOC_PERMISSION_GROUP, "Ad-Hoc Permission Group", 1260, High(0x4000), false, false, 43, 43},
    {NODE_KIND_ZRB_SERVICE, "ZRB Service", 1685, High(0x8000), false, false, 12, -1},
    {NODE_KIND_ALG_PROXY_SERVER, "ALG Proxy Server", 1700, High(0x100000), false, false, 7, 7},
    {NODE_KIND_BANDWIDTH_GROUP, "Bandwidth Group", 1091, High(0x200000), false, false, 7, 7},
    {NODE_KIND_ZEPHRA, "Zephra", 1266, Low(0x10000), false, false, 44, 44},
    {NODE_KIND_CORSA, "Corsa", 1267, Low(0x2000), false, false, 45, 45},
    {NODE_KIND_PRESIDIO, "Presidio", 2118, High(0x20000), false, false, 37, -1},
    {NODE_KIND_ZRB_A_BRIDGES, "ZRB-A Bridges", 2017, Low(0x8000), false, false, 32, 32},
    {NODE_KIND_KIVO_HD, "Kivo HD", 1708, High(0x80000), false, false, 42, 42},
    {NODE_KIND_ZRB_B_BRIDGES, "ZRB-B Bridges", 2018, Low(0x8000), false, false, 32, 32},
    {NODE_KIND_ZRB_A_SERVICE, "ZRB Service", 1685, High(0x8000), false, false, 12, -1},
    {NODE_KIND_ZRB_B_SERVICE, "ZRB Service", 1685, High(0x8000), false, false, 12, -1},
};

// Board types of an endpoint's hardware record and the kinds they make of a Desktop,
// Kivo or Corsa node. A board type in no row takes the kind's fallback and is traced.
struct BoardRule {
    // The kind to be refined. Several rows may have the same one, and together they form its list
    // of known boards.
    uint64_t from;
    // A row with four boards has no closing 0 and ends with the array, as {1, 2, 3, 8} does. Board
    // type 0 cannot be listed, since it would end the row.
    int16_t boards[4];  // 0 ends the list
    uint64_t to;
};
// No board appears twice for the same starting kind, so the order of rows does not matter. The
// rows that lead back to the same kind, Desktop with 11 and Corsa with 13, are needed: without
// them these boards would be traced as unknown.
constexpr BoardRule kBoardRules[] = {
    {NODE_KIND_DESKTOP, {1, 2, 3, 8}, NODE_KIND_TEVLO},
    {NODE_KIND_DESKTOP, {4}, NODE_KIND_MIVRA},
    {NODE_KIND_DESKTOP, {5, 6, 7}, NODE_KIND_PERNIX},  // or Tessin, by BuildNumber
    {NODE_KIND_DESKTOP, {9, 10}, NODE_KIND_PALO},
    {NODE_KIND_DESKTOP, {11}, NODE_KIND_DESKTOP},
    {NODE_KIND_KIVO, {9, 10}, NODE_KIND_KIVO_PALO},
    {NODE_KIND_KIVO, {11}, NODE_KIND_SOFTWARE_ONLY},
    {NODE_KIND_KIVO, {12, 14}, NODE_KIND_KIVO_HD},
    {NODE_KIND_CORSA, {12, 14}, NODE_KIND_KIVO_HD},
    {NODE_KIND_CORSA, {13}, NODE_KIND_CORSA},
};
struct BoardFallback {
    uint64_t from;
    uint64_t to;
    bool kivoWarning;  // which of the two warnings it traces
};
// Desktop and Corsa stay what they are on an unknown board, while Kivo becomes Software Only. The
// starting kinds here are the same three for which GetNodeKindMask looks up a board, so a new one
// has to be added in both places.
constexpr BoardFallback kBoardFallbacks[] = {
    {NODE_KIND_DESKTOP, NODE_KIND_DESKTOP, false},
    {NODE_KIND_KIVO, NODE_KIND_SOFTWARE_ONLY, true},
    {NODE_KIND_CORSA, NODE_KIND_CORSA, true},
};

// The BuildNumber text of a node record, bounded by its field.
std::string_view BuildNumberOf(const uint8_t* record)
{
    // The length is bounded because a text that fills its field has no closing zero. The view
    // points into the record and is valid only as long as the record is.
    const char* text = reinterpret_cast<const char*>(record + tables::NodeBase::BuildNumber.offset);
    return std::string_view(text, strnlen(text, tables::NodeBase::BuildNumber.size));
}

// Finds the code anywhere in the text, with regard to case. A null record counts as not having it,
// which lets callers pass on a parent that was not found.
bool BuildNumberHas(const uint8_t* record, std::string_view code)
{
    return record && BuildNumberOf(record).find(code) != std::string_view::npos;
}

}  // namespace

// Needs a record that reaches at least to the end of the NodeTypeMask field. A null record gives
// 0, which is in no row of the type table and so leads to no kind.
uint64_t NodeTypeOfRecord(const uint8_t* record)
{
    if (!record)
        return 0;
    int64_t type = 0;
    ByteReader(record + tables::NodeBase::NodeTypeMask.offset, tables::NodeBase::NodeTypeMask.size).I64(type);
    return uint64_t(type);
}

std::span<const NodeTypeInfo> NodeTypeTable()
{
    return kNodeTypes;
}

std::span<const NodeKindInfo> NodeKindTable()
{
    return kNodeKinds;
}

// Compares the whole mask, so a kind that still carries the folder flag is not found;
// GetNodeImageIndex removes it first. The pointer returned leads into the constant table and stays
// valid.
const NodeKindInfo* FindNodeKind(uint64_t kind)
{
    for (const NodeKindInfo& k : kNodeKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// Only an exact match counts: a mask with two type bits set, such as 0x5, is in no row. Two types
// may share a kind, as both MCU types do, so the way back from kind to type is not unique.
static const NodeTypeInfo* FindNodeType(uint64_t type)
{
    for (const NodeTypeInfo& t : kNodeTypes)
        if (t.type == type)
            return &t;
    return nullptr;
}

// Null has two meanings here: the type is unknown, or it is known but has no name, as low 0x800
// is. Callers have to test for it before using the text.
const char* GetNodeTypeName(uint32_t low, uint32_t high)
{
    const NodeTypeInfo* t = FindNodeType(MakeMask(low, high));
    return t ? t->name : nullptr;
}

// Takes the two halves of a type mask, not of a kind. An unknown type gives 0. The record is
// optional and is read for the bridge type alone, to tell the two bridge families apart.
uint64_t NodeTypeMaskToKindMask(uint32_t low, uint32_t high, const uint8_t* record)
{
    const NodeTypeInfo* t = FindNodeType(MakeMask(low, high));
    if (!t)
        return 0;
    if (t->kind == NODE_KIND_QUORVEL_TARN_ZRB && record) {
        // ZRB-B is looked for first, so a text with both codes counts as ZRB-B. With neither code
        // the general bridge kind from the type table is returned.
        if (BuildNumberHas(record, "ZRB-B"))
            return NODE_KIND_ZRB_B_BRIDGES;
        if (BuildNumberHas(record, "ZRB-A"))
            return NODE_KIND_ZRB_A_BRIDGES;
    }
    return t->kind;
}

// Looks through the rules of the given kind first and through the fallbacks only when no rule
// lists the board. Kivo with board 12 becomes Kivo HD; Kivo with board 4 is in no rule, so it is
// traced and becomes Software Only. The record may be null, and then Pernix is never turned into
// Tessin.
uint64_t RefineKindByBoardType(uint64_t kind, int boardType, const uint8_t* record)
{
    for (const BoardRule& rule : kBoardRules) {
        if (rule.from != kind)
            continue;
        for (int16_t board : rule.boards) {
            // Leaves this row only; later rows with the same starting kind are still tried.
            if (board == 0)
                break;
            if (board != boardType)
                continue;
            // Boards 5, 6 and 7 are common to Pernix and Tessin, and only the build text tells
            // them apart.
            if (rule.to == NODE_KIND_PERNIX && BuildNumberHas(record, "Tessin"))
                return NODE_KIND_TESSIN;
            return rule.to;
        }
    }
    for (const BoardFallback& fallback : kBoardFallbacks) {
        if (fallback.from == kind) {
            if (fallback.kivoWarning)
                dbg_Message(DBG_DBIN, 2, "Unknown Kivo board type %d\n", boardType);
            else
                dbg_Message(DBG_DBIN, 2, "Unknown ZWQ board type %d\n", boardType);
            return fallback.to;
        }
    }
    // Reached for kinds that have no board rules at all; they pass through unchanged and without a
    // trace.
    return kind;
}

// The service is told apart by its parent's build text, not by its own. A null parent, or one with
// neither code, leaves the general service kind, and as with the bridges ZRB-B wins over ZRB-A.
uint64_t RefineZrbServiceKind(uint64_t kind, const uint8_t* parent)
{
    if (kind != NODE_KIND_ZRB_SERVICE)
        return kind;
    if (BuildNumberHas(parent, "ZRB-B"))
        return NODE_KIND_ZRB_B_SERVICE;
    if (BuildNumberHas(parent, "ZRB-A"))
        return NODE_KIND_ZRB_A_SERVICE;
    return kind;
}

// The two halves are those of a kind here, although the result is a type mask. An unknown kind
// gives 0, and so do the kinds that stand for no type, such as Template.
uint64_t GetNodeCategoryMask(uint32_t low, uint32_t high, const uint8_t* record)
{
    const NodeKindInfo* k = FindNodeKind(MakeMask(low, high));
    if (!k)
        return 0;
    // For Kivo, Palo on a Kivo and Software Only the category is the type mask found in the record
    // itself, which may differ from the fixed one. Without a record the fixed one is used.
    if (k->categoryFromRecord)
        return record ? NodeTypeOfRecord(record) : k->category;
    return k->category;
}

// Minus one is returned for an unknown kind and also for a known one without such an image. The
// H.323 Gatekeeper, for example, has image 8 but gives -1 as a folder.
int GetNodeImageIndex(uint32_t low, uint32_t high)
{
    uint64_t kind = MakeMask(low, high);
    // The folder flag is not part of the kinds in the table, so it has to go before the search;
    // the unchanged mask is still needed below to choose between the two images.
    const NodeKindInfo* k = FindNodeKind(kind & ~NODE_KIND_FOLDER);
    if (!k)
        return -1;
    return (kind & NODE_KIND_FOLDER) ? k->folderImage : k->image;
}

// ---- kinds refined from a server's cached tables ----

namespace {

// A cached table whose rows are read at the catalogue's offsets up to `end`; a kernel
// that sent a shorter row is not read by offset.
CBaseData* CachedTable(CDataSet* cache, int16_t id, uint32_t end)
{
    // The end is the offset just past the last field the caller reads. One length check here
    // covers the later reads by offset in each row, and a null cache ends up as a null table.
    CBaseData* table = cache ? cache->GetTable(id) : nullptr;
    return table && table->GetRowLength() >= end ? table : nullptr;
}

// Text of a fixed text field of a row, bounded by the field.
template <class Field> std::string TextOf(const uint8_t* row, const Field& field)
{
    // Returns a copy, so the text does not depend on the row once it has been read.
    const char* text = reinterpret_cast<const char*>(row + field.offset);
    return std::string(text, strnlen(text, field.size));
}

template <class Field> int32_t Int32Of(const uint8_t* row, const Field& field)
{
    int32_t v = 0;
    ByteReader(row + field.offset, field.size).I32(v);
    return v;
}

// The board type of the node's hardware record: the RPXHWGeneral record whose saved
// HWUniqueID is the MACAddress of the node's cached NodeBase record. False when the
// server has no such table or record.
bool FindBoardType(CDataSet* cache, const uint8_t* record, int& boardType)
{
    using Node = tables::NodeBase;
    using Hw = tables::RPXHWGeneral;
    CBaseData* hardware = CachedTable(cache, Hw::kId, Hw::BoardType.offset + Hw::BoardType.size);
    if (!hardware)
        return false;
    std::string mac;
    if (CBaseData* nodes = CachedTable(cache, Node::kId, Node::kRowBytes)) {
        uint8_t key[Node::Number.size] = {};
        // The last byte of the buffer is left out of the copy and keeps its zero, so the key is
        // terminated even when the number fills its field.
        std::memcpy(key, record + Node::Number.offset, Node::Number.size - 1u);
        int64_t index = nodes->FindRowIndexByKeyValue(nodes->GetKeyIndex(Node::Number.name), key, sizeof key);
        if (index >= 0)
            mac = TextOf(nodes->GetRow(uint32_t(index)), Node::MACAddress);
    }
    int keyIndex = hardware->GetKeyIndex(Hw::HWUniqueID.name);
    // The length passed includes the closing zero of the text.
    int64_t index = hardware->FindRowIndexByKeyValue(keyIndex, mac.c_str(), mac.size() + 1u);
    if (index < 0)
        return false;
    hardware->Move(uint32_t(index));  // the record found becomes the table's current one
    int16_t board = 0;
    ByteReader(hardware->GetRow(uint32_t(index)) + Hw::BoardType.offset, Hw::BoardType.size).I16(board);
    // Written only on success; on each false return the caller's variable keeps its value.
    boardType = board;
    return true;
}

// The cached NodeBase record whose UniqueID is the node's ParentUniqueID, the last one
// when several have it; null for a negative ParentUniqueID.
const uint8_t* FindParent(CDataSet* cache, const uint8_t* record)
{
    using Node = tables::NodeBase;
    // Only negative values mean that there is no parent; 0 is searched for like any other id.
    int32_t parent = Int32Of(record, Node::ParentUniqueID);
    CBaseData* nodes = parent >= 0 ? CachedTable(cache, Node::kId, Node::kRowBytes) : nullptr;
    if (!nodes)
        return nullptr;
    // Counting down makes the last matching row win. With three rows the indexes are 2, 1 and 0,
    // and an empty table ends the loop at once, without the unsigned index being used after it
    // wraps. The pointer returned leads into the cached table, so it has to be used before that
    // table changes.
    for (uint32_t r = nodes->GetRowCount(); r-- > 0;)
        if (Int32Of(nodes->GetRow(r), Node::UniqueID) == parent)
            return nodes->GetRow(r);
    return nullptr;
}

}  // namespace

// Works without a cache too: the kind then stays as the type and, for bridges, the build text give
// it. The record must be long enough for the NodeBase fields read here and in the helpers.
uint64_t GetNodeKindMask(const uint8_t* record, CDataSet* cache)
{
    if (!record)
        return 0;
    uint64_t type = NodeTypeOfRecord(record);
    uint64_t kind = NodeTypeMaskToKindMask(MaskLow(type), MaskHigh(type), record);
    if (kind == NODE_KIND_DESKTOP || kind == NODE_KIND_KIVO || kind == NODE_KIND_CORSA) {
        int boardType = 0;
        // A missing hardware record is not the same as an unknown board. Without a record a Kivo
        // node stays Kivo and nothing is traced; with an unlisted board it becomes Software Only.
        if (FindBoardType(cache, record, boardType))
            kind = RefineKindByBoardType(kind, boardType, record);
    } else if (kind == NODE_KIND_ZRB_SERVICE) {
        kind = RefineZrbServiceKind(kind, FindParent(cache, record));
    }
    return kind;
}

// With templates set, a node whose description is exactly "Template" is answered from its type
// alone, before any refinement. With it unset, the same node is treated like any other.
uint64_t GetNodeKindMaskEx(const uint8_t* record, CDataSet* cache, bool templates)
{
    if (templates && record && TextOf(record, tables::NodeBase::Description) == "Template")
        return (NodeTypeOfRecord(record) & HiddenTemplateTypes) ? 0 : NODE_KIND_TEMPLATE;
    return GetNodeKindMask(record, cache);
}

// Zero covers a null key, a missing or too short node table, a number not found and a node of
// unknown type; the caller cannot tell these apart.
uint64_t GetNodeKindMaskByKey(CDataSet* cache, const char* key)
{
    using Node = tables::NodeBase;
    CBaseData* nodes = key ? CachedTable(cache, Node::kId, Node::kRowBytes) : nullptr;
    if (!nodes)
        return 0;
    char keyRow[Node::Number.size] = {};
    // Keys longer than the field less one character are cut. Shorter ones are padded with zeros,
    // so the whole buffer has a defined content when it is passed to the search at full width.
    std::strncpy(keyRow, key, sizeof keyRow - 1);
    int64_t index = nodes->FindRowIndexByKeyValue(nodes->GetKeyIndex(Node::Number.name), keyRow, sizeof keyRow);
    return index < 0 ? 0 : GetNodeKindMask(nodes->GetRow(uint32_t(index)), cache);
}
