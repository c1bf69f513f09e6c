// CNodePropertyPage: the base of the pages that show nodes (NodeBase records and the
// tables keyed by a node's Number or by its unit's hardware id). It keeps the keys of
// the nodes it shows and follows the kernel's changes to them: a deleted node leaves
// the sheet's selection, a renumbered node keeps its place under its new Number, and an
// update of a watched table that concerns a shown node reloads the page. It also offers
// the lookups and node combos node pages share.
//
// CNodeBasePropertyPage: a node page whose content is mainly the NodeBase record; it
// fetches the selected records and hands them to FillControls.
#pragma once

#include "sheet/ItemPropertyPage.h"

#include <string>
#include <vector>

class CBaseData;
class CComboBox;

// Whether a table's rows are keyed by a node's Number, or by its unit's hardware id.
bool IsNodeKeyedTable(int16_t tableId);
bool IsHardwareKeyedTable(int16_t tableId);
// The index of the first element from start on equal (case-sensitive) to text; -1 when
// none.
int32_t FindStringInArray(const std::vector<std::string>& array, const std::string& text, int32_t start = 0);
// The first key of a table's saved-key record as a text (a node table's Number); empty
// when the table's first key is no text.
std::string SavedKeyText(const CBaseData& table, uint32_t row);

class CNodePropertyPage : public CItemPropertyPage {
public:
    // The page watches the node tables its bindings write.
    CNodePropertyPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings = {});
    CNodePropertyPage(const DialogTemplate* tmpl, uint32_t helpId, std::span<const binding::Binding> bindings = {});

    // Loads only when the page's server holds its cached tables; otherwise the page
    // stays empty.
    BOOL OnInitDialog() override;
    // The base's load, then the selection's keys become the page's keys.
    void LoadData() override;
    // All items on one server and the administrator above level 1.
    BOOL IsApplicable(const SelectionInfo* selection) override;
    void OnKernelUpdate(const DocHint& hint) override;
    void AfterKernelUpdate() override;
    // The second key under which a selected item's records may be stored; empty: none.
    virtual std::string GetAlternateKey(const std::string& key) const
    {
        (void)key;
        return {};
    }
    // Node-keyed tables: the selected nodes' records; hardware tables: their units'.
    void GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out) override;

    // ---- keys and lookups
    const std::vector<std::string>& GetKeys() const { return m_keys; }
    // The keys of the sheet's selection (empty without a sheet).
    std::vector<std::string> GetSelectionKeys() const;
    void GetRecordsByKeys(const std::vector<std::string>& keys, int16_t tableId, std::vector<uint8_t*>& out);
    void GetDeviceRecords(std::vector<uint8_t*>& out, int16_t tableId);
    void GetDeviceRecordsByKeys(const std::vector<std::string>& keys, std::vector<uint8_t*>& out, int16_t tableId);
    bool HasSelectedNodeIn(const CBaseData* table) const;
    bool HasSelectedRecordIn(const CBaseData* table) const;
    void GetSelectedMACAddresses(std::vector<std::string>& out) const;
    uint8_t* FindHardwareRecord(int16_t tableId, const char* key);
    bool HasHardware(const char* key);
    bool IsNoHardware(const std::string& macAddress) const;
    // Removes each node of a table of deleted nodes from the sheet's selection and the
    // keys; TRUE when the selection is then empty.
    bool RemoveDeletedNodes(const CBaseData* table);
    // The table's updates concern the page (added once).
    void WatchTable(int16_t tableId);
    const std::vector<int16_t>& GetWatchedTables() const { return m_watchedTables; }

    // ---- node combos
    // The leading entries (no record), then the NodeBase records whose type matches the
    // masks, templates and the excluded Numbers left out; desktop users by their names.
    // The entry of selectedKey is selected, else an added "N/A" entry.
    void FillNodeCombo(CComboBox* combo, uint32_t lowMask, uint32_t highMask, const std::string& selectedKey,
                       bool withNumber, const std::vector<std::string>& leading = {},
                       const std::vector<std::string>& excluded = {});
    // The Number of the selected entry's node, or the entry's text for one without a
    // node; false when nothing is selected.
    bool GetComboNodeKey(CComboBox* combo, std::string* key) const;
    // The same of the entry at index; false when there is none.
    bool GetComboNodeKeyAt(CComboBox* combo, int32_t index, std::string* key) const;
    void FillGWServiceGroupCombo(CComboBox* combo, const std::string& selectedKey);
    void FillPermissionGroupCombo(CComboBox* combo, const std::string& selectedKey, bool withNoGroup);
    void FillAdHocGroupCombo(CComboBox* combo, const std::string& selectedKey);
    // Key combos list the nodes or groups their binding names and write their Numbers.
    void FillKeyCombo(const binding::Binding& binding, CComboBox* combo, const std::string& key) override;
    bool GetComboKey(const binding::Binding& binding, CComboBox* combo, std::string* key) override;

protected:
    std::vector<std::string> m_keys;
    bool m_keyChanged = false;
    std::vector<int16_t> m_watchedTables;

private:
    void WatchBoundTables();
    // The nodes the combos list: item data n is m_comboNodes[n - 1] (0: no node).
    std::vector<std::string> m_comboNodes;
};

class CNodeBasePropertyPage : public CNodePropertyPage {
public:
    using CNodePropertyPage::CNodePropertyPage;
    // The node load, then FillControls with the selected NodeBase records; the touched
    // mask and the modified state are cleared.
    void LoadData() override;
    // Also reloads when an applied message adds or updates a shown NodeBase row.
    void OnKernelUpdate(const DocHint& hint) override;
    // The selected NodeBase records: a new-item wizard's own copy, else the cached ones.
    void GetSelectedNodeRecords(std::vector<uint8_t*>& out);

protected:
    virtual void FillControls(const std::vector<uint8_t*>& records) = 0;
};
