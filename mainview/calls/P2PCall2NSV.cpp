/*
 * Lets a call dialog show its parties on a Node Status tab. CheckPartiesCanBeWatched turns the
 * parties into nodes before the call, and ShowInNodeStatus hands those nodes to the tab code
 * afterwards. The server, the workspace and the tab combo may each be null, and the step that
 * needs them is then skipped or fails.
 */
#include "mainview/calls/P2PCall2NSV.h"

#include "document/WorkspaceValues.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "mainview/calls/NodeStatusTabs.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"
#include "ui/ListControls.h"

#include <ctime>

namespace {

} // namespace

std::string CurrentCallName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[128] = "";
    if (localtime_r(&now, &local))
        std::strftime(text, sizeof text, "%c", &local);
    return text;
}

// Arguments are appended without being scanned, so a %s inside one stays as it is. With the one
// argument "A", "%s to %s" gives "A to "; surplus arguments are ignored and other percent signs
// are copied.
std::string FormatPercentS(const std::string& text, std::initializer_list<std::string> args)
{
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
            if (next != args.end())
                out += *next++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void CP2PCall2NSV::LoadSettings()
{
    if (!m_pWorkspace)
        return;
    int32_t value = m_nShowInNSV;
    m_pWorkspace->ReadInt(GetSettingsKeyPrefix() + "Show NS", value, m_nShowInNSV);
    // Any stored value but 0 counts as 1.
    m_nShowInNSV = value ? 1 : 0;
}

void CP2PCall2NSV::SaveSettings()
{
    if (m_pWorkspace)
        m_pWorkspace->WriteInt(GetSettingsKeyPrefix() + "Show NS", m_nShowInNSV);
}

void CP2PCall2NSV::FillTabCombo()
{
    if (!m_pTabCombo || !m_pServer)
        return;
    for (const std::string& name : GetNodeStatusTabNames(*m_pServer))
        m_pTabCombo->AddString(name);
}

// Goes from dial string to node, from node to the call's destination, and from there to the
// record's type bits. A failure at any step leaves node empty; a destination without a record gets
// type 0, which matches no watchable bit.
bool CP2PCall2NSV::CanBeWatched(const std::string& party, std::string& node)
{
    node.clear();
    std::string resolved;
    if (!m_pServer || !m_pServer->FindNodeForDialString(party, resolved) ||
        !m_pServer->GetDestForCallInitiation(resolved, node, false))
        node.clear();
    const uint8_t* record = node.empty() ? nullptr : m_pServer->FindRecord(node.c_str(), tables::NodeBase::kId);
    const uint64_t type = record ? uint64_t(RecordField(m_pServer->GetTable(tables::NodeBase::kId),
                                                          tables::NodeBase::NodeTypeMask)
                                               .Get(record))
                                 : 0;
    if (!(type & kWatchableTypes))
        node.clear();
    return !node.empty();
}

BOOL CP2PCall2NSV::CheckPartiesCanBeWatched(const std::string& party1, const std::string& party2, std::string& node1,
                                           std::string& node2)
{
    const bool first = CanBeWatched(party1, node1);
    const bool second = CanBeWatched(party2, node2);
    if (first && second)
        return TRUE;
    // If only one party fails, it alone is named; if both fail, party 1 is named and party 2
    // follows in the second argument.
    const std::string party = first ? party2 : party1;
    const std::string more = !first && !second ? " and Party " + party2 : std::string();
    return AfxMessageBox(FormatResString(IDS_CANNOT_BE_WATCHED, {party, more}), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

BOOL CP2PCall2NSV::ShowInNodeStatus(const std::string& node1, const std::string& node2)
{
    if (m_strTabName.empty() || !m_pServer)
        return FALSE;
    // node1 is empty when only party 2 can be watched; PutNodesOnNodeStatusTab skips empty keys.
    std::vector<std::string> nodes{node1};
    if (!node2.empty() && node2 != node1)
        nodes.push_back(node2);
    return PutNodesOnNodeStatusTab(*m_pServer, m_strTabName, nodes, true) ? TRUE : FALSE;
}
