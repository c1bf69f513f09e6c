/*
 * Shows and edits the LDAP rows of the selected nodes: a combo picks the server they read from, a
 * check list the servers they are listed in. FillControls merges the cached rows into both
 * controls and keeps the combo's choice in m_lastDirectory. User actions come in through
 * OnPageNotify, which marks the directory or the listing group as touched; a new directory also
 * moves the checks in the list. OnOK turns the touched groups into SetEntry calls. These write to
 * the sheet's update and insert sets, so lookups in the cached table still give the stored state
 * during an apply.
 */
#include "pages/node/NodePages.h"

#include "document/DocHint.h"
#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "pages/system/SystemPages.h"
#include "res/StringTable.h"
#include "res/dialogs/NodeListPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

#include <algorithm>
#include <strings.h>

namespace {

using Ids = NodeLDAPPageIds;
using E = tables::LDAPEntries;
using L = tables::LDAPServers;
using N = tables::NodeBase;

// Servers of this type are no directory source; of type 0 no listing.
constexpr int32_t kNoDirectoryType = 10, kNoListingType = 0;
// The kinds that read an online directory: DeskTop, Kivo, Corsa and KivoHD.
constexpr uint64_t kDirectoryKinds = MakeMask(0x3200, 0x80000);
// Every bit is set but 0x8 of the high half, so CheckSelection gets a parent mask that leaves out
// that single type.
constexpr uint32_t kParentLow = 0xFFFFFFFF, kParentHigh = ~0x8u;
constexpr uint32_t kColumns[] = {IDS_LDAP_SERVER_NAME, IDS_LDAP_NODE_ENTRY};

struct HelpRow {
    uint64_t type;
    uint32_t help;
};
// Each row holds one type bit and is compared for equality with the union of the selected types. A
// selection mixing two kinds therefore matches no row and keeps the page's own help id.
constexpr HelpRow kHelp[] = {{MakeMask(0, 0x40), 136},
                             {MakeMask(0, 0x8000), 39},
                             {MakeMask(0x20000, 0), 111},
                             {MakeMask(0x10, 0), 132},
                             {MakeMask(0x100, 0), 40}};

// Numbers are compared without regard to case, so a row stored as "Abc" belongs to a selected node
// "ABC". Each comparison of node numbers on this page goes through here.
bool SameNode(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

const PageClass CNodeLDAPPage::kClass = MakePageClass<CNodeLDAPPage>("CNodeLDAPPage");
// Must stay below kClass: objects in one source file are initialised in the order of their
// definition, and the registration takes kClass.
const PageRegistration registered(CNodeLDAPPage::kClass);

CNodeLDAPPage::CNodeLDAPPage() : CNodeBasePropertyPage(Ids::IDD, Ids::kHelpId)
{
}

BOOL CNodeLDAPPage::OnInitDialog()
{
    m_link.SubclassDlgItem(Ids::IDC_SERVERS_LINK, this);
    m_list.SubclassDlgItem(Ids::IDC_SERVERS, this);
    RememberControlPositions();
    return CNodeBasePropertyPage::OnInitDialog();
}

BOOL CNodeLDAPPage::IsApplicable(const SelectionInfo* selection)
{
    return CNodeBasePropertyPage::IsApplicable(selection) &&
           CheckSelection(selection, 0, 0, false, true, 0, true, kParentLow, kParentHigh);
}

// Takes the first row in table order that has ServerRead set for the node; later ones are not
// looked at. The field test has to come before the loop, which uses the table itself.
int32_t CNodeLDAPPage::GetDirectoryServer(const std::string& node) const
{
    const CBaseData* entries = GetCachedTable(E::kId);
    const RecordField number(entries, E::Number);
    const RecordField server(entries, E::LDAPServerID);
    const RecordField read(entries, E::ServerRead);
    if (!number.ok())
        return MERGE_UNSET;
    for (uint32_t r = 0; r < entries->GetRowCount(); ++r) {
        const uint8_t* row = entries->GetRow(r);
        if (read.Get(row) && SameNode(number.Get(row), node))
            return server.Get(row);
    }
    return MERGE_UNSET;
}

// A selected node without a row for the server counts as not listed. With three nodes selected and
// two rows, both with ServerWrite set, merged is 1 but rows is 2, so the result is partly checked.
// The count relies on there being at most one row per node and server.
int32_t CNodeLDAPPage::GetListState(int32_t serverId) const
{
    const CBaseData* entries = GetCachedTable(E::kId);
    const RecordField number(entries, E::Number);
    const RecordField server(entries, E::LDAPServerID);
    const RecordField write(entries, E::ServerWrite);
    if (!number.ok())
        return IDI_UNCHECKED;
    const std::vector<std::string> keys = GetSelectionKeys();
    int32_t merged = MERGE_UNSET;
    size_t rows = 0;
    for (uint32_t r = 0; r < entries->GetRowCount(); ++r) {
        const uint8_t* row = entries->GetRow(r);
        if (server.Get(row) != serverId)
            continue;
        const std::string node = number.Get(row);
        if (std::none_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameNode(k, node); }))
            continue;
        ++rows;
        MergeIntValue(&merged, write.Get(row) ? 1 : 0);
    }
    if (rows == 0 || merged == 0)
        return IDI_UNCHECKED;
    return merged == 1 && rows == keys.size() ? IDI_CHECKED : IDI_PARTCHECKED;
}

void CNodeLDAPPage::FillControls(const std::vector<uint8_t*>& records)
{
    const CBaseData* nodes = GetCachedTable(N::kId);
    const RecordField type(nodes, N::NodeTypeMask);
    const RecordField number(nodes, N::Number);
    uint64_t kinds = 0;
    int32_t directory = MERGE_UNSET;
    for (const uint8_t* node : records) {
        // The union of all selected types decides below on the directory group and the help id.
        kinds |= uint64_t(type.Get(node));
        MergeIntValue(&directory, GetDirectoryServer(number.Get(node)));
    }
    const CBaseData* servers = GetCachedTable(L::kId);
    const RecordField id(servers, L::ServerID);
    const RecordField serverType(servers, L::ServerType);
    const RecordField name(servers, L::ServerName);
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_DIRECTORY);
    if (combo)
        combo->ResetContent();
    m_list.DeleteAllItems();
    m_list.Init(kColumns, true);
    m_list.SetReadOnly(!IsEditable());
    int32_t listed = 0;
    if (id.ok()) {
        for (uint32_t r = 0; r < servers->GetRowCount(); ++r) {
            const uint8_t* row = servers->GetRow(r);
            if (combo && serverType.Get(row) != kNoDirectoryType) {
                const int32_t index = combo->AddString(name.Get(row));
                combo->SetItemData(index, uint64_t(int64_t(id.Get(row))));
            }
        }
        // The selection is made by server id, so it has to wait until the loop above has added the
        // entries.
        if (combo)
            SelectComboItemByData(combo, directory);
        const CBaseData* entries = GetCachedTable(E::kId);
        const RecordField entryNumber(entries, E::Number);
        const RecordField entryServer(entries, E::LDAPServerID);
        const RecordField path(entries, E::LDAPServerDirPath);
        const std::vector<std::string> keys = GetSelectionKeys();
        for (uint32_t r = 0; r < servers->GetRowCount(); ++r) {
            const uint8_t* row = servers->GetRow(r);
            if (serverType.Get(row) == kNoListingType)
                continue;
            auto item = std::make_unique<CLDAPWSIstemData>();
            item->serverId = id.Get(row);
            // The unset marker tells "no row merged yet" from a row with an empty path; it is
            // turned into an empty text before it can be shown.
            std::string entry = MERGE_TEXT_UNSET;
            for (uint32_t e = 0; entryNumber.ok() && e < entries->GetRowCount(); ++e) {
                const uint8_t* held = entries->GetRow(e);
                const std::string node = entryNumber.Get(held);
                if (entryServer.Get(held) == item->serverId &&
                    std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameNode(k, node); }))
                    MergeStringValue(&entry, path.Get(held), true, false);
            }
            item->entry = entry == MERGE_TEXT_UNSET ? std::string() : entry;
            // The text and the state are taken before the call because it moves item away, and the
            // order in which arguments are evaluated is not fixed.
            const std::string shown = item->entry;
            const int32_t state = GetListState(item->serverId);
            m_list.InsertItem(name.Get(row), {shown}, state, std::move(item));
            ++listed;
        }
    }
    // Read after the combo has its selection, so that OnDirectoryChosen compares the user's first
    // choice with what was loaded.
    m_lastDirectory = ChosenServer();
    const bool wizard = m_pSheet && m_pSheet->IsWizardSheet();
    EnableControl(Ids::IDC_DIRECTORY, IsEditable());
    EnableControl(Ids::IDC_SERVERS, IsEditable());
    m_link.EnableWindow(!wizard);
    // The directory group shows only when no selected type lies outside kDirectoryKinds. Types
    // 0x200 and 0x10 together leave 0x10 after masking, which hides it; 0x200 alone leaves
    // nothing, which shows it.
    ShowControlGroup(Ids::IDC_DIRECTORY_LABEL, Ids::IDC_SERVERS_LABEL, kinds != 0 && (kinds & ~kDirectoryKinds) == 0,
                     &m_directoryShown);
    uint32_t help = Ids::kHelpId;
    for (const HelpRow& row : kHelp)
        if (row.type == kinds)
            help = row.help;
    SetHelpID(help);
    const bool any = listed > 0 || (combo && combo->GetCount() > 0);
    EnableControl(Ids::IDC_SELECT_ALL, any && !records.empty() && IsEditable());
    EnableControl(Ids::IDC_CLEAR_ALL, any && !records.empty() && IsEditable());
}

// Gives -1 also for a server the combo offers but the list leaves out, such as one of type 0.
int32_t CNodeLDAPPage::FindServerItem(int32_t serverId) const
{
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i)
        if (auto* item = dynamic_cast<CLDAPWSIstemData*>(m_list.GetItemRecord(i)); item && item->serverId == serverId)
            return i;
    return -1;
}

// Any negative item data becomes MERGE_UNSET, so callers need only test for a value below zero.
int32_t CNodeLDAPPage::ChosenServer()
{
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_DIRECTORY);
    const int64_t data = combo ? GetComboItemData(combo) : MERGE_UNSET;
    return data < 0 ? MERGE_UNSET : int32_t(data);
}

void CNodeLDAPPage::OnDirectoryChosen()
{
    // Kept by server rather than by index: the list loses its "N/A" entry once another is chosen.
    const int32_t chosen = ChosenServer();
    // One choice can arrive as both CBN_SELENDOK and CBN_SELCHANGE; the second finds the server
    // already remembered and stops here.
    if (chosen < 0 || chosen == m_lastDirectory)
        return;
    const int32_t previous = m_lastDirectory;
    m_lastDirectory = chosen;
    // A toggle of a selected item would take the other selected items along.
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    auto setState = [&](int32_t serverId, int32_t state) {
        const int32_t item = serverId < 0 ? -1 : FindServerItem(serverId);
        // Toggles until the icon shows the wanted state, twice at most, so a state that is never
        // reached cannot keep the loop running. A server without an item gives -1 and is passed
        // over.
        for (int step = 0; item >= 0 && step < 2 && m_list.GetCheckIcon(item) != state; ++step) {
            m_list.ToggleCheck(item);
            Touch(T_LISTING);
        }
    };
    setState(chosen, IDI_CHECKED);
    setState(previous, IDI_UNCHECKED);
    Touch(T_DIRECTORY);
}

BOOL CNodeLDAPPage::OnPageNotify(int32_t id, int32_t code)
{
    // Filling the controls can raise the same notifications as the user; handling them would mark
    // the page as modified by its own load.
    if (IsLoading())
        return FALSE;
    if (id == Ids::IDC_DIRECTORY && (code == CBN_SELENDOK || code == CBN_SELCHANGE)) {
        OnDirectoryChosen();
        return TRUE;
    }
    if (id == Ids::IDC_SERVERS && code == WM_CHECKLIST_CHANGED) {
        Touch(T_LISTING);
        return TRUE;
    }
    if (code == BN_CLICKED && (id == Ids::IDC_SELECT_ALL || id == Ids::IDC_CLEAR_ALL)) {
        // The argument is true for the clear button and false for the select button.
        m_list.CheckAll(id == Ids::IDC_CLEAR_ALL);
        return TRUE;
    }
    if (id == Ids::IDC_SERVERS_LINK && code == STN_CLICKED) {
        OpenLinkedServerView(m_pSheet, "LDAP Servers");
        return TRUE;
    }
    return FALSE;
}

void CNodeLDAPPage::SetEntry(int32_t serverId, const std::string& node, bool read, bool write)
{
    const CBaseData* entries = GetCachedTable(E::kId);
    if (!m_pSheet || !entries)
        return;
    const RecordField number(entries, E::Number);
    const RecordField server(entries, E::LDAPServerID);
    for (uint32_t r = 0; r < entries->GetRowCount(); ++r) {
        const uint8_t* row = entries->GetRow(r);
        if (server.Get(row) != serverId || !SameNode(number.Get(row), node))
            continue;
        CBaseData* updates = GetChangeTable(&m_pSheet->GetUpdates(), E::kId);
        uint8_t created = 0;
        uint8_t* copy = updates ? GetChangeRecord(updates, row, &created) : nullptr;
        if (!copy)
            return;
        const RecordField copyRead(updates, E::ServerRead), copyWrite(updates, E::ServerWrite);
        // Compared before the flags are overwritten, as afterwards the two would always agree.
        const bool changed = copyRead.Get(copy) != read || copyWrite.Get(copy) != write;
        copyRead.Set(copy, read);
        copyWrite.Set(copy, write);
        // A copy made just now that differs in nothing is dropped, so no empty update is sent. One
        // that existed before stays, since it may carry an earlier change.
        if (created && !changed)
            DropChangeRecord(updates, copy);
        return;
    }
    // A node that is neither listed in nor reads from a server needs no row there.
    if (!read && !write)
        return;
    CBaseData* inserts = GetChangeTable(&m_pSheet->GetInserts(), E::kId);
    if (!inserts)
        return;
    std::vector<uint8_t> row(inserts->GetRowLength(), 0);
    const RecordField newNumber(inserts, E::Number);
    const RecordField newServer(inserts, E::LDAPServerID);
    const RecordField newRead(inserts, E::ServerRead), newWrite(inserts, E::ServerWrite);
    newNumber.Set(row.data(), node);
    newServer.Set(row.data(), serverId);
    // The flags go into the record handed back, not into the local row, which only supplies the
    // number and the server.
    if (uint8_t* copy = GetChangeRecord(inserts, row.data())) {
        newRead.Set(copy, read);
        newWrite.Set(copy, write);
    }
}

void CNodeLDAPPage::OnOK()
{
    CNodeBasePropertyPage::OnOK();
    if (!(m_nModifiedGroups & (T_DIRECTORY | T_LISTING)) || !GetCachedTable(E::kId))
        return;
    const int32_t chosen = ChosenServer();
    const CBaseData* entries = GetCachedTable(E::kId);
    const RecordField number(entries, E::Number);
    const RecordField server(entries, E::LDAPServerID);
    const RecordField read(entries, E::ServerRead);
    // The stored read flag of a node at a server; false when there is no such row.
    auto storedRead = [&](int32_t serverId, const std::string& node) {
        for (uint32_t r = 0; r < entries->GetRowCount(); ++r)
            if (server.Get(entries->GetRow(r)) == serverId && SameNode(number.Get(entries->GetRow(r)), node))
                return bool(read.Get(entries->GetRow(r)));
        return false;
    };
    for (const std::string& node : GetSelectionKeys()) {
        if ((m_nModifiedGroups & T_DIRECTORY) && chosen >= 0) {
            SetEntry(chosen, node, true, true);
            // SetEntry leaves the cached table alone, so this still finds the old server after the
            // new one was written.
            const int32_t stored = GetDirectoryServer(node);
            if (stored != MERGE_UNSET && stored != chosen)
                SetEntry(stored, node, false, false);
        }
        if (!(m_nModifiedGroups & T_LISTING))
            continue;
        // Runs after the directory step and overrides its listing flag. When a node moves from
        // server 2 to 5 and the user checks 2 again, 2 is first written as neither read nor
        // listed, then as listed only.
        for (int32_t i = 0; i < m_list.GetItemCount(); ++i) {
            auto* item = dynamic_cast<CLDAPWSIstemData*>(m_list.GetItemRecord(i));
            // Unchanged items are skipped, so a partly checked server keeps each node's own
            // listing.
            if (!item || !item->changed)
                continue;
            // Listing alone leaves where a node reads its directory from as it is.
            const bool reads = (m_nModifiedGroups & T_DIRECTORY) && chosen >= 0 ? item->serverId == chosen
                                                                                : storedRead(item->serverId, node);
            SetEntry(item->serverId, node, reads, item->state == IDI_CHECKED);
        }
    }
}

void CNodeLDAPPage::OnKernelUpdate(const DocHint& hint)
{
    CNodeBasePropertyPage::OnKernelUpdate(hint);
    if (m_bInvalid || !m_pSheet || hint.code != HINT_DB_APPLIED || !m_pSheet->IsSelectedServer(hint.server))
        return;
    // A change to the servers alone also reloads, since the combo and the list are both built from
    // that table.
    const CDataSet& applied = hint.server->GetReceivedSet();
    if (applied.GetTable(L::kId) || applied.GetTable(E::kId))
        LoadData();
}
