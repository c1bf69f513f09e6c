/*
 * Hands the node commands that come through the NodeLifecycle interface on to the free functions
 * of this namespace. The one class here has no state: its methods adapt arguments, joining the two
 * halves of a type mask into one value and turning an empty key into a null pointer, and leave
 * checks and work to the functions they call. InstallDocumentNodeLifecycle registers a single
 * object of it, and has to run before a command can arrive this way.
 */
#include "shell/commands/nodes/DocumentNodeLifecycle.h"

#include "document/NodeLifecycle.h"
#include "kernel/tables/NodeKind.h"
#include "shell/commands/nodes/ChangeNumbers.h"
#include "shell/commands/nodes/CopyNode.h"
#include "shell/commands/nodes/DeleteNodes.h"
#include "shell/commands/nodes/GrantLogin.h"
#include "shell/commands/nodes/MeetingRoom.h"
#include "shell/commands/nodes/NodeCreation.h"
#include "shell/commands/nodes/UsersImport.h"

namespace nodes {
namespace {

// The calls inside are written with nodes:: because each method has the name of the function it
// calls. Without the qualifier, name lookup would stop at the member, so DeleteNodes, whose
// arguments are the same, would call itself without end.
class DocumentNodeLifecycle final : public NodeLifecycle {
public:
    bool CanNewNode(CAdminDoc&, uint32_t low, uint32_t high, const SelectionInfo* selection) override
    {
        return nodes::CanNewNode(MakeMask(low, high), selection);
    }
    void NewNode(CAdminDoc& doc, uint32_t low, uint32_t high, const SelectionInfo* selection) override
    {
        nodes::NewNode(doc, MakeMask(low, high), selection);
    }
    void NewAdministrativeGroup(CAdminDoc& doc, const SelectionInfo* selection, const std::string& parentKey) override
    {
        // The interface passes "no parent" as an empty string, while the function expects a null
        // pointer for it. The parent also comes before the selection here, the other way round
        // than in NewGroup.
        nodes::NewAdministrativeGroup(doc, parentKey.empty() ? nullptr : &parentKey, selection);
    }
    void NewGroup(CAdminDoc& doc, const SelectionInfo* selection, const std::string& parentKey) override
    {
        nodes::NewGroup(doc, selection, parentKey);
    }
    bool CanNewMeetingRoom(CAdminDoc&, const SelectionInfo* selection) override
    {
        return nodes::CanNewMeetingRoom(selection);
    }
    void NewMeetingRoom(CAdminDoc& doc, const SelectionInfo* selection) override
    {
        nodes::NewMeetingRoom(doc, selection);
    }
    bool CanNewMitelPhone(CAdminDoc&, const SelectionInfo* selection) override
    {
        return nodes::CanNewMitelPhone(selection);
    }
    void NewMitelPhone(CAdminDoc& doc, const SelectionInfo* selection) override
    {
        nodes::NewMitelPhone(doc, selection);
    }
    bool CanNewService(CAdminDoc&, uint32_t low, uint32_t high, const std::string& parentKey,
                       const SelectionInfo* selection) override
    {
        return nodes::CanNewService(MakeMask(low, high), parentKey, selection);
    }
    void NewService(CAdminDoc& doc, uint32_t low, uint32_t high, const std::string& parentKey,
                    const SelectionInfo* selection) override
    {
        nodes::NewService(doc, MakeMask(low, high), parentKey, selection);
    }
    bool CanDeleteNodes(CAdminDoc&, const SelectionInfo* selection) override
    {
        return nodes::CanDeleteNodes(selection);
    }
    void DeleteNodes(CAdminDoc& doc, const SelectionInfo* selection) override { nodes::DeleteNodes(doc, selection); }
    bool CanChangeNumbers(CAdminDoc&, const SelectionInfo* selection) override
    {
        return nodes::CanChangeNumbers(selection);
    }
    void ChangeNumbers(CAdminDoc& doc, const SelectionInfo* selection) override
    {
        nodes::ChangeNumbers(doc, selection);
    }
    bool CanMakePermanent(CAdminDoc&, const SelectionInfo* selection) override
    {
        return nodes::CanMakePermanent(selection);
    }
    void MakePermanent(CAdminDoc& doc, const SelectionInfo* selection) override
    {
        nodes::MakePermanent(doc, selection);
    }
    void GrantLoginPermission(CAdminDoc& doc, CKernelData& server, const uint8_t* request) override
    {
        // A null request is dropped without a word, and so is the function's result: the caller
        // can't learn from here whether a node was made.
        if (request)
            nodes::GrantLoginPermission(doc, server, request);
    }
    void ImportUsersFile(CAdminDoc& doc, const SelectionInfo* selection) override
    {
        nodes::ImportUsers(doc, selection);
    }
    // Drops copy a device into the zone (or a service under its device) it is dropped on.
    bool CopyNodeRecords(CAdminDoc&, CKernelData& from, const std::string& key, CKernelData& to,
                         const std::string& parentKey, const std::string& existing, CDataSet& set) override
    {
        // The interface has an empty string for "no existing key", the function a null pointer.
        // The document is not needed, as both the source and the target server data are handed in.
        return nodes::CopyNodeRecords(from, key, to, parentKey, set, true, existing.empty() ? nullptr : &existing);
    }
};

} // namespace

void InstallDocumentNodeLifecycle()
{
    // Static because only its address is handed over: a local object would be gone on return and
    // leave a dangling pointer behind. A second call passes the same object again.
    static DocumentNodeLifecycle lifecycle;
    SetNodeLifecycle(&lifecycle);
}

} // namespace nodes
