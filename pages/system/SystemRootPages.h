// More pages of a server's root item: the security mode, the zone search policy, the
// dial plan with the numbers of the system's service functions, the number
// manipulation rules and groups, and the MCU services ad-hoc conferences may use.
#pragma once

#include "pages/system/SystemPages.h"
#include "sheet/NodePropertyPage.h"
#include "ui/CheckListCtrl.h"
#include "ui/FilterEdit.h"
#include "ui/Grid.h"

#include <map>
#include <string>
#include <vector>

class CDataSet;

// How devices are admitted: open mode with the types added automatically (bits of
// "SysMode"), or close mode (0).
class CSystemSecurityPage : public CBaseSystemPage {
public:
    // The types the open mode admits when it is chosen over the close mode.
    static constexpr int32_t kDefaultOpenMode = 0x07;

    CSystemSecurityPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    using CBaseSystemPage::EnableControl;
    BOOL EnableControl(CWnd* control, BOOL enable) override;

protected:
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;
    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    // Checks the type boxes of the mode; the bindings enable them in open mode only.
    void ShowModeChecks();
    int32_t m_mode = 0; // the mode shown
};

// Whether and how the gatekeeper searches other zones: a chain of up to three methods
// kept over four fields of the System record, and the location request time-out.
class CSystemZonePage : public CBaseSystemPage {
public:
    CSystemZonePage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    using CBaseSystemPage::EnableControl;
    BOOL EnableControl(CWnd* control, BOOL enable) override;

    // 1, 2 or 3: the first, second or third method combo.
    CComboBox* GetSearchCombo(int which);
    // The method selected in that combo, 0 when none.
    int32_t GetSearchComboValue(int which);
    void SelectSearchMethod(int which, int32_t method);
    // Lists the methods but a and b ("Don't try anymore" only when both are set), keeping
    // the method chosen when it is still listed.
    void FillSearchCombo(CComboBox* combo, int32_t a, int32_t b);

protected:
    void OnLoad() override;
    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    // The second and third combos follow the first one's choice.
    void RefillAfterFirst();
    void RefillThird();
    void EnableSearch(bool searching);
    bool IsSearching();
};

// One service function of the system: a node found by its "Description" or a group by
// its "Name", and the number it showed.
struct SystemNumberItemData {
    std::string name;
    int32_t table = 0; // NodeBase or Groups
    std::string number;
};

// The two-column grid of service numbers; row r shows element r - 1.
class CSystemNumbersGrid : public CGXGridWnd {
public:
    void Initialize();
    void AddNumberRow(size_t element, const std::string& number);
    void SetNumberCell(int32_t row, const std::string& number);

    std::vector<SystemNumberItemData> m_items;
};

// A system page with a grid of service numbers; the functions are looked up by name in
// the server's cache on every load, so each row stays paired with its own record.
class CSystemNumbersBasePage : public CBaseSystemPage {
public:
    CSystemNumbersBasePage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings,
                           int32_t gridId);
    BOOL OnInitDialog() override;
    void OnKernelUpdate(const DocHint& hint) override;
    void OnOK() override;
    CSystemNumbersGrid& Grid() { return m_grid; }

protected:
    // Registers a function by name, in the order its row shows.
    void AddServiceNumber(const std::string& name);
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    // The cells the user changed, by function name, with their texts.
    std::map<std::string, std::string> TypedNumbers() const;
    // A group's change reloads the grid; a node's updates the row of its function.
    void FollowNumbers(const DocHint& hint);

    std::vector<std::string> m_names;
    int32_t m_gridId;
    CSystemNumbersGrid m_grid;
};

class CSystemDialPlanPage : public CSystemNumbersBasePage {
public:
    CSystemDialPlanPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    BOOL OnInitDialog() override;

protected:
    void OnValidate(CDataExchange* pDX) override;

private:
    CFilterEdit m_firstNumber;
};

// One rule as the grid holds it.
struct NumberManipulationItemData {
    int32_t ruleTable = -1;
    int32_t ruleIndex = 0;
    std::string input;
    std::string regex;
    std::string replace;
    std::string output;
};

class CNumberManipulation;

// The rules of the rule table shown; row r shows rule r - 1.
class CNumberManipulationGrid : public CGXGridWnd {
public:
    void Initialize(CNumberManipulation* page);
    void AppendRuleRow(size_t rule);
    // Shows the rules of that rule table, in array order.
    void ShowRules(int32_t ruleTable);
    void OnDeleteRule();
    void OnInsertRule();
    void ShowRuleMenu();

    void OnEndEditing(int32_t row, int32_t col) override;
    void OnRButtonClickedRowCol(int32_t row, int32_t col) override;

    std::vector<NumberManipulationItemData> m_rules;

private:
    void Renumber();
    CNumberManipulation* m_page = nullptr;
};

// The rule table -1 and its rules: the page sends them itself (a test first, then the
// save) instead of handing them to the sheet.
class CNumberManipulation : public CBaseSystemPage {
public:
    static constexpr int16_t RULE_TABLE_EDITED = -1;
    static constexpr int16_t RULE_TABLE_TEST = 0;
    static constexpr const char* kTestTableName = "Just For Testings";

    CNumberManipulation();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    BOOL OnInitDialog() override;
    void OnKernelUpdate(const DocHint& hint) override;
    void OnOK() override;
    // Sends the rule table and its rules (test: table 0 with the test number); FALSE,
    // after a report, when the kernel refused one of the messages.
    BOOL SaveRules(bool test);
    CNumberManipulationGrid& Grid() { return m_grid; }

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    // Rule table key as the kernel holds it now, with its rules (to put back).
    bool PutRuleTableBack(int16_t key, CDataSet& saved);
    void OnRuleTableSelChange();
    CNumberManipulationGrid m_grid;
    int32_t m_selected = 0;    // the combo entry chosen
    bool m_testResult = false; // a reload showing the kernel's answer to a test
};

// The number manipulation groups and the rule tables, shown only.
class CNumberManipulationGroups : public CBaseSystemPage {
public:
    static constexpr const char* kViewSetting = "Number Manipulation Groups Page\\CurrentView";
    static constexpr const char* kArrangeSetting = "Number Manipulation Groups Page\\CurrentArrange";

    CNumberManipulationGroups();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    BOOL OnInitDialog() override;

protected:
    void OnLoad() override;

private:
    struct NMGItemData : CLBItemData {
        std::string name;
        std::string number;
    };
    void FillRuleTableList();
    CCheckListCtrl m_list;
    int32_t m_viewMode = 3;
    int32_t m_arrange = 0;
};

// The MCU services the gatekeeper may turn a call into an ad-hoc conference on: one row
// per service with its check ("IsAdHoc" of its MCUService record). It belongs to the
// server's root item, yet is a node page: it loads only while the server is connected
// and follows the server's node changes.
class CMCUAdHocsPage : public CNodePropertyPage {
public:
    CMCUAdHocsPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL OnInitDialog() override;
    void LoadData() override;
    void OnKernelUpdate(const DocHint& hint) override;
    // Only the rows the user changed are written, and only where they differ.
    void OnOK() override;
    CCheckListCtrl& GetList() { return m_list; }

protected:
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    struct MCUAdHocsItemData : CLBItemData {
        std::string number;
        std::string parentAddress; // empty: the service has no parent node
    };
    static int CompareStates(uint64_t data1, uint64_t data2, uint64_t unused);

    CCheckListCtrl m_list;
};
