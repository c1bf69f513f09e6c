/*
 * Puts nodes on named tabs by reading the server's tables and sending additions to it.
 * PutNodesOnNodeStatusTab looks up the tab, sends a new tab row if none has that name, then sends
 * the member rows; the owner and the tab index tie both kinds of row together. The tables are read
 * anew for each lookup, and nothing is kept here between calls.
 */
#include "mainview/calls/NodeStatusTabs.h"

#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/data/SheetOwner.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableClasses.h"
#include "res/StringIds.h"

#include <algorithm>
#include <memory>

namespace {

using Tabs = tables::DistributionTabs;
using Groups = tables::DistributionGroups;

// Stored and searched names are both cut here; otherwise a name of 40 characters would not match
// the 32 stored and would get a new tab each time.
std::string Cut(const std::string& text)
{
    return text.substr(0, kMaxTabName);
}

// Visits the administrator's tab rows from the last to the first until visit says stop.
template <class Visit> void ForEachOwnTab(CKernelData& server, Visit visit)
{
    const CBaseData* tabs = server.GetTable(Tabs::kId);
    if (!tabs)
        return;
    RecordField parent(tabs, Tabs::ParentNumber);
    RecordField index(tabs, Tabs::TabIndex);
    RecordField name(tabs, Tabs::Name);
    const std::string admin = GetSheetOwner(server);
    // r is tested before it is lowered: three rows give 2, 1, 0, and an empty table gives no pass.
    for (uint32_t r = tabs->GetRowCount(); r-- > 0;) {
        const uint8_t* row = tabs->GetRow(r);
        if (IsSheetOwnerRow(admin, parent.Get(row)) && !visit(index.Get(row), name.Get(row)))
            return;
    }
}

// The owner is compared as well as the index, because indexes are numbered per administrator and
// two owners can both have a tab 0.
bool IsOnTab(CKernelData& server, int16_t tab, const std::string& node)
{
    const CBaseData* groups = server.GetTable(Groups::kId);
    if (!groups)
        return false;
    RecordField parent(groups, Groups::ParentNumber);
    RecordField index(groups, Groups::TabIndex);
    RecordField member(groups, Groups::MemberNumber);
    const std::string admin = GetSheetOwner(server);
    for (uint32_t r = 0; r < groups->GetRowCount(); ++r) {
        const uint8_t* row = groups->GetRow(r);
        if (index.Get(row) == tab && IsSheetOwnerRow(admin, parent.Get(row)) && TextEqualsNoCase(member.Get(row), node))
            return true;
    }
    return false;
}

bool SendAddition(CKernelData& server, std::unique_ptr<CBaseData> table)
{
    CDataSet set;
    set.AddTable(std::move(table));
    return server.SendDBMessage(set, DB_ADDNEW, IDS_NODE_STATUS_UPDATE_FAILED);
}

} // namespace

NodeStatusTab FindNodeStatusTab(CKernelData& server, const std::string& tabName)
{
    NodeStatusTab found;
    // This covers all the owner's tabs only when no name matched, the one case that uses it.
    // Indexes 0, 1 and 4 give 5, as gaps are not filled; with no tabs, -1 gives 0.
    int32_t highest = -1;
    const std::string wanted = Cut(tabName);
    ForEachOwnTab(server, [&](int16_t index, const std::string& name) {
        if (name == wanted) {
            found.index = index;
            found.exists = true;
            return false;
        }
        highest = std::max<int32_t>(highest, index);
        return true;
    });
    if (!found.exists)
        found.index = int16_t(highest + 1);
    return found;
}

std::vector<std::string> GetNodeStatusTabNames(CKernelData& server)
{
    std::vector<std::string> names;
    ForEachOwnTab(server, [&](int16_t, const std::string& name) {
        names.push_back(name);
        return true;
    });
    return names;
}

bool PutNodesOnNodeStatusTab(CKernelData& server, const std::string& tabName, const std::vector<std::string>& nodes,
                             bool stopWhenTabFails)
{
    const std::string admin = GetSheetOwner(server);
    const NodeStatusTab tab = FindNodeStatusTab(server, tabName);
    bool tabOk = true;
    if (!tab.exists) {
        auto row = std::make_unique<CDistributionTabsData>();
        row->AddRow();
        row->Set(Tabs::ParentNumber, admin);
        row->Set(Tabs::TabIndex, tab.index);
        row->Set(Tabs::Name, Cut(tabName));
        row->SaveKeys(true);
        tabOk = SendAddition(server, std::move(row));
        if (!tabOk) {
            dbg_Message(DBG_MAINVIEW, 1, "The Node Status tab %s could not be added\n", Cut(tabName).c_str());
            if (stopWhenTabFails)
                return false;
        }
    }
    auto members = std::make_unique<CDistributionGroupsData>();
    std::vector<std::string> added;
    for (const std::string& node : nodes) {
        // IsOnTab sees only the server's rows, so repeats within this batch are caught by the
        // added list: "A", "a" and an empty key give one row at most.
        const bool repeated = std::any_of(added.begin(), added.end(),
                                          [&](const std::string& a) { return TextEqualsNoCase(a, node); });
        if (node.empty() || repeated || IsOnTab(server, tab.index, node))
            continue;
        added.push_back(node);
        members->AddRow();
        members->Set(Groups::ParentNumber, admin);
        members->Set(Groups::TabIndex, tab.index);
        members->Set(Groups::MemberNumber, node);
        members->Set(Groups::Permission, kNodeStatusMemberBits);
        members->Set(Groups::Mask, kNodeStatusMemberBits);
        members->SaveKeys(true);
    }
    // Nothing is sent when no node was left. A refused member addition does not change the result,
    // which speaks for the tab alone.
    if (!added.empty())
        SendAddition(server, std::move(members));
    return tabOk;
}
