/*
 * Builds the records of a new node in a CDataSet by copying its type's template, then gives a copy
 * of that set to the new-item wizard. A command first checks the selection, then calls
 * CreateNodeOrSay, which runs CreateNodeFromTemplate and shows a message when that fails. It may
 * then change row 0 of the new tables (address, parent, codecs) and ends in Complete, which runs
 * the wizard. Readers of the set look at row 0 of NodeBase, so the set must start empty. With the
 * option flag, StagedRecords keeps the rows in the server's cache until the wizard closes.
 */
#include "shell/commands/nodes/NodeCreation.h"

#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "document/SharedCommands.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "sheet/DocumentSheets.h"
#include "ui/AdminMessageBox.h"

#include <optional>
#include <vector>

namespace nodes {

namespace {

using N = tables::NodeBase;
using H = tables::H323;

const uint8_t* NodeOf(CKernelData& server, const std::string& key)
{
    return key.empty() ? nullptr : server.FindRecord(key.c_str(), N::kId);
}

int32_t UniqueIdOf(CKernelData& server, const uint8_t* node)
{
    return node ? RecordField(server.GetTable(N::kId), N::UniqueID).Get(node) : -1;
}

// The one template record of the type: a second record of the same name makes the
// template ambiguous, and a new node would copy whichever the lookup met first.
const uint8_t* UniqueTemplate(CKernelData& server, uint64_t type, CreateFailure& why)
{
    const uint8_t* found = server.GetTemplateNode(MaskLow(type), MaskHigh(type));
    const char* name = GetNodeTypeName(MaskLow(type), MaskHigh(type));
    CBaseData* nodes = server.GetTable(N::kId);
    // Set ahead of the test, so the plain return below already carries the reason.
    why = CreateFailure::NoTemplate;
    if (!found || !name || !nodes)
        return nullptr;
    const RecordField number(nodes, N::Number);
    int count = 0;
    for (uint32_t r = 0; r < nodes->GetRowCount() && count < 2; ++r)
        count += number.Get(nodes->GetRow(r)) == name;
    why = count == 1 ? CreateFailure::None : CreateFailure::ManyTemplates;
    return count == 1 ? found : nullptr;
}

} // namespace

std::string CreateFailureText(CreateFailure why)
{
    switch (why) {
    case CreateFailure::None: return {};
    case CreateFailure::NoDatabase: return LoadResString(IDS_NOT_LOADED);
    case CreateFailure::NoTemplate: return LoadResString(IDS_NO_TEMPLATE);
    case CreateFailure::ManyTemplates: return LoadResString(IDS_MANY_TEMPLATES);
    case CreateFailure::NoNumberGroup: return LoadResString(IDS_NO_NUMBER_GROUP);
    case CreateFailure::NoFreeNumber: return LoadResString(IDS_NO_FREE_NUMBER);
    }
    return {};
}

bool CreateNodeOrSay(CKernelData& server, uint64_t type, CDataSet& set, std::string* number, int32_t parent,
                     bool byName)
{
    CreateFailure why = CreateFailure::None;
    if (CreateNodeFromTemplate(server, type, set, number, parent, byName, &why))
        return true;
    const char* name = GetNodeTypeName(MaskLow(type), MaskHigh(type));
    AfxMessageBox(FormatResString(IDS_CANNOT_ADD, {name ? name : "node", CreateFailureText(why)}),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool IsSingleZone(const SelectionInfo* selection)
{
    return selection && selection->GetCount() == 1 && selection->GetItem(0).kind == NODE_KIND_ZONE;
}

// Several cases share the -1: no selection, more than one item, an item that is no zone, no
// server, an empty key, or a key the server finds no record for.
int32_t SelectedZoneId(const SelectionInfo* selection)
{
    if (!IsSingleZone(selection) || !selection->GetItem(0).server)
        return -1;
    CKernelData& server = *selection->GetItem(0).server;
    return UniqueIdOf(server, NodeOf(server, selection->GetItem(0).key));
}

bool CreateNodeFromTemplate(CKernelData& server, uint64_t type, CDataSet& set, std::string* number, int32_t parent,
                            bool byName, CreateFailure* why)
{
    // The code below writes through one reference whether or not the caller wants the reason, and
    // sets it before a step that can fail, so a bare return false leaves the matching reason
    // behind.
    CreateFailure ignored = CreateFailure::None;
    CreateFailure& failure = why ? *why : ignored;
    // Worked on as a copy: the caller's string is written only near the end, so after a failure it
    // still holds what was passed in.
    std::string newNumber = number ? *number : std::string();
    CDataSet* cache = server.GetCache();
    CBaseData* nodes = server.GetTable(N::kId);
    failure = CreateFailure::NoDatabase;
    if (!cache || !nodes)
        return false;
    const uint8_t* source = UniqueTemplate(server, type, failure);
    if (!source)
        return false;
    // A kind that is no party of calls is numbered by its group's prefix; the others by the
    // numbering plan.
    failure = byName || (type & NODE_TYPES_NON_PARTY) ? CreateFailure::NoNumberGroup : CreateFailure::NoFreeNumber;
    if (newNumber.empty() && !server.GetDefaultNodeNumber(MaskLow(type), MaskHigh(type), newNumber, byName))
        return false;
    if (newNumber.empty())
        return false;
    failure = CreateFailure::None;

    const RecordField numberField(nodes, N::Number);
    const std::string templateNumber = numberField.Get(source);
    // A private copy of the template row: the fields below are changed in it, while source points
    // at the server's own record, which must stay as it is.
    std::vector<uint8_t> row(source, source + nodes->GetRowLength());
    numberField.Set(row.data(), newNumber);
    RecordField(nodes, N::Description).Set(row.data(), std::string());
    RecordField(nodes, N::StrIPAddress).Set(row.data(), std::string());
    RecordField(nodes, N::UniqueID).Set(row.data(), -1);
    // 0 is a valid parent. A negative one leaves the template's ParentUniqueID in the copy, so
    // passing -1 is not the same as writing -1 there.
    if (parent >= 0)
        RecordField(nodes, N::ParentUniqueID).Set(row.data(), parent);
    CBaseData* table = set.GetTable(N::kId);
    if (!table)
        table = set.AddTableSchema(*nodes);
    table->AddRow(row.data());
    // SaveKeys takes no row argument, so the cursor is first moved to the row just added: with one
    // row in the table that is index 0.
    table->Move(table->GetRowCount() - 1);
    table->SaveKeys(true);
    // The number is cut to the field as the record holds it.
    newNumber = numberField.Get(row.data());

    // Must come after the number is read back from the row: the related records are looked for
    // under templateNumber and stored under newNumber, and with the uncut text they would not
    // match the node.
    CopyRelatedRecords(N::kId, N::Number.name, templateNumber, newNumber, *cache, set);
    if (number)
        *number = newNumber;

    // A template without an H323 record leaves nothing to do here. An alias of type 0 takes the
    // new number, provided CheckE164Number accepts it and the type is not TYPE_H323_END_POINT;
    // otherwise it becomes type 1 and its text is not touched. An alias of another type is left
    // alone.
    if (CBaseData* h323 = set.GetTable(H::kId); h323 && h323->GetRowCount() > 0) {
        uint8_t* alias = h323->GetRow(0);
        const RecordField aliasType(h323, H::AliasType);
        if (aliasType.Get(alias) == 0) {
            if (!server.CheckE164Number(newNumber, {}, false) || type == TYPE_H323_END_POINT)
                aliasType.Set(alias, 1);
            else
                RecordField(h323, H::Alias).Set(alias, newNumber);
        }
    }
    return true;
}

std::string NewRecordNumber(const CDataSet& set)
{
    const CBaseData* table = set.GetTable(N::kId);
    return table && table->GetRowCount() > 0 ? RecordField(table, N::Number).Get(table->GetRow(0)) : std::string();
}

uint64_t NewRecordKind(CKernelData& server, const CDataSet& set)
{
    const CBaseData* table = set.GetTable(N::kId);
    return table && table->GetRowCount() > 0 ? GetNodeKindMaskEx(table->GetRow(0), server.GetCache(), true) : 0;
}

namespace {

// The new records, visible in the server's cache while the wizard runs: the pages read a
// node's related records (its alias, its unit's settings) from the cache as they do for
// any node, and write their edits into the sheet's copies of them.
class StagedRecords {
public:
    // Copies into the cache the rows whose key is not there yet and notes them in m_rows, the list
    // Unstage works from. Unstage must be called before the object goes: destruction alone leaves
    // the rows in the cache.
    StagedRecords(CKernelData& server, const CDataSet& set) : m_server(server)
    {
        CDataSet* cache = server.GetCache();
        if (!cache)
            return;
        for (const int16_t id : set.TableIds()) {
            const CBaseData* fresh = set.GetTable(id);
            // Rows of a table without keys could not be found again to be taken out.
            if (fresh->GetKeyRowLength() == 0 || fresh->GetRowCount() == 0)
                continue;
            CBaseData* cached = cache->GetTable(id);
            if (!cached)
                cached = cache->AddTableSchema(*fresh);
            // Rows are copied as raw bytes, so a cached table with another layout would read its
            // fields from the wrong places; such a table is passed over.
            if (!cached || !cached->HasSameLayout(*fresh))
                continue;
            for (uint32_t r = 0; r < fresh->GetRowCount(); ++r) {
                // A record already cached under this key is the server's: it is neither
                // overwritten nor noted, so Unstage cannot delete it.
                if (cached->FindRowIndexByKey(fresh->GetKeyRow(r)) >= 0)
                    continue;
                if (!cached->AddRow(fresh->GetRow(r), fresh->GetKeyRow(r)))
                    continue;
                server.GetIndex().RowAppended(*cached, cached->GetRowCount() - 1);
                const uint8_t* row = fresh->GetRow(r);
                const uint8_t* keyRow = fresh->GetKeyRow(r);
                // Kept as copies of the bytes, because the wizard saves into the same set and
                // Unstage needs the values as they were staged.
                m_rows.push_back({id, Bytes(row, row + fresh->GetRowLength()),
                                  Bytes(keyRow, keyRow + fresh->GetKeyRowLength())});
            }
        }
    }

    // Takes the staged rows out again, except those the kernel now holds: after a finished
    // wizard a created record may already have come back (merged over its staged row), or
    // will come and find it. created: the records as they were sent (null: none was).
    void Unstage(const CDataSet* created)
    {
        CDataSet* cache = m_server.GetCache();
        for (const Staged& staged : m_rows) {
            CBaseData* cached = cache ? cache->GetTable(staged.table) : nullptr;
            if (!cached || (created && WasCreated(*created, staged)))
                continue;
            // Found by key, not by a remembered position, as rows added or deleted meanwhile may
            // have moved it. A result below 0 means it is already out.
            const int64_t at = cached->FindRowIndexByKey(staged.key.data());
            // A row the kernel has written since is no longer ours to take.
            if (at < 0 || !cached->IsRowEqual(uint32_t(at), staged.row.data()))
                continue;
            // The index must hear of it while the row is still at this position; after DeleteRow
            // the position names another row or none. The constructor does the reverse and reports
            // a row once it is in.
            m_server.GetIndex().RowDeleting(*cached, uint32_t(at));
            cached->DeleteRow(uint32_t(at));
        }
        m_rows.clear();
    }

private:
    using Bytes = std::vector<uint8_t>;
    struct Staged {
        int16_t table;
        Bytes row;
        Bytes key;
    };

    // The record was sent under the staged key (a key the pages changed is another record).
    static bool WasCreated(const CDataSet& created, const Staged& staged)
    {
        const CBaseData* sent = created.GetTable(staged.table);
        if (!sent)
            return false;
        // The sent table may still carry the keys saved when its rows were built, so the rows go
        // without keys into a fresh table, which makes them from the current values. If a page
        // changed a node's Number from 100 to 101, the staged key for 100 is not found, the answer
        // is false, and Unstage takes the staged row out if it is unchanged.
        CBaseData keys;
        keys.CopySchema(*sent);
        for (uint32_t r = 0; r < sent->GetRowCount(); ++r)
            keys.AddRow(sent->GetRow(r)); // saved keys from the sent values
        return keys.FindRowIndexByKey(staged.key.data()) >= 0;
    }

    CKernelData& m_server;
    std::vector<Staged> m_rows;
};

} // namespace

bool RunNewNodeWizard(CAdminDoc& doc, CKernelData& server, const CDataSet& set, uint64_t kind, bool option)
{
    // The wizard shows the pages the new records itself and saves into them; the caller's
    // set stays as it was built, for a second node made from it.
    CDataSet records(set);
    const std::string key = NewRecordNumber(records);
    if (key.empty())
        return false;
    // Only a granted request's wizard has its records staged: the other new-node wizards'
    // pages are still built to start without them.
    std::optional<StagedRecords> staged;
    if (option)
        staged.emplace(server, records);
    const bool finished =
        CDocumentSheets(doc).RunNewItemWizard(&server, &records, key.c_str(), MaskLow(kind), MaskHigh(kind), option);
    // After a finish, records holds the values the pages saved, and rows sent under their staged
    // key stay in the cache. After a cancel null is passed, and the staged rows that are still
    // unchanged go.
    if (staged)
        staged->Unstage(finished ? &records : nullptr);
    return finished;
}

bool CanNewNode(uint64_t type, const SelectionInfo* selection)
{
    if (!selection || selection->IsEmpty())
        return false;
    // Under a single zone the mask alone decides, without CheckSelection: TYPE_MCU (0x40000000)
    // has its bit in 0xE1008180 and may be made, TYPE_HUNTING_GROUP (0x20000) has not.
    if (type != TYPE_ZONE && IsSingleZone(selection))
        return (type & kCreatableUnderZone) != 0;
    if (!(type & kCreatableTypes))
        return false;
    // Kinds and types are separate masks: kAllButZoneKinds lacks the bit 0x4000000, while
    // TYPE_ZONE is 0x4.
    const uint64_t allowed = type == TYPE_ZONE ? 0 : kAllButZoneKinds;
    return CheckSelection(selection, MaskLow(allowed), MaskHigh(allowed), false, false, kChangeLevel, true);
}

namespace {

// The steps every new-node command shares once its records are built: the kind of the
// new record and the wizard.
bool Complete(CAdminDoc& doc, CKernelData& server, const CDataSet& set, bool option = false)
{
    return RunNewNodeWizard(doc, server, set, NewRecordKind(server, set), option);
}

// A new zone is not put under the selected one: it gets -1, which keeps the parent of its
// template.
int32_t ParentFor(uint64_t type, const SelectionInfo* selection)
{
    return type != TYPE_ZONE ? SelectedZoneId(selection) : -1;
}

} // namespace

bool NewNode(CAdminDoc& doc, uint64_t type, const SelectionInfo* selection)
{
    if (!CanNewNode(type, selection) || !selection->GetItem(0).server)
        return false;
    CKernelData& server = *selection->GetItem(0).server;
    CDataSet set;
    if (!CreateNodeOrSay(server, type, set, nullptr, ParentFor(type, selection), false))
        return false;
    return Complete(doc, server, set);
}

bool CanNewMitelPhone(const SelectionInfo* selection)
{
    if (!selection || selection->IsEmpty())
        return false;
    // Agrees with CanNewNode, which NewNode asks again: TYPE_MITEL_PHONE (0x80) is in both
    // kCreatableUnderZone and kCreatableTypes, so a phone allowed here is not turned down there.
    if (IsSingleZone(selection))
        return true;
    return CheckSelection(selection, MaskLow(kAllButZoneKinds), MaskHigh(kAllButZoneKinds), false, false,
                          kChangeLevel, true);
}

bool NewMitelPhone(CAdminDoc& doc, const SelectionInfo* selection)
{
    return CanNewMitelPhone(selection) && NewNode(doc, TYPE_MITEL_PHONE, selection);
}

bool CanMakePermanent(const SelectionInfo* selection)
{
    return selection && selection->GetCount() == 1 &&
           selection->GetItem(0).kind == NODE_KIND_NON_REGISTERED_DEVICE &&
           CheckSelection(selection, MaskLow(kAllButZoneKinds), MaskHigh(kAllButZoneKinds), false, false, kChangeLevel,
                          true);
}

bool MakePermanent(CAdminDoc& doc, const SelectionInfo* selection)
{
    if (!CanMakePermanent(selection) || !CanNewNode(TYPE_PERMANENT_NON_REGISTERED, selection))
        return false;
    const SelectionInfo::Item& item = selection->GetItem(0);
    CKernelData& server = *item.server;
    const uint8_t* device = NodeOf(server, item.key);
    if (!device)
        return false;
    const std::string address = RecordField(server.GetTable(N::kId), N::StrIPAddress).Get(device);
    CDataSet set;
    if (!CreateNodeOrSay(server, TYPE_PERMANENT_NON_REGISTERED, set, nullptr, -1, false))
        return false;
    CBaseData* table = set.GetTable(N::kId);
    // Written after creation, since CreateNodeFromTemplate blanks the address it copies from the
    // template.
    RecordField(table, N::StrIPAddress).Set(table->GetRow(0), address);
    return Complete(doc, server, set);
}

bool NewAdministrativeGroup(CAdminDoc& doc, const std::string* parentGroup, const SelectionInfo* selection)
{
    if (!CanNewNode(TYPE_ADMINISTRATIVE_GROUP, selection) || !selection->GetItem(0).server)
        return false;
    CKernelData& server = *selection->GetItem(0).server;
    CDataSet set;
    // Goes in empty to ask for the default number and comes back as the number the record holds,
    // which the membership row below needs.
    std::string number;
    if (!CreateNodeOrSay(server, TYPE_ADMINISTRATIVE_GROUP, set, &number, ParentFor(TYPE_ADMINISTRATIVE_GROUP, selection),
                         false))
        return false;
    if (parentGroup && !parentGroup->empty()) {
        using G = tables::AdministrativeGroups;
        // The template's related records may have brought this table along; if not, its layout
        // comes from the server's table, and without that the command stops before the wizard.
        CBaseData* members = set.GetTable(G::kId);
        if (!members) {
            const CBaseData* cached = server.GetTable(G::kId);
            if (!cached)
                return false;
            members = set.AddTableSchema(*cached);
        }
        std::vector<uint8_t> row(members->GetRowLength(), 0);
        RecordField(members, G::AdministrativeGroupNumber).Set(row.data(), *parentGroup);
        RecordField(members, G::MemberNumber).Set(row.data(), number);
        members->AddRow(row.data());
        members->Move(members->GetRowCount() - 1);
        members->SaveKeys(true);
    }
    return Complete(doc, server, set);
}

bool NewGroup(CAdminDoc& doc, const SelectionInfo* selection, const std::string& parentKey)
{
    if (!selection || selection->IsEmpty() || IsSingleZone(selection))
        return false;
    if (!CheckSelection(selection, MaskLow(kAllButZoneKinds), MaskHigh(kAllButZoneKinds), false, false, kChangeLevel,
                        true))
        return false;
    CKernelData* server = selection->GetItem(0).server;
    CDataSet set;
    if (!server || !CreateNodeOrSay(*server, TYPE_BANDWIDTH_GROUP, set, nullptr, -1, false))
        return false;
    CBaseData* table = set.GetTable(N::kId);
    // An empty or unknown parentKey puts -1 here in place of the template's parent, which the -1
    // passed to CreateNodeOrSay had left in the row.
    RecordField(table, N::ParentUniqueID).Set(table->GetRow(0), UniqueIdOf(*server, NodeOf(*server, parentKey)));
    return Complete(doc, *server, set);
}

namespace {

// The type a new service of the device gets: a conference bridge has ZRB services.
uint64_t ServiceType(uint64_t type, const uint8_t* device)
{
    return NodeTypeOfRecord(device) == TYPE_BRIDGE ? TYPE_ZRB_SERVICE : type;
}

// The selection only supplies the server; the device is named by parentKey and need not be the
// selected item.
const uint8_t* DeviceOf(const std::string& parentKey, const SelectionInfo* selection)
{
    if (!selection || selection->IsEmpty() || !selection->GetItem(0).server)
        return nullptr;
    return NodeOf(*selection->GetItem(0).server, parentKey);
}

} // namespace

bool CanNewService(uint64_t type, const std::string& parentKey, const SelectionInfo* selection)
{
    const uint8_t* device = DeviceOf(parentKey, selection);
    // Replaced before the checks, so they judge the type that will be created. An MCU service
    // asked for on a bridge goes on as TYPE_ZRB_SERVICE, which is in kCreatableTypes but not in
    // kCreatableUnderZone, so it is refused while a single zone is selected.
    type = ServiceType(type, device);
    if (!device || !CanNewNode(type, selection))
        return false;
    if (type != TYPE_GATEWAY_SERVICE && type != TYPE_MCU_SERVICE && type != TYPE_ZRB_SERVICE)
        return false;
    CKernelData& server = *selection->GetItem(0).server;
    // A bridge has already become the ZRB case, so the last test concerns TYPE_MCU and
    // TYPE_RURARE_MCU: they need a parent, where 0 counts and -1 does not. Other devices pass
    // without one.
    return type == TYPE_ZRB_SERVICE || !IsMcuLikeType(NodeTypeOfRecord(device)) ||
           RecordField(server.GetTable(N::kId), N::ParentUniqueID).Get(device) >= 0;
}

bool NewService(CAdminDoc& doc, uint64_t type, const std::string& parentKey, const SelectionInfo* selection)
{
    if (!CanNewService(type, parentKey, selection))
        return false;
    CKernelData& server = *selection->GetItem(0).server;
    const uint8_t* device = DeviceOf(parentKey, selection);
    // CanNewService changed only its own copy of type, so the mapping is done again here.
    type = ServiceType(type, device);
    CDataSet set;
    if (!CreateNodeOrSay(server, type, set, nullptr, SelectedZoneId(selection), false))
        return false;
    CBaseData* nodes = server.GetTable(N::kId);
    CBaseData* table = set.GetTable(N::kId);
    uint8_t* row = table->GetRow(0);
    RecordField(table, N::StrIPAddress).Set(row, RecordField(nodes, N::StrIPAddress).Get(device));
    RecordField(table, N::ParentUniqueID).Set(row, RecordField(nodes, N::UniqueID).Get(device));
    const std::string deviceKey = RecordField(nodes, N::Number).Get(device);
    CBaseData* h323 = set.GetTable(H::kId);
    const uint8_t* identity = server.FindRecord(deviceKey.c_str(), H::kId);
    if (h323 && h323->GetRowCount() > 0 && identity) {
        const CBaseData* cached = server.GetTable(H::kId);
        for (const auto& field : {H::ProductID, H::VendorID, H::VersionID})
            RecordField(h323, field).Set(h323->GetRow(0), RecordField(cached, field).Get(identity));
    }
    if (type == TYPE_ZRB_SERVICE) {
        using S = tables::ZRBridgeService;
        using M = tables::ZRBridgeMCU;
        CBaseData* service = set.GetTable(S::kId);
        const uint8_t* bridge = server.FindRecord(deviceKey.c_str(), M::kId);
        if (service && service->GetRowCount() > 0 && bridge) {
            const RecordField codecs(service, S::SupportedCodecs);
            // The codecs are bit masks, and the AND keeps those both sides have: a template with
            // 0111 on a bridge with 0101 gives 0101. A codec the template lacks is not added.
            codecs.Set(service->GetRow(0),
                       codecs.Get(service->GetRow(0)) & RecordField(server.GetTable(M::kId), M::SupportedCodecs).Get(bridge));
        }
    }
    return Complete(doc, server, set);
}

} // namespace nodes
