// The node lifecycle as the main view's commands and drops reach it: creating nodes from
// their templates, services under a device, administrative and bandwidth groups, deleting
// and renumbering nodes, making a device permanent, granting a login request, importing
// a users file and copying a node's records to another server. The document's node
// lifecycle implements this; until it is set (SetNodeLifecycle) the default refuses
// every check and does nothing, so the commands stay disabled.
#pragma once

#include <cstdint>
#include <string>

class CAdminDoc;
class CDataSet;
class CKernelData;
class SelectionInfo;

class NodeLifecycle {
public:
    virtual ~NodeLifecycle() = default;

    // A node of the type (a NodeTypeMask) from the server's template, under the selected parent.
    virtual bool CanNewNode(CAdminDoc&, uint32_t, uint32_t, const SelectionInfo*) { return false; }
    virtual void NewNode(CAdminDoc&, uint32_t, uint32_t, const SelectionInfo*) {}
    // parentKey: the group the new one goes into (empty: none).
    virtual void NewAdministrativeGroup(CAdminDoc&, const SelectionInfo*, const std::string&) {}
    virtual void NewGroup(CAdminDoc&, const SelectionInfo*, const std::string&) {}
    virtual bool CanNewMeetingRoom(CAdminDoc&, const SelectionInfo*) { return false; }
    virtual void NewMeetingRoom(CAdminDoc&, const SelectionInfo*) {}
    virtual bool CanNewMitelPhone(CAdminDoc&, const SelectionInfo*) { return false; }
    virtual void NewMitelPhone(CAdminDoc&, const SelectionInfo*) {}
    // A service of the type under the device of that key.
    virtual bool CanNewService(CAdminDoc&, uint32_t, uint32_t, const std::string&, const SelectionInfo*)
    {
        return false;
    }
    virtual void NewService(CAdminDoc&, uint32_t, uint32_t, const std::string&, const SelectionInfo*) {}

    virtual bool CanDeleteNodes(CAdminDoc&, const SelectionInfo*) { return false; }
    // Asks first; deletes the nodes from their server's database.
    virtual void DeleteNodes(CAdminDoc&, const SelectionInfo*) {}
    virtual bool CanChangeNumbers(CAdminDoc&, const SelectionInfo*) { return false; }
    virtual void ChangeNumbers(CAdminDoc&, const SelectionInfo*) {}
    virtual bool CanMakePermanent(CAdminDoc&, const SelectionInfo*) { return false; }
    virtual void MakePermanent(CAdminDoc&, const SelectionInfo*) {}
    // The request's LoginStatus row (null: none found).
    virtual void GrantLoginPermission(CAdminDoc&, CKernelData&, const uint8_t*) {}
    // The selection holds the one server item to import into.
    virtual void ImportUsersFile(CAdminDoc&, const SelectionInfo*) {}

    // The records of a node of the source server made fit for the target server below the
    // parent (its Number), over the existing node of that Number when given; false when
    // it cannot.
    virtual bool CopyNodeRecords(CAdminDoc&, CKernelData&, const std::string&, CKernelData&, const std::string&,
                                 const std::string&, CDataSet&)
    {
        return false;
    }
};

// null restores the default.
void SetNodeLifecycle(NodeLifecycle* lifecycle);
NodeLifecycle& GetNodeLifecycle();
