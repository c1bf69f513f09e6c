/*
 * Deletes nodes in two phases: Gather turns the selection into rows to delete, asking about
 * contained services, calls, forwards and shared hardware, and Send confirms the total and talks
 * to the server. Both work on the same data set, so nothing is sent until every question is
 * answered, and a Cancel on the way drops the whole run. Non-registered devices leave that set in
 * Send and are updated instead of deleted. The call test, the child walk and the built-in group
 * test stand outside the class, and renumbering uses two of them as well.
 */
#include "shell/commands/nodes/DeleteNodes.h"

#include "document/AdminDoc.h"
#include "document/SelectionInfo.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "shell/commands/CallCommands.h"
#include "shell/commands/nodes/NodeCreation.h"
#include "ui/AdminMessageBox.h"

#include <set>
#include <vector>

namespace nodes {

namespace {

using N = tables::NodeBase;

constexpr uint64_t kDeletableKinds = MakeMask(0xF79EFE5A, 0x07DFF61D);
// This mask and the next are tested against the type in a node's record, whereas kDeletableKinds
// goes to CheckSelection for the kinds of the selected items.
constexpr uint64_t kDevicesWithChildren = MakeMask(0xC0008004, 0x88);
constexpr uint64_t kAutomaticH323Types = MakeMask(0xE101B700, 0x88809);

// Matched against the whole description, case included, so a renamed group loses this protection.
const char* const kBuiltInGroups[] = {
    "Def Video GW Service HG", "Def Audio GW Service HG", "Def MCU Service Permission Group",
    "Def Ad-Hoc Permission Group", "No Group",
};

// A cached record appended with its own values as its saved key, as the kernel finds it.
void AddKeyed(CBaseData& table, const uint8_t* record)
{
    table.AddRow(record, nullptr);
    table.Move(table.GetRowCount() - 1);
    table.SaveKeys(true);
}

// One run of the command: the server, its node table and the sets it fills.
class Deletion {
public:
    // The node table is dereferenced here, so the caller must have made sure it exists, as
    // CanDeleteNodes does. The delete set gets the same schema, which lets the field accessors
    // below read its rows as well as the server's.
    explicit Deletion(CKernelData& server)
        : m_server(server), m_nodes(*server.GetTable(N::kId)), m_number(&m_nodes, N::Number),
          m_description(&m_nodes, N::Description), m_address(&m_nodes, N::StrIPAddress),
          m_type(&m_nodes, N::NodeTypeMask), m_id(&m_nodes, N::UniqueID), m_parent(&m_nodes, N::ParentUniqueID),
          m_mac(&m_nodes, N::MACAddress)
    {
        m_deletes.AddTableSchema(m_nodes);
        for (int16_t id : {tables::RPXHWGeneral::kId, tables::BrisaGeneral::kId})
            if (const CBaseData* hardware = server.GetTable(id))
                m_deletes.AddTableSchema(*hardware);
    }

    // False when the user cancelled.
    bool Gather(const SelectionInfo& selection);
    void Send(CAdminDoc& doc);

private:
    CBaseData& Deleted() { return *m_deletes.GetTable(N::kId); }
    bool IsDeleted(const std::string& number)
    {
        CBaseData& deleted = Deleted();
        for (uint32_t r = 0; r < deleted.GetRowCount(); ++r)
            if (TextEqualsNoCase(m_number.Get(deleted.GetRow(r)), number))
                return true;
        return false;
    }
    void Drop(const std::string& number)
    {
        // Runs backwards because deleting a row moves the later ones down.
        CBaseData& deleted = Deleted();
        for (uint32_t r = deleted.GetRowCount(); r-- > 0;)
            if (TextEqualsNoCase(m_number.Get(deleted.GetRow(r)), number))
                deleted.DeleteRow(r);
    }
    bool HasZoneAncestor(const uint8_t* node);
    int AskAboutNode(const uint8_t* node);
    void DeleteHardware(const uint8_t* node);

    CKernelData& m_server;
    // Has to stay declared before the field accessors: members are initialised in this order, and
    // the accessors are built from it.
    CBaseData& m_nodes;
    RecordField<N, CATALOGUE_TEXT> m_number, m_description, m_address;
    RecordField<N, CATALOGUE_INT64> m_type;
    RecordField<N, CATALOGUE_INT32> m_id, m_parent;
    RecordField<N, CATALOGUE_TEXT> m_mac;
    CDataSet m_deletes;
    bool m_h323Note = false;
    enum class AllAnswer { None, KeepAll, DeleteAll } m_machines = AllAnswer::None;
};

// Starts at the parent, so the node's own type does not count. The step limit ends the climb when
// parent links form a loop.
bool Deletion::HasZoneAncestor(const uint8_t* node)
{
    int steps = 0;
    for (const uint8_t* up = m_server.GetParentNode(node); up && steps < CKernelData::kMaxChain;
         up = m_server.GetParentNode(up), ++steps)
        if (uint64_t(m_type.Get(up)) == TYPE_ZONE)
            return true;
    return false;
}

// Answers IDYES without a message when the node has no calls and no forward points to it.
// Otherwise the reasons that apply are put above one question, so a node with both shows two lines
// and is asked about once.
int Deletion::AskAboutNode(const uint8_t* node)
{
    const std::string number = m_number.Get(node);
    const bool calls = HasCalls(m_server.GetNodeStatus(number));
    const bool referenced = m_server.IsForwardTarget(number);
    if (!calls && !referenced)
        return IDYES;
    const std::vector<std::string> args = {m_description.Get(node), number};
    std::string text;
    if (calls)
        text += FormatResString(IDS_ACTIVE_CALLS, args) + "\n";
    if (referenced)
        text += FormatResString(IDS_REFERENCED, args) + "\n";
    text += LoadResString(IDS_DELETE_THIS_NODE);
    return AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION);
}

// A node without a MAC address has no hardware record looked up. With no standing answer, a
// machine used by this node alone is deleted silently, and one shared with other nodes is asked
// about.
void Deletion::DeleteHardware(const uint8_t* node)
{
    const std::string number = m_number.Get(node);
    const std::string mac = m_mac.Get(node);
    if (mac.empty())
        return;
    for (int16_t id : {tables::RPXHWGeneral::kId, tables::BrisaGeneral::kId}) {
        const uint8_t* hardware = m_server.FindHardwareRecord(number.c_str(), id);
        CBaseData* target = m_deletes.GetTable(id);
        if (!hardware || !target)
            continue;
        bool remove = m_machines != AllAnswer::KeepAll;
        if (remove && m_machines == AllAnswer::None && m_server.CountNodesWithMACAddress(mac.c_str()) > 1) {
            // The question is whether to keep the machine, so No deletes it. A plain No holds for
            // this machine only; No to all is remembered, and later shared machines are deleted
            // without asking. Yes, or any other answer, keeps the record.
            switch (AdminMessageBox(IDS_KEEP_MACHINE, MB_YESYESALLNONOALL | MB_ICONQUESTION)) {
            case IDNO: remove = true; break;
            case IDNOTOALL: m_machines = AllAnswer::DeleteAll; remove = true; break;
            case IDYESTOALL: m_machines = AllAnswer::KeepAll; remove = false; break;
            default: remove = false; break;
            }
        }
        if (remove)
            AddKeyed(*target, hardware);
        return; // a node has one hardware record: the first table that holds it
    }
}

bool Deletion::Gather(const SelectionInfo& selection)
{
    for (const SelectionInfo::Item& item : selection.GetItems()) {
        // The item may already have been taken as a child of a device selected before it.
        if (IsDeleted(item.key))
            continue;
        const uint8_t* record = m_server.FindRecord(item.key.c_str(), N::kId);
        if (!record)
            continue;
        const uint64_t type = uint64_t(m_type.Get(record));
        std::vector<const uint8_t*> candidates = {record};
        const bool device = (type & kDevicesWithChildren) != 0;
        if (device) {
            CBaseData children;
            children.CopySchema(m_nodes);
            // Collects the whole subtree, not just the direct children.
            CollectChildNodes(m_id.Get(record), children, m_nodes);
            if (children.GetRowCount() > 0) {
                const bool gateway = type == TYPE_GATEWAY;
                // Only gateways and MCU-like devices get this question; other devices bring their
                // children along unasked. No skips the device with its children and goes on to the
                // next item, Cancel ends the run.
                if (gateway || IsMcuLikeType(type)) {
                    const std::string text = FormatInOrder(
                        LoadResString(IDS_CONTAINS_SERVICES),
                        {LoadResString(gateway ? IDS_WORD_GATEWAY : IDS_WORD_MCU), m_description.Get(record),
                         m_address.Get(record)});
                    const int answer = AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION);
                    if (answer == IDCANCEL)
                        return false;
                    if (answer == IDNO)
                        continue;
                }
                // The children's rows point into the scratch table: take the cached ones.
                for (uint32_t r = 0; r < children.GetRowCount(); ++r)
                    if (const uint8_t* child =
                            m_server.FindRecord(m_number.Get(children.GetRow(r)).c_str(), N::kId))
                        candidates.push_back(child);
            }
        }
        for (const uint8_t* node : candidates) {
            const std::string number = m_number.Get(node);
            // A child can have been selected ahead of its device and so be in the set already;
            // asking again would also add it twice.
            if (IsDeleted(number))
                continue;
            const uint64_t nodeType = uint64_t(m_type.Get(node));
            // One such node is enough: the flag is never reset, and Send adds the note once to the
            // final question.
            if ((nodeType & kAutomaticH323Types) && nodeType != TYPE_ZONE && !HasZoneAncestor(node))
                m_h323Note = true;
            const int answer = AskAboutNode(node);
            if (answer == IDCANCEL)
                return false;
            // The device is the first candidate, so its row may already be in the set when a
            // service is refused and has to be taken out again. Services accepted before or after
            // that are still deleted.
            if (answer != IDYES) {
                // A service kept keeps the device it belongs to.
                if (device && node != record)
                    Drop(m_number.Get(record));
                continue;
            }
            AddKeyed(Deleted(), node);
            DeleteHardware(node);
        }
    }
    return true;
}

void Deletion::Send(CAdminDoc& doc)
{
    CBaseData& deleted = Deleted();
    if (deleted.GetRowCount() == 0)
        return;
    // One row is named by its description, three rows by the counting text with 3. Hidden hunting
    // groups are added after the answer and so are not counted.
    std::string name = deleted.GetRowCount() == 1
                           ? m_description.Get(deleted.GetRow(0))
                           : FormatInOrder(LoadResString(IDS_N_NODES), {std::to_string(deleted.GetRowCount())});
    std::string question = FormatResString(IDS_CONFIRM_DELETE, {name});
    if (m_h323Note)
        question += "\n\n" + LoadResString(IDS_H323_NOTE);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    // The constructor added these tables before it was known whether any hardware would go; empty
    // ones are not sent.
    for (int16_t id : {tables::RPXHWGeneral::kId, tables::BrisaGeneral::kId})
        if (CBaseData* hardware = m_deletes.GetTable(id); hardware && hardware->GetRowCount() == 0)
            m_deletes.DeleteTable(id);

    CDataSet freed;
    CBaseData* freedNodes = freed.AddTableSchema(m_nodes);
    SelectionInfo hangUp;
    std::vector<std::string> rooms;
    for (uint32_t r = deleted.GetRowCount(); r-- > 0;) {
        uint8_t* row = deleted.GetRow(r);
        const uint64_t type = uint64_t(m_type.Get(row));
        if (type == TYPE_NON_REGISTERED) {
            std::vector<uint8_t> copy(row, row + deleted.GetRowLength());
            m_address.Set(copy.data(), "0.0.0.0");
            freedNodes->AddRow(copy.data(), deleted.GetKeyRow(r));
            hangUp.Add(NODE_KIND_NON_REGISTERED_DEVICE, m_number.Get(row), &m_server);
            deleted.DeleteRow(r);
        } else if (type == TYPE_MEETING_ROOM) {
            rooms.push_back(m_number.Get(row));
        }
    }
    // A meeting room's hidden hunting group goes with it.
    for (const std::string& room : rooms) {
        using R = tables::RurazoVevudezUdaz;
        // The room's number leads to its link record, which names the group. No link, an empty
        // group name or a missing group node adds nothing, and a group the user selected as well
        // is not added twice.
        const uint8_t* link = m_server.FindRecord(room.c_str(), R::kId);
        const std::string group = link ? RecordField(m_server.GetTable(R::kId), R::HuntingGroup).Get(link) : std::string();
        const uint8_t* node = group.empty() ? nullptr : m_server.FindRecord(group.c_str(), N::kId);
        if (node && !IsDeleted(group))
            AddKeyed(deleted, node);
    }
    // The set is empty when only non-registered devices were chosen, and no delete is sent then. A
    // failure is traced and does not stop the update below.
    if (deleted.GetRowCount() > 0 && !m_server.SendDBMessage(m_deletes, DB_DELETE, 1035))
        dbg_Message(DBG_DBOUT, 1, "Failed to delete nodes from server database\n");
    if (freedNodes->GetRowCount() > 0) {
        // Calls are hung up while the devices still have their address; the update that clears it
        // follows.
        HangUpCalls(doc, &hangUp, false);
        if (!m_server.SendDBMessage(freed, DB_UPDATE, 1035))
            dbg_Message(DBG_DBOUT, 1, "Failed to update NRD nodes in server database\n");
    }
}

} // namespace

// A null status counts as no calls, so callers can pass the result of a status lookup unchecked.
bool HasCalls(const CNodeStatus* status)
{
    return status && (status->GetActiveCallCount() > 0 || !status->GetEndpointCalls().empty() ||
                      !status->GetPbxCalls().empty());
}

// The rows are appended to out, which must already have the node table's schema. Parents come
// before their children, and the starting node itself is not included.
void CollectChildNodes(int32_t parentId, CBaseData& out, const CBaseData& nodes)
{
    const RecordField parent(&nodes, N::ParentUniqueID);
    const RecordField id(&nodes, N::UniqueID);
    // Breadth first over an explicit queue: links that lead back to a node already taken
    // (a cycle, or the parent itself) add nothing and the walk ends.
    std::set<int32_t> taken = {parentId};
    std::vector<int32_t> queue = {parentId};
    // Indexed because the queue grows inside the loop, which would invalidate iterators. From
    // parent 5 with rows 7 (parent 5), 8 (parent 7) and 5 (parent 8), the result is 7 and 8; row 5
    // is already taken.
    for (size_t next = 0; next < queue.size(); ++next) {
        for (uint32_t r = 0; r < nodes.GetRowCount(); ++r) {
            const uint8_t* row = nodes.GetRow(r);
            // The parent is compared first: inserting the id of an unrelated row would mark it as
            // taken and hide it when its real parent's turn comes.
            if (parent.Get(row) != queue[next] || !taken.insert(id.Get(row)).second)
                continue;
            out.AddRow(row, nodes.GetKeyRow(r));
            queue.push_back(id.Get(row));
        }
    }
}

// Deleting passes true and renumbering false, so the "Attendant" group can get a new number but
// cannot be deleted.
bool IsBuiltInGroup(const std::string& description, bool attendantIncluded)
{
    for (const char* name : kBuiltInGroups)
        if (description == name)
            return true;
    return attendantIncluded && description == "Attendant";
}

bool CanDeleteNodes(const SelectionInfo* selection)
{
    if (!CheckSelection(selection, MaskLow(kDeletableKinds), MaskHigh(kDeletableKinds), false, true, kChangeLevel,
                        true))
        return false;
    CKernelData& server = *selection->GetItem(0).server;
    CBaseData* nodes = server.GetTable(N::kId);
    if (!nodes)
        return false;
    const RecordField description(nodes, N::Description);
    const RecordField parentId(nodes, N::ParentUniqueID);
    for (const SelectionInfo::Item& item : selection->GetItems()) {
        // The administrator entry matching the server's admin key blocks the command, even when
        // other items could be deleted.
        if (item.kind == NODE_KIND_ADMINISTRATOR && TextEqualsNoCase(item.key, server.GetAdminKey()))
            return false;
        const uint8_t* node = server.FindRecord(item.key.c_str(), N::kId);
        if (node && IsBuiltInGroup(description.Get(node), true))
            return false;
        // A service needs both its record and its parent's. Unless it is of the ZRB type, it is
        // also refused when its MCU-like parent has a negative parent id.
        if (item.kind == NODE_KIND_MCU_SERVICE) {
            const uint8_t* parent = node ? server.GetParentNode(node) : nullptr;
            if (!parent)
                return false;
            if (NodeTypeOfRecord(node) != TYPE_ZRB_SERVICE && IsMcuLikeType(NodeTypeOfRecord(parent)) &&
                parentId.Get(parent) < 0)
                return false;
        }
    }
    return true;
}

// The check has to come first: it guarantees the server and node table that Deletion dereferences.
void DeleteNodes(CAdminDoc& doc, const SelectionInfo* selection)
{
    if (!CanDeleteNodes(selection))
        return;
    Deletion deletion(*selection->GetItem(0).server);
    if (deletion.Gather(*selection))
        deletion.Send(doc);
}

} // namespace nodes
