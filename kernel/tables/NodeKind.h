// What a node is, in the two encodings the console deals with:
//  - NodeTypeMask, the kernel's: one bit per node type, stored in every NodeBase record;
//  - NodeKindMask, the console's finer kind: used by the tree, selections, command
//    checks, node images and the page registry.
// The kind of a node comes from its type, refined by the model codes in its BuildNumber
// and by the board type of its hardware record. All functions are stateless; 64-bit
// masks are passed as low and high 32-bit words, and a node record is a packed NodeBase
// row (see tables::NodeBase).
#pragma once

#include <cstdint>
#include <span>

class CDataSet;

constexpr uint64_t MakeMask(uint32_t low, uint32_t high)
{
    return (uint64_t(high) << 32) | low;
}
constexpr uint32_t MaskLow(uint64_t mask)
{
    return uint32_t(mask);
}
constexpr uint32_t MaskHigh(uint64_t mask)
{
    return uint32_t(mask >> 32);
}

// Node kinds (NodeKindMask values).
inline constexpr uint64_t NODE_KIND_SERVER = MakeMask(0x1, 0);  // a server's root item
inline constexpr uint64_t NODE_KIND_ADMINISTRATOR = MakeMask(0x2, 0);
inline constexpr uint64_t NODE_KIND_TEMPLATE = MakeMask(0x4, 0);  // a template record shown as such
inline constexpr uint64_t NODE_KIND_HUNTING_GROUP = MakeMask(0x8, 0);
inline constexpr uint64_t NODE_KIND_H323_END_POINT = MakeMask(0x10, 0);
inline constexpr uint64_t NODE_KIND_LOGIN_REQUEST = MakeMask(0x20, 0);
inline constexpr uint64_t NODE_KIND_GROUP = MakeMask(0x40, 0);
inline constexpr uint64_t NODE_KIND_SYSTEM_ITEMS = MakeMask(0x80, 0);  // folder only
inline constexpr uint64_t NODE_KIND_GATEKEEPER = MakeMask(0x100, 0);
inline constexpr uint64_t NODE_KIND_DESKTOP = MakeMask(0x200, 0);
inline constexpr uint64_t NODE_KIND_MCU = MakeMask(0x400, 0);
inline constexpr uint64_t NODE_KIND_MCU_SERVICE = MakeMask(0x800, 0);
inline constexpr uint64_t NODE_KIND_GATEWAY = MakeMask(0x1000, 0);
inline constexpr uint64_t NODE_KIND_GATEWAY_SERVICE = MakeMask(0x2000, 0);
inline constexpr uint64_t NODE_KIND_GATEWAY_SERVICE_HUNTING_GROUP = MakeMask(0x4000, 0);
inline constexpr uint64_t NODE_KIND_BRISA = MakeMask(0x8000, 0);
inline constexpr uint64_t NODE_KIND_LDAP_PROXY = MakeMask(0x10000, 0);
inline constexpr uint64_t NODE_KIND_MIVRA = MakeMask(0x20000, 0);
inline constexpr uint64_t NODE_KIND_TEVLO = MakeMask(0x40000, 0);
inline constexpr uint64_t NODE_KIND_PERNIX = MakeMask(0x80000, 0);
inline constexpr uint64_t NODE_KIND_PALO = MakeMask(0x100000, 0);
inline constexpr uint64_t NODE_KIND_GROUP_SYSTEMS = MakeMask(0x200000, 0);  // folder only
inline constexpr uint64_t NODE_KIND_QUORVEL_TARN_SYSTEMS = MakeMask(0x400000, 0);  // folder only
inline constexpr uint64_t NODE_KIND_RURARE_HUNTING_GROUP = MakeMask(0x800000, 0);
inline constexpr uint64_t NODE_KIND_MCU_PERMISSION_GROUP = MakeMask(0x1000000, 0);
inline constexpr uint64_t NODE_KIND_HALVO = MakeMask(0x2000000, 0);
inline constexpr uint64_t NODE_KIND_ZONE = MakeMask(0x4000000, 0);
inline constexpr uint64_t NODE_KIND_NON_REGISTERED_DEVICE = MakeMask(0x10000000, 0);
inline constexpr uint64_t NODE_KIND_PERMANENT_NON_REGISTERED_DEVICE = MakeMask(0x20000000, 0);
inline constexpr uint64_t NODE_KIND_SHORT_DIAL = MakeMask(0x40000000, 0);
inline constexpr uint64_t NODE_KIND_RURARE_MEETING_ROOM = MakeMask(0x80000000, 0);
inline constexpr uint64_t NODE_KIND_QUORVEL_TARN_ZRB = MakeMask(0, 0x1);
inline constexpr uint64_t NODE_KIND_QLM_SERVER = MakeMask(0, 0x2);
inline constexpr uint64_t NODE_KIND_SONARA_PHONE = MakeMask(0, 0x4);
inline constexpr uint64_t NODE_KIND_TESSIN = MakeMask(0, 0x8);
inline constexpr uint64_t NODE_KIND_AUTHENTICATION_PROXY = MakeMask(0, 0x10);
inline constexpr uint64_t NODE_KIND_STROVIA = MakeMask(0, 0x80);
inline constexpr uint64_t NODE_KIND_SIP_PROXY = MakeMask(0, 0x100);
inline constexpr uint64_t NODE_KIND_SIP_USER_AGENT = MakeMask(0, 0x200);
inline constexpr uint64_t NODE_KIND_RURARE_GATEWAY = MakeMask(0, 0x400);
inline constexpr uint64_t NODE_KIND_GATEWAY_LOCATION = MakeMask(0, 0x800);
inline constexpr uint64_t NODE_KIND_KIVO = MakeMask(0, 0x1000);
inline constexpr uint64_t NODE_KIND_KIVO_PALO = MakeMask(0, 0x2000);
inline constexpr uint64_t NODE_KIND_SOFTWARE_ONLY = MakeMask(0, 0x4000);
inline constexpr uint64_t NODE_KIND_ADHOC_PERMISSION_GROUP = MakeMask(0, 0x8000);
inline constexpr uint64_t NODE_KIND_ZRB_SERVICE = MakeMask(0, 0x10000);
inline constexpr uint64_t NODE_KIND_ALG_PROXY_SERVER = MakeMask(0, 0x20000);
inline constexpr uint64_t NODE_KIND_BANDWIDTH_GROUP = MakeMask(0, 0x40000);
inline constexpr uint64_t NODE_KIND_ZEPHRA = MakeMask(0, 0x80000);
inline constexpr uint64_t NODE_KIND_CORSA = MakeMask(0, 0x100000);
inline constexpr uint64_t NODE_KIND_PRESIDIO = MakeMask(0, 0x200000);
inline constexpr uint64_t NODE_KIND_ZRB_A_BRIDGES = MakeMask(0, 0x400000);
inline constexpr uint64_t NODE_KIND_KIVO_HD = MakeMask(0, 0x800000);
inline constexpr uint64_t NODE_KIND_ZRB_B_BRIDGES = MakeMask(0, 0x1000000);
inline constexpr uint64_t NODE_KIND_ZRB_A_SERVICE = MakeMask(0, 0x2000000);
inline constexpr uint64_t NODE_KIND_ZRB_B_SERVICE = MakeMask(0, 0x4000000);
// A folder item carries the kind of what it holds with this bit set.
inline constexpr uint64_t NODE_KIND_FOLDER = MakeMask(0, 0x80000000);

// The kinds that dial through least-cost routing: H.323 End Point, Desktop, Brisa, Mivra,
// Tevlo, Pernix, Palo, Halvo, Zone, the two non-registered devices, Tessin, SIP User Agent,
// Kivo, Kivo Palo, Software Only, Zephra, Corsa and Kivo HD.
inline constexpr uint64_t LCR_ENDPOINT_KINDS = MakeMask(0x361E8210, 0x987208);

// The node types whose template records get no kind where templates are listed.
inline constexpr uint64_t HiddenTemplateTypes = MakeMask(0x0EDC0809, 0x0027342C);

// A node type the console knows: its kernel name (null: the type has none, so no
// template record can be found by name) and the kind it maps to.
struct NodeTypeInfo {
    uint64_t type;
    const char* name;
    uint64_t kind;
};

// A node kind: its name with the string resource that holds it, the kernel type it
// belongs to and its images in the node image list (-1: none).
struct NodeKindInfo {
    uint64_t kind;
    const char* name;
    uint32_t stringId;
    uint64_t category;        // as a NodeTypeMask; 0 for none
    bool categoryFromRecord;  // the record's own NodeTypeMask (the type Kivo without one)
    bool folderOnly;          // occurs only with the folder bit
    int image;
    int folderImage;
};

std::span<const NodeTypeInfo> NodeTypeTable();
std::span<const NodeKindInfo> NodeKindTable();
// The row of a whole 64-bit kind (without the folder bit); null when unknown.
const NodeKindInfo* FindNodeKind(uint64_t kind);

// The NodeTypeMask field of a node record (0 for none). Functions given a null record
// where they need one answer 0.
uint64_t NodeTypeOfRecord(const uint8_t* record);

// The kernel name of a single known type bit; null for anything else. Constant text.
const char* GetNodeTypeName(uint32_t low, uint32_t high);
// The kind of a single known type bit, 0 otherwise. With a record, a bridge is refined
// by the model code in its BuildNumber.
uint64_t NodeTypeMaskToKindMask(uint32_t low, uint32_t high, const uint8_t* record);
// The refined kind of a node. cache is the server's cached data set (null: no server,
// or a server without data); its hardware and parent records refine the kind.
uint64_t GetNodeKindMask(const uint8_t* record, CDataSet* cache);
// As GetNodeKindMask; with templates set, a template record gets the Template kind, or
// 0 when its type is one of HiddenTemplateTypes.
uint64_t GetNodeKindMaskEx(const uint8_t* record, CDataSet* cache, bool templates);
// The kind of the cached NodeBase record with that key (the 33-byte Number); 0 when
// there is none.
uint64_t GetNodeKindMaskByKey(CDataSet* cache, const char* key);
// The kernel type a kind stands for; 0 for folders, unknown values and kinds of no type.
uint64_t GetNodeCategoryMask(uint32_t low, uint32_t high, const uint8_t* record);
// The node image of a kind (with or without the folder bit); -1 for none.
int GetNodeImageIndex(uint32_t low, uint32_t high);
// The images of the node image list: the kinds' pictures, then the not-logged-in mark as
// its last image.
inline constexpr int kNodeImageCount = 47;
inline constexpr int kNotLoggedInImage = kNodeImageCount - 1;

// The refinement steps on their own, for nodes whose surroundings are already at hand.
// A Desktop, Kivo or Corsa kind refined by the board type of the node's hardware record
// (record: the node, whose BuildNumber tells a Tessin apart). Other kinds pass unchanged.
uint64_t RefineKindByBoardType(uint64_t kind, int boardType, const uint8_t* record);
// A ZRB Service kind refined by the BuildNumber of its parent bridge (null: no parent).
uint64_t RefineZrbServiceKind(uint64_t kind, const uint8_t* parent);
