// New nodes: every new node starts as a copy of its type's template record on the server
// (with the template's records of other tables), gets a number and a parent, and is
// completed by the user in the new-item wizard, which creates it on the server. The
// commands each have an update check that shows nothing; each command asks its check
// again before it acts.
#pragma once

#include "kernel/tables/NodeKind.h"

#include <cstdint>
#include <string>

class CAdminDoc;
class CDataSet;
class CKernelData;
class SelectionInfo;

namespace nodes {

// Kernel node types (NodeTypeMask) the node commands name.
inline constexpr uint64_t TYPE_ADMINISTRATOR = MakeMask(0x1, 0);
inline constexpr uint64_t TYPE_ZONE = MakeMask(0x4, 0);
inline constexpr uint64_t TYPE_SHORT_DIAL = MakeMask(0x10, 0);
inline constexpr uint64_t TYPE_NON_REGISTERED = MakeMask(0x20, 0);
inline constexpr uint64_t TYPE_PERMANENT_NON_REGISTERED = MakeMask(0x40, 0);
inline constexpr uint64_t TYPE_MITEL_PHONE = MakeMask(0x80, 0);
inline constexpr uint64_t TYPE_MCU_SERVICE = MakeMask(0x100, 0);
inline constexpr uint64_t TYPE_KIVO = MakeMask(0x1000, 0);
inline constexpr uint64_t TYPE_BRIDGE = MakeMask(0x8000, 0);
inline constexpr uint64_t TYPE_HUNTING_GROUP = MakeMask(0x20000, 0);
inline constexpr uint64_t TYPE_ADMINISTRATIVE_GROUP = MakeMask(0x40000, 0);
inline constexpr uint64_t TYPE_H323_END_POINT = MakeMask(0x1000000, 0);
inline constexpr uint64_t TYPE_GATEWAY_SERVICE = MakeMask(0x20000000, 0);
inline constexpr uint64_t TYPE_MCU = MakeMask(0x40000000, 0);
inline constexpr uint64_t TYPE_GATEWAY = MakeMask(0x80000000, 0);
inline constexpr uint64_t TYPE_GW_SERVICE_HUNTING_GROUP = MakeMask(0, 0x2);
inline constexpr uint64_t TYPE_RURARE_MCU = MakeMask(0, 0x8);
inline constexpr uint64_t TYPE_MCU_PERMISSION_GROUP = MakeMask(0, 0x10);
inline constexpr uint64_t TYPE_MEETING_ROOM = MakeMask(0, 0x40);
inline constexpr uint64_t TYPE_RURARE_GATEWAY = MakeMask(0, 0x80);
inline constexpr uint64_t TYPE_ADHOC_PERMISSION_GROUP = MakeMask(0, 0x4000);
inline constexpr uint64_t TYPE_ZRB_SERVICE = MakeMask(0, 0x8000);
inline constexpr uint64_t TYPE_KIVO_HD = MakeMask(0, 0x80000);
inline constexpr uint64_t TYPE_BANDWIDTH_GROUP = MakeMask(0, 0x200000);

inline constexpr uint64_t kCreatableTypes = MakeMask(0xE107B7D5, 0x28C8FB);
inline constexpr uint64_t kCreatableUnderZone = MakeMask(0xE1008180, 0);
inline constexpr uint64_t kAllButZoneKinds = MakeMask(0xFBFFFFFF, 0xFFFFFFFF);
inline constexpr uint8_t kChangeLevel = 3;

// MCUs, conference bridges and Rurare MCUs: devices whose services are the device.
constexpr bool IsMcuLikeType(uint64_t type)
{
    return type == TYPE_MCU || type == TYPE_BRIDGE || type == TYPE_RURARE_MCU;
}

// A selection of exactly one item whose kind is exactly the Zone kind.
bool IsSingleZone(const SelectionInfo* selection);
// The UniqueID of the single selected Zone, or -1.
int32_t SelectedZoneId(const SelectionInfo* selection);

// Why a new node's records could not be made.
enum class CreateFailure { None, NoDatabase, NoTemplate, ManyTemplates, NoNumberGroup, NoFreeNumber };

// The records of a new node of the type from the server's template, added to the set: the
// NodeBase copy numbered number (empty or null: the type's default number), without
// description, address or id, under the parent when it is 0 or more, and the template's
// records of other tables under the new number. The number used is handed back. False
// without a cache, without exactly one template, or without a number (why says which).
bool CreateNodeFromTemplate(CKernelData& server, uint64_t type, CDataSet& set, std::string* number, int32_t parent,
                            bool byName, CreateFailure* why = nullptr);
// The user's words for a failure ("the OVX has no template for this kind.").
std::string CreateFailureText(CreateFailure why);
// CreateNodeFromTemplate for a command of the user's: a failure is said in a message box
// that names the kind ("A new Hunting Group cannot be added: ...").
bool CreateNodeOrSay(CKernelData& server, uint64_t type, CDataSet& set, std::string* number, int32_t parent,
                     bool byName);
// The new-item wizard over a copy of the records (the caller's set stays as it was); true
// when the user finished it and the node was created on the server.
bool RunNewNodeWizard(CAdminDoc& doc, CKernelData& server, const CDataSet& set, uint64_t kind, bool option);
// The kind the wizard shows for the set's new NodeBase record (0 when there is none).
uint64_t NewRecordKind(CKernelData& server, const CDataSet& set);
// The Number of the set's new NodeBase record; empty when there is none.
std::string NewRecordNumber(const CDataSet& set);

bool CanNewNode(uint64_t type, const SelectionInfo* selection);
bool NewNode(CAdminDoc& doc, uint64_t type, const SelectionInfo* selection);
bool CanNewMitelPhone(const SelectionInfo* selection);
bool NewMitelPhone(CAdminDoc& doc, const SelectionInfo* selection);
bool CanMakePermanent(const SelectionInfo* selection);
// The selected Non-Registered Device again as a permanent one, at its address.
bool MakePermanent(CAdminDoc& doc, const SelectionInfo* selection);
// An administrative group, a member of the group of that number when one is given.
bool NewAdministrativeGroup(CAdminDoc& doc, const std::string* parentGroup, const SelectionInfo* selection);
// A bandwidth group under the node of the parent key (empty: none).
bool NewGroup(CAdminDoc& doc, const SelectionInfo* selection, const std::string& parentKey);
// A gateway or MCU service, or a ZRB service under a conference bridge, of the device
// whose key is given, at the device's address and with its H.323 identity.
bool CanNewService(uint64_t type, const std::string& parentKey, const SelectionInfo* selection);
bool NewService(CAdminDoc& doc, uint64_t type, const std::string& parentKey, const SelectionInfo* selection);

} // namespace nodes
