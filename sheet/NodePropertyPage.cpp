/*
 * Keeps a property page in step with its sheet's selection and the sets the kernel applies, and
 * fills the combos that list nodes. The selection's keys lead to the records: tables keyed by node
 * number are read with them directly, hardware tables through the server's hardware lookup. m_keys
 * is the page's own copy of these keys, and incoming rows are matched against it; a renumbered
 * node stays recognisable by its old number until a load or AfterKernelUpdate renews the copy, so
 * AfterKernelUpdate has to follow OnKernelUpdate. Combo entries carry a position in m_comboNodes,
 * from which the chosen key is read back.
 */
#include "sheet/NodePropertyPage.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/ListControls.h"

#include <algorithm>
#include <cstring>

namespace {

using N = tables::NodeBase;

// The personal kinds whose users the combos name: DeskTop, Halvo, Kivo, Corsa; KivoHD.
constexpr uint32_t kPersonalLow = 0x3600, kPersonalHigh = 0x80000;
const char* const kNA = "N/A";

// Only the table's first catalogue field counts: it must be a key and have this name. The same
// name further on in the table does not match.
bool IsFirstKey(int16_t tableId, const char* field)
{
    const CatalogueTable* t = FindCatalogueTable(tableId);
    return t && !t->fields.empty() && t->fields[0].IsKey() && std::strcmp(t->fields[0].name, field) == 0;
}

} // namespace

bool IsNodeKeyedTable(int16_t tableId)
{
    return IsFirstKey(tableId, "Number");
}

bool IsHardwareKeyedTable(int16_t tableId)
{
    return IsFirstKey(tableId, "HWUniqueID");
}

// Matches whole texts only. A negative start counts as 0, and a start past the end gives -1.
int32_t FindStringInArray(const std::vector<std::string>& array, const std::string& text, int32_t start)
{
    for (size_t i = size_t(std::max(start, 0)); i < array.size(); ++i)
        if (array[i] == text)
            return int32_t(i);
    return -1;
}

// Reads the key row kept beside the record, not the record itself. In an applied update this is
// still the number the node had before, which OnKernelUpdate relies on to notice a renumbering. A
// first key that is not text gives an empty string.
std::string SavedKeyText(const CBaseData& table, uint32_t row)
{
    if (table.GetKeyCount() == 0 || row >= table.GetRowCount())
        return {};
    const int field = table.GetKeyFieldIndex(0);
    if (field < 0 || table.GetFieldType(field) != CATALOGUE_TEXT)
        return {};
    const uint8_t* key = table.GetKeyRow(row);
    if (!key)
        return {};
    const char* text = reinterpret_cast<const char*>(key + table.GetKeyOffset(0));
    return std::string(text, strnlen(text, table.GetFieldSizeByIndex(field)));
}

CNodePropertyPage::CNodePropertyPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings)
    : CItemPropertyPage(templateId, helpId, bindings)
{
    WatchBoundTables();
}

CNodePropertyPage::CNodePropertyPage(const DialogTemplate* tmpl, uint32_t helpId,
                                     std::span<const binding::Binding> bindings)
    : CItemPropertyPage(tmpl, helpId, bindings)
{
    WatchBoundTables();
}

// OnKernelUpdate compares the rows of watched tables with node numbers, so bound tables with
// another first key are left out.
void CNodePropertyPage::WatchBoundTables()
{
    for (int16_t tableId : Bindings().BoundTables())
        if (IsNodeKeyedTable(tableId))
            WatchTable(tableId);
}

BOOL CNodePropertyPage::OnInitDialog()
{
    CKernelData* server = GetKernelData(0);
    // Without a server and its cache there are no records to show, so only the plain page is set
    // up and the item page's own initialisation is passed over.
    if (server && server->GetCache())
        return CItemPropertyPage::OnInitDialog();
    CPropertyPage::OnInitDialog();
    return TRUE;
}

void CNodePropertyPage::LoadData()
{
    CItemPropertyPage::LoadData();
    // Renewed on each load, so that later sets are compared with the nodes the page now shows.
    m_keys = GetSelectionKeys();
}

BOOL CNodePropertyPage::IsApplicable(const SelectionInfo* selection)
{
    return CheckSelectionAccess(selection);
}

std::vector<std::string> CNodePropertyPage::GetSelectionKeys() const
{
    std::vector<std::string> keys;
    if (m_pSheet)
        for (const SelectionInfo::Item& item : m_pSheet->GetSelection().GetItems())
            keys.push_back(item.key);
    return keys;
}

// Acts on disconnects and applied sets only. A deletion shrinks the selection, an update may
// renumber it, and either can lead to a reload; m_bInvalid is set when the page has lost its
// server or its last node.
void CNodePropertyPage::OnKernelUpdate(const DocHint& hint)
{
    CItemPropertyPage::OnKernelUpdate(hint);
    // Cleared on each hint, so AfterKernelUpdate reacts only to a renumbering found in this one.
    m_keyChanged = false;
    if (m_bInvalid || !m_pSheet)
        return;
    const bool selected = m_pSheet->IsSelectedServer(hint.server);
    if (hint.code == HINT_DISCONNECTED) {
        if (selected)
            m_bInvalid = true;
        return;
    }
    if (hint.code != HINT_DB_APPLIED)
        return;
    if (!selected) {
        if (m_pSheet->GetSelection().IsEmpty())
            m_bInvalid = true;
        return;
    }
    const CDataSet& applied = hint.server->GetReceivedSet();
    const CBaseData* nodes = applied.GetTable(N::kId);
    if (nodes && HasSelectedNodeIn(nodes)) {
        if (applied.GetAction() == DB_DELETE) {
            // When some selected nodes remain, the page loads again for those; when none remain it
            // becomes invalid.
            if (RemoveDeletedNodes(nodes)) {
                m_bInvalid = true;
                return;
            }
            LoadData();
            return;
        }
        if (applied.GetAction() == DB_UPDATE) {
            // An updated row has the old number in its saved key and the new one in its Number
            // field. If 201 becomes 305, the entry 201 is found by the saved key, the selection
            // takes 305 and m_keys keeps 201.
            RecordField number(nodes, N::Number);
            SelectionInfo& selection = m_pSheet->GetSelection();
            for (size_t i = 0; i < selection.GetCount(); ++i)
                for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
                    if (SavedKeyText(*nodes, r) != selection.GetItem(i).key)
                        continue;
                    const std::string now = number.Get(nodes->GetRow(r));
                    if (now != selection.GetItem(i).key) {
                        if (i < m_keys.size())
                            m_keys[i] = selection.GetItem(i).key;
                        selection.SetKey(i, now);
                        m_keyChanged = true;
                    }
                    // The entry now holds the new number, so going on could match a later row
                    // whose old number is the same and rename the entry a second time, for example
                    // when two nodes swap numbers.
                    break;
                }
        }
    }
    // One load covers every table of the page, so the first watched table with a selected node
    // ends the search.
    for (int16_t id : m_watchedTables) {
        const CBaseData* table = applied.GetTable(id);
        if (table && applied.GetAction() == DB_UPDATE && HasSelectedNodeIn(table)) {
            LoadData();
            return;
        }
    }
}

// Ends the time in which m_keys may hold old numbers. It has to come after OnKernelUpdate,
// including the derived page's, which still compares rows with them.
void CNodePropertyPage::AfterKernelUpdate()
{
    if (m_keyChanged)
        m_keys = GetSelectionKeys();
    m_keyChanged = false;
}

// A table whose first key is neither Number nor HWUniqueID adds nothing to out.
void CNodePropertyPage::GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out)
{
    if (IsNodeKeyedTable(tableId))
        GetRecordsByKeys(GetSelectionKeys(), tableId, out);
    else if (IsHardwareKeyedTable(tableId))
        GetDeviceRecords(out, tableId);
}

void CNodePropertyPage::GetRecordsByKeys(const std::vector<std::string>& keys, int16_t tableId,
                                         std::vector<uint8_t*>& out)
{
    if (CKernelData* server = GetKernelData(0))
        server->GetRecords(keys, tableId, out);
}

void CNodePropertyPage::GetDeviceRecords(std::vector<uint8_t*>& out, int16_t tableId)
{
    GetDeviceRecordsByKeys(GetSelectionKeys(), out, tableId);
}

void CNodePropertyPage::GetDeviceRecordsByKeys(const std::vector<std::string>& keys, std::vector<uint8_t*>& out,
                                               int16_t tableId)
{
    if (CKernelData* server = GetKernelData(0))
        server->GetHardwareRecords(keys, out, tableId);
}

// Compares with m_keys and not with the sheet's selection, which may already have the new numbers.
// A node also counts as found under its alternate key.
bool CNodePropertyPage::HasSelectedNodeIn(const CBaseData* table) const
{
    if (!table)
        return false;
    for (uint32_t r = 0; r < table->GetRowCount(); ++r) {
        const std::string key = SavedKeyText(*table, r);
        for (const std::string& mine : m_keys) {
            if (key == mine)
                return true;
            // An empty alternate must be skipped: SavedKeyText gives an empty text for a row
            // without a readable key, and the two would match.
            const std::string alternate = GetAlternateKey(mine);
            if (!alternate.empty() && key == alternate)
                return true;
        }
    }
    return false;
}

// The counterpart for hardware tables: saved keys are compared with the MAC addresses of the nodes
// selected now, which are fetched once before the loop.
bool CNodePropertyPage::HasSelectedRecordIn(const CBaseData* table) const
{
    if (!table)
        return false;
    std::vector<std::string> macs;
    GetSelectedMACAddresses(macs);
    for (uint32_t r = 0; r < table->GetRowCount(); ++r)
        if (FindStringInArray(macs, SavedKeyText(*table, r)) >= 0)
            return true;
    return false;
}

void CNodePropertyPage::GetSelectedMACAddresses(std::vector<std::string>& out) const
{
    if (CKernelData* server = GetKernelData(0))
        server->GetNodeMACAddresses(GetSelectionKeys(), out);
}

uint8_t* CNodePropertyPage::FindHardwareRecord(int16_t tableId, const char* key)
{
    CKernelData* server = GetKernelData(0);
    return server ? server->FindHardwareRecord(key, tableId) : nullptr;
}

bool CNodePropertyPage::HasHardware(const char* key)
{
    CKernelData* server = GetKernelData(0);
    return server && !IsNoHardware(server->GetNodeMACAddress(key));
}

// The text "Template" in place of an address counts as no hardware, as does an empty address or a
// page without a server.
bool CNodePropertyPage::IsNoHardware(const std::string& macAddress) const
{
    return !GetKernelData(0) || macAddress.empty() || macAddress == "Template";
}

// Returns true when the selection is empty afterwards, or when there is no sheet; the caller then
// marks the page invalid.
bool CNodePropertyPage::RemoveDeletedNodes(const CBaseData* table)
{
    if (!m_pSheet)
        return true;
    SelectionInfo& selection = m_pSheet->GetSelection();
    RecordField number(table, N::Number);
    for (uint32_t r = 0; table && r < table->GetRowCount(); ++r) {
        const std::string gone = number.Get(table->GetRow(r));
        // Read again for each row, because a removal shifts the entries behind it: with index 1 of
        // three removed, the third entry is at 1.
        const std::vector<std::string> keys = GetSelectionKeys();
        const int32_t i = FindStringInArray(keys, gone);
        if (i < 0)
            continue;
        selection.RemoveAt(size_t(i));
        // Looked up separately, so the page's copy need not have the same order or length as the
        // selection.
        const int32_t mine = FindStringInArray(m_keys, gone);
        if (mine >= 0)
            m_keys.erase(m_keys.begin() + mine);
    }
    return selection.IsEmpty();
}

void CNodePropertyPage::WatchTable(int16_t tableId)
{
    if (std::find(m_watchedTables.begin(), m_watchedTables.end(), tableId) == m_watchedTables.end())
        m_watchedTables.push_back(tableId);
}

// Appends to the combo without clearing it: first the leading texts, then the nodes whose type
// shares a bit with the masks. Leading texts get item data 0, nodes a position in m_comboNodes
// plus one. Nothing happens without a combo or a node table.
void CNodePropertyPage::FillNodeCombo(CComboBox* combo, uint32_t lowMask, uint32_t highMask,
                                      const std::string& selectedKey, bool withNumber,
                                      const std::vector<std::string>& leading, const std::vector<std::string>& excluded)
{
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = server ? server->GetTable(N::kId) : nullptr;
    if (!combo || !nodes)
        return;
    bool selected = false;
    for (const std::string& text : leading) {
        const int32_t index = combo->AddString(text);
        if (index >= 0) {
            combo->SetItemData(index, 0);
            if (text == selectedKey) {
                combo->SetCurSel(index);
                selected = true;
            }
        }
    }
    RecordField number(nodes, N::Number), description(nodes, N::Description);
    RecordField type(nodes, N::NodeTypeMask);
    const CBaseData* users = server->GetTable(tables::RPXDeskTopUserData::kId);
    RecordField first(users, tables::RPXDeskTopUserData::FirstName);
    RecordField last(users, tables::RPXDeskTopUserData::LastName);
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        const uint8_t* node = nodes->GetRow(r);
        const uint64_t mask = uint64_t(type.Get(node));
        const uint32_t high = MaskHigh(mask) & highMask, low = MaskLow(mask) & lowMask;
        // Equal to asking whether the masked 64-bit value is above zero as a signed number. With
        // masks 0 and 0x10, a node passes only when its high word has the bit 0x10.
        if (!(int32_t(high) > 0 || (high == 0 && low != 0)))
            continue;
        const std::string key = number.Get(node), name = description.Get(node);
        if (name == "Template" || FindStringInArray(excluded, key) >= 0)
            continue;
        std::string text = name;
        // Personal kinds are listed under their user's name; without a user row, or with both
        // names empty, the Description stays. "Ann", "Lee" and number 204 give "Ann Lee - 204"
        // when withNumber is set.
        if ((MaskLow(mask) & kPersonalLow) || (MaskHigh(mask) & kPersonalHigh))
            if (const uint8_t* user = users ? server->FindRecord(key.c_str(), tables::RPXDeskTopUserData::kId) : nullptr) {
                const std::string f = first.Get(user), l = last.Get(user);
                if (!f.empty() || !l.empty())
                    text = f + " " + l;
            }
        if (withNumber)
            text += " - " + key;
        const int32_t index = combo->AddString(text);
        if (index < 0)
            continue;
        // The page's combos share the list and every load fills them again: a node keeps its
        // one entry, so the list holds each node once however often the combos are filled.
        auto known = std::find(m_comboNodes.begin(), m_comboNodes.end(), key);
        if (known == m_comboNodes.end())
            known = m_comboNodes.insert(m_comboNodes.end(), key);
        // Counted from one because 0 marks a plain text: the first node of m_comboNodes gets 1,
        // the third gets 3.
        combo->SetItemData(index, uint64_t(known - m_comboNodes.begin()) + 1);
        if (key == selectedKey) {
            combo->SetCurSel(index);
            selected = true;
        }
    }
    // A key found neither among the leading texts nor among the listed nodes is shown as "N/A", so
    // the combo does not display some other node as the current value.
    if (!selected) {
        const int32_t index = combo->AddString(kNA);
        if (index >= 0) {
            combo->SetItemData(index, 0);
            combo->SetCurSel(index);
        }
    }
}

bool CNodePropertyPage::GetComboNodeKey(CComboBox* combo, std::string* key) const
{
    return GetComboNodeKeyAt(combo, combo ? combo->GetCurSel() : -1, key);
}

bool CNodePropertyPage::GetComboNodeKeyAt(CComboBox* combo, int32_t index, std::string* key) const
{
    if (!combo || index < 0 || index >= combo->GetCount() || !key)
        return false;
    const uint64_t data = combo->GetItemData(index);
    // Data within the range leads back to the node's number. For other entries the text itself is
    // the key, as with "No Group".
    if (data >= 1 && data <= m_comboNodes.size())
        *key = m_comboNodes[data - 1];
    else
        *key = combo->GetItemText(index);
    return true;
}

void CNodePropertyPage::FillKeyCombo(const binding::Binding& b, CComboBox* combo, const std::string& key)
{
    if (!combo)
        return;
    switch (b.AsKeyCombo().list) {
    // Nothing is cleared or filled for this list, so the entries the combo already has stay.
    case binding::KeyList::Page: break;
    case binding::KeyList::Nodes:
        // FillNodeCombo only appends, so a repeated load would list everything twice. The group
        // combos below clear themselves.
        combo->ResetContent();
        FillNodeCombo(combo, b.AsKeyCombo().lowMask, b.AsKeyCombo().highMask, key, b.AsKeyCombo().withExtra);
        break;
    case binding::KeyList::GWServiceGroups: FillGWServiceGroupCombo(combo, key); break;
    case binding::KeyList::PermissionGroups: FillPermissionGroupCombo(combo, key, b.AsKeyCombo().withExtra); break;
    case binding::KeyList::AdHocGroups: FillAdHocGroupCombo(combo, key); break;
    }
}

// False means there is no key to write. An entry counts as "N/A" only with item data 0 as well, so
// a node whose name begins that way still gives its number, and "No Group" still gives its text.
bool CNodePropertyPage::GetComboKey(const binding::Binding&, CComboBox* combo, std::string* key)
{
    const int32_t index = combo ? combo->GetCurSel() : -1;
    // The "N/A" entry of a mixed value writes nothing.
    if (index < 0 || (combo->GetItemData(index) == 0 && combo->GetItemText(index).rfind(kNA, 0) == 0))
        return false;
    return GetComboNodeKey(combo, key);
}

// Removes the node entries that repeat a default group. Item data tells them apart: 0 for the
// leading entry, anything else for the node. The loop runs from the end, because deleting an entry
// shifts those after it.
void CNodePropertyPage::FillGWServiceGroupCombo(CComboBox* combo, const std::string& selectedKey)
{
    if (!combo)
        return;
    combo->ResetContent();
    const std::vector<std::string> defaults = {"Def Video GW Service HG", "No Group", "Def Audio GW Service HG"};
    FillNodeCombo(combo, 0, 0x2, selectedKey, false, defaults, {});
    // The default groups are nodes too: they are listed once, among the leading entries.
    for (const char* dup : {"Def Video GW Service HG", "Def Audio GW Service HG"})
        for (int32_t i = combo->GetCount() - 1; i >= 0; --i)
            if (combo->GetItemText(i) == dup && combo->GetItemData(i) != 0) {
                // The selection moves to an entry found by the same text before the deletion,
                // which would otherwise take the selected entry away.
                if (combo->GetCurSel() == i) {
                    const int32_t lead = combo->FindStringExact(-1, dup);
                    combo->SetCurSel(lead);
                }
                combo->DeleteString(i);
            }
}

void CNodePropertyPage::FillPermissionGroupCombo(CComboBox* combo, const std::string& selectedKey, bool withNoGroup)
{
    if (!combo)
        return;
    combo->ResetContent();
    // Without the leading "No Group", a selectedKey of that text matches no entry unless a node
    // has it as its number, and the combo falls back to "N/A".
    FillNodeCombo(combo, 0, 0x10, selectedKey, false, withNoGroup ? std::vector<std::string>{"No Group"}
                                                                  : std::vector<std::string>{});
}

void CNodePropertyPage::FillAdHocGroupCombo(CComboBox* combo, const std::string& selectedKey)
{
    if (!combo)
        return;
    combo->ResetContent();
    // "No Group" is added with item data 0, so choosing it gives this text itself as the key.
    FillNodeCombo(combo, 0, 0x4000, selectedKey, false, {"No Group"});
}

// The order matters: the base load renews m_keys, then the controls are filled, and only then is
// the modified state reset, so that filling does not leave the page marked as changed.
// NoteShownValues comes last and thus sees the filled controls.
void CNodeBasePropertyPage::LoadData()
{
    CNodePropertyPage::LoadData();
    std::vector<uint8_t*> records;
    GetSelectedNodeRecords(records);
    {
        LoadingScope loading(*this);
        FillControls(records);
    }
    m_nModifiedGroups = 0;
    SetModified(FALSE);
    NoteShownValues();
}

// Appends pointers to table rows; the caller does not own them. In the wizard they point into the
// sheet's update set, so the page works on the copies of the new item. Without such a table the
// selection's keys are looked up on the server.
void CNodeBasePropertyPage::GetSelectedNodeRecords(std::vector<uint8_t*>& out)
{
    if (CBaseData* created = m_pSheet && m_pSheet->GetNewItem() ? m_pSheet->GetUpdates().GetTable(N::kId) : nullptr) {
        for (uint32_t r = 0; r < created->GetRowCount(); ++r)
            out.push_back(created->GetRow(r));
        return;
    }
    if (CKernelData* server = GetKernelData(0))
        server->GetNodeRecords(GetSelectionKeys(), out);
}

void CNodeBasePropertyPage::OnKernelUpdate(const DocHint& hint)
{
    CNodePropertyPage::OnKernelUpdate(hint);
    // Checked again after the base call, which may just have marked the page invalid.
    if (m_bInvalid || !m_pSheet || hint.code != HINT_DB_APPLIED || !m_pSheet->IsSelectedServer(hint.server))
        return;
    const CDataSet& applied = hint.server->GetReceivedSet();
    const CBaseData* nodes = applied.GetTable(N::kId);
    // Added nodes count here too, while the base class reloads only for deletions and for updates
    // of watched tables. Unless the base has already reloaded, m_keys still has the old numbers,
    // so a renumbered node is found by its saved key.
    if (nodes && (applied.GetAction() == DB_UPDATE || applied.GetAction() == DB_ADDNEW) && HasSelectedNodeIn(nodes))
        LoadData();
}
