// CItemPropertyPage: the base of every property page of the console. It lives in a
// CMultiPropertySheet, which owns the selection being edited and the three change sets
// (updates, inserts, deletes). The base binds the page to the selection's server, works
// out the logged-in administrator's level, enables every control through its
// applicability policy, keeps the mask of the control groups the user touched, and runs
// the page's part of the apply (write back into copies of the records in the change
// sets; the sheet then sends them).
//
// A page is mostly a table of bindings (sheet/Binding.h) handed to the constructor; the
// binding engine loads, merges, shows, validates and writes them. What a page says beyond
// its table goes into hooks:
//   GetBoundRecords  which records a table's bindings show (system record, nodes...)
//   OnLoad           after the bindings were shown, still loading (no touched bits)
//   OnValidate       after the bindings' checks passed (cross-field rules)
//   OnWriteRecord    its own fields of a record copy, beside the bindings'
//   OnPageNotify     its own control handlers (route through a message map)
//   UnitOf           a binding whose unit changes while the page shows (Kbps / Mbps)
//   FillKeyCombo, GetComboKey   a key combo's entries and the key chosen (node pages)
// and the classic overrides (IsApplicable, OnKernelUpdate, ConfirmApply...).
//
// A page that is only its table has no class of its own (pages/system/SystemNREP.cpp,
// sheet/TablePage.h):
//
//   const binding::Binding kBindings[] = {
//       binding::Int(Ids::IDC_CALLS, S::SysNumberOfNREPs).Spin(Ids::IDC_CALLS_SPIN).Range(0, 32767).Touched(0x02),
//   };
//   const PageClass kPage = MakeTablePage<CBaseSystemPage>("CSystemNREP", Ids::IDD, Ids::kHelpId, kBindings);
//   const PageRegistration registered(kPage);
//
// sheet/README.md walks a table page and a page with hooks.
#pragma once

#include "res/DialogTemplate.h"
#include "sheet/Binding.h"
#include "sheet/BindingEngine.h"
#include "sheet/BindingHost.h"
#include "sheet/ControlApplicability.h"
#include "sheet/MergeValues.h"
#include "sheet/PageClass.h"
#include "ui/PropertySheet.h"
#include "ui/ShownValues.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class CBaseData;
class CDataSet;
class CKernelData;
class CKQIPEdit;
class CWorkspaceValues;
class CMultiPropertySheet;
class SelectionInfo;
struct DocHint;

class CItemPropertyPage : public CPropertyPage, public CBindingHost {
public:
    // The help id is the page's own; a page whose topic depends on the selection sets it
    // again as it loads.
    CItemPropertyPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings = {});
    CItemPropertyPage(const DialogTemplate* tmpl, uint32_t helpId, std::span<const binding::Binding> bindings = {});
    ~CItemPropertyPage() override;

    // The page's runtime class (null for the sheet's own pages that no registry row names).
    virtual const PageClass* GetPageClass() const { return nullptr; }

    // ---- what the sheet sets and reads
    CMultiPropertySheet* m_pSheet = nullptr; // null for a page made only to be asked
    CKernelData* m_pKernelData = nullptr;    // a fixed server; null: the selected item's
    bool m_bInvalid = false;                 // no longer fits the selection: the sheet drops it
    bool m_bRemoving = false;                // the sheet is removing it: leave without checks
    uint8_t m_nAccessLevel = 0;              // 0 none or mixed servers, 1 monitor, 2 view, 3 change
    uint32_t m_nModifiedGroups = 0;          // the touched mask: bit n, group n changed

    // ---- binding and access
    // The server of a selected item (item 0: the page's server); null out of range.
    virtual CKernelData* GetKernelData(int item = 0) const;
    // Whether the page can show the selection; sets the access level. The base: level 3.
    virtual BOOL IsApplicable(const SelectionInfo* selection);
    // FALSE for an empty selection; otherwise the level of the first item's server (0 when
    // the items lie on several servers), TRUE above 1. Node and system pages' rule.
    BOOL CheckSelectionAccess(const SelectionInfo* selection);
    virtual BOOL IsEditable() const { return m_nAccessLevel > 2; }
    // Whether some selected item's server holds that connection.
    bool IsSelectedConnection(const void* connection) const;
    // The tab title: the template caption into title (when given); TRUE when the page
    // gave a title of its own instead.
    virtual BOOL GetPageTitle(std::string* title);

    // ---- enabling through the applicability policies
    virtual BOOL EnableControl(CWnd* control, BOOL enable);
    BOOL EnableControl(int32_t id, BOOL enable) override { return EnableControl(GetDlgItem(id), enable); }
    void EnableControlIfAny(CWnd* control, const std::vector<uint8_t*>& records)
    {
        EnableControl(control, !records.empty());
    }
    void EnableAllIfAny(const std::vector<uint8_t*>& records) { EnableAll(!records.empty()); }
    // Every control, in dialog order.
    virtual void EnableAll(BOOL enable);
    void EnableRangeIfAny(CWnd* first, CWnd* last, const std::vector<uint8_t*>& records)
    {
        EnableRangeOf(first, last, !records.empty());
    }
    void EnableRangeOf(CWnd* first, CWnd* last, BOOL enable);
    // Controls from firstId to the first control with lastId (to the end when none), in
    // dialog order; with state, nothing happens when *state already equals enable.
    void EnableRange(int32_t firstId, int32_t lastId, BOOL enable, int32_t* state = nullptr);
    // The controls (the second one optional) enabled exactly when the box is checked.
    void EnableByCheck(CWnd* control, CButton* box, CWnd* second = nullptr);
    void SetApplicability(int32_t id, CControlApplicability* applicability) override
    {
        m_mapApplicability[id] = applicability;
    }
    // Registers the object for every control that has none yet.
    void SetApplicabilityForAllControls(CControlApplicability* applicability);

    // ---- life in the sheet
    BOOL OnInitDialog() override;
    // Fills the controls from the cached tables: a user below level 3 gets every control
    // disabled, the bindings are shown, OnLoad runs, the enabling rules apply; then the
    // touched mask and the modified state are cleared.
    virtual void LoadData();
    virtual void OnSheetFilled() {}
    // A document hint reached the sheet. The base tells the applicability objects, and
    // after a change of the logged-in administrator's own record asks IsApplicable again
    // (invalid when no longer; read-only at level 2).
    virtual void OnKernelUpdate(const DocHint& hint);
    virtual void AfterKernelUpdate() {}
    // How the sheet tells a page: OnKernelUpdate, during which a reload keeps what the
    // user changed and has not applied (another administrator's change elsewhere must not
    // undo the typing).
    void HearKernelUpdate(const DocHint& hint);
    // Last chance to refuse an apply (asks the user); TRUE in the base.
    virtual BOOL ConfirmApply() { return TRUE; }
    // After a successful save: the sheet's pending warnings, the touched mask cleared.
    virtual void AfterApply();
    // Creates the nodes of a new-item wizard on the page's server.
    virtual BOOL CreateNodesOnServer(CDataSet* newItem);

    // ---- the apply, as the sheet runs it
    // The page's write-back: below level 3 nothing and TRUE; else OnOK, FALSE when the
    // page reported a failure (FailWrite).
    BOOL OnApply() override;
    // Writes the touched bindings into the update set (dropping copies left unchanged);
    // pages that write more override it and call the base.
    void OnOK() override;
    // Wizards: the change sets are copied, the page writes back and confirms; a failure
    // restores the sets and answers FALSE.
    BOOL ApplyPage();
    // The sheet's save (deletes, inserts, updates) with the page's server.
    BOOL SaveChanges();
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnWizardFinish() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    void DoDataExchange(CDataExchange* pDX) override;

    // ---- showing merged values
    void ShowInt(CWnd* control, int32_t value);
    void ShowText(CWnd* control, const std::string& text);
    void ShowCheck(CButton* box, int32_t value);
    // A box that switches a value on, with the value's control beside it.
    void ShowCheckedValue(CWnd* valueControl, CButton* box, int32_t value, BOOL showWhenOff);
    void ShowRadioChoice(int32_t firstId, int32_t lastId, int32_t value);
    void SelectComboItemByData(CComboBox* combo, int32_t value);
    void SelectListItemByData(CListBox* list, int32_t value);
    int64_t GetComboItemData(CComboBox* combo);
    // Index of the "N/A" entry (-1: none); the current selection into *selection when it
    // is another entry.
    int32_t GetComboSelection(CComboBox* combo, int32_t* selection);
    // The box state; an indeterminate box is cleared and read as 0.
    int32_t GetCheck(CButton* box);
    void ShowSliderPos(CSliderCtrl* slider, CWnd* label, int32_t value, int32_t ticksWhenUnset, int32_t ticks);
    void OnSliderMoved(CSliderCtrl* slider, CWnd* label, int32_t ticksWhenUnset, int32_t ticks);
    void PlaceSliderLabel(CSliderCtrl* slider, CWnd* label, int32_t value);

    // ---- writing back touched values (nothing when the group's bit is clear)
    // An indeterminate box writes nothing: the items keep their own values.
    void ReadCheck(int group, CButton* box, uint8_t* field, uint8_t* changed);
    void ReadText(int group, CWnd* control, char* field, int fieldSize, uint8_t* changed);
    void ReadIPAddress(int group, CKQIPEdit* edit, char* field, int fieldSize, uint8_t* changed);

    // ---- the change sets
    // The set's table with that id, added without rows from the server's cache when absent.
    CBaseData* GetChangeTable(CDataSet* set, int16_t tableId);
    // The copy of a cached record in a change table, appended when absent (*created = 1).
    uint8_t* GetChangeRecord(CBaseData* table, const uint8_t* record, uint8_t* created = nullptr);
    // Takes a copy made by this pass out again (it received no change).
    void DropChangeRecord(CBaseData* table, const uint8_t* copy);
    // The server's cached table of that id (the layout records are read in).
    CBaseData* GetCachedTable(int16_t tableId) const override;

    // ---- layout
    void RememberControlPositions();
    // Shows or hides the controls from firstId up to (not including) stopId; the layout
    // closes or opens the gap. Nothing when *state already equals show.
    void ShowControlGroup(int32_t firstId, int32_t stopId, BOOL show, uint8_t* state, int32_t endId = 0);

    // ---- page settings kept with the workspace (nothing without one); the application
    // hands its workspace's values down
    static void SetWorkspaceValues(CWorkspaceValues* values);
    static bool HasWorkspace(CWorkspaceValues** values = nullptr);
    void WriteSettingInt(const std::string& key, int32_t value);
    void WriteSettingString(const std::string& key, const std::string& value);
    void ReadSettingInt(const std::string& key, int32_t* value, int32_t defaultValue);
    void ReadSettingString(const std::string& key, std::string* value, const char* defaultValue);

    // When check is set and warning 2 is not already raised: raises it when a selected
    // set-top or Zephra unit is online, else clears it.
    void UpdateRebootWarning(BOOL check);

    // ---- binding engine hooks and helpers
    // The records the bindings of a table show, one per selected item; none by default.
    void GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out) override { (void)tableId, (void)out; }
    // The unit a binding is shown in now (the binding's own unless the page switches it).
    binding::UnitScale UnitOf(const binding::Binding& binding) const override
    {
        return binding::UnitScale::Of(binding);
    }
    bool IsLoading() const override { return m_loading > 0; }
    uint32_t TouchedGroups() const override { return m_nModifiedGroups; }
    // Marks groups touched and the page modified (a control handler's two steps).
    void Touch(uint32_t groups) override;
    // A key combo's entries (binding::KeyCombo), the entry of key selected, else an added
    // "N/A" entry; the node page fills the lists its bindings name, a page its own.
    void FillKeyCombo(const binding::Binding& binding, CComboBox* combo, const std::string& key) override
    {
        (void)binding, (void)combo, (void)key;
    }
    // The key a key combo's selected entry writes; false for none (nothing or "N/A" chosen).
    bool GetComboKey(const binding::Binding& binding, CComboBox* combo, std::string* key) override;
    // Deletes the first entry starting with "N/A" unless it is the selected one.
    void RemoveNAComboItem(CComboBox* combo);
    // A page's OnOK that cannot write (its own check failed) reports it here.
    void FailWrite() { m_writeFailed = true; }
    CBindingEngine& Bindings() { return m_engine; }

protected:
    virtual void OnLoad() {}
    virtual void OnValidate(CDataExchange* pDX) { (void)pDX; }
    virtual bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
    {
        (void)tableId, (void)changeTable, (void)copy;
        return false;
    }
    // The page's own control notifications; TRUE when handled.
    virtual BOOL OnPageNotify(int32_t id, int32_t code)
    {
        (void)id, (void)code;
        return FALSE;
    }
    // Holds the touched bits back while the page fills its controls.
    struct LoadingScope {
        explicit LoadingScope(CItemPropertyPage& page) : m_page(page) { ++m_page.m_loading; }
        ~LoadingScope() { --m_page.m_loading; }
        CItemPropertyPage& m_page;
    };
    // Writes the bindings of every record they show into the update set.
    void WriteBoundRecords();
    // A load is complete: what the controls show now is the page's, not the user's (a
    // load that fills more after the base's LoadData says so again at its end).
    void NoteShownValues();

    std::map<int32_t, CControlApplicability*> m_mapApplicability;
    std::map<int32_t, int32_t> m_mapControlTop;

private:
    CBindingEngine m_engine;
    CShownValues m_shown; // as the last load showed them
    unsigned m_loads = 0;
    int m_loading = 0;
    bool m_writeFailed = false;
};
