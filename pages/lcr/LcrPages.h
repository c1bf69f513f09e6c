// The pages of a routing location (a record of RoutingLocations, not a node: the sheet's
// selection keys are location ids in decimal) and the dialog that offers a new location
// its default dialing rules.
#pragma once

#include "pages/lcr/DialingRulesGrid.h"
#include "sheet/ItemPropertyPage.h"
#include "ui/Controls.h"
#include "ui/FilterEdit.h"

#include <string>
#include <vector>

// What both pages of a location share: its records by the selection's keys.
class CLCRLocationBasePage : public CItemPropertyPage {
public:
    CLCRLocationBasePage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings = {});

    // The RoutingLocations records of the selected keys, in selection order. With
    // preferUpdateSet, the copies of the sheet's update set when it holds any; otherwise
    // (and when it holds none) the server's cached ones, or the new location's record
    // while the sheet creates it. Keys without a record are skipped.
    void GetSelectedLocations(std::vector<uint8_t*>& records, bool preferUpdateSet);
    // The country and area code of the one selected location (as the update set has them
    // now); both left as they are unless exactly one location is selected.
    void GetLocationDialCodes(std::string* country, std::string* area);

    BOOL IsApplicable(const SelectionInfo* selection) override;
    BOOL CreateNodesOnServer(CDataSet* newItem) override;
    void GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out) override;
};

class CLCRLocationGeneralPage : public CLCRLocationBasePage {
public:
    CLCRLocationGeneralPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_NAME = 0x1, T_DESCRIPTION = 0x2, T_COUNTRY = 0x4, T_AREA = 0x8 };

    BOOL OnInitDialog() override;
    void LoadData() override;
    void FillKeyCombo(const binding::Binding& binding, CComboBox* combo, const std::string& key) override;
    bool GetComboKey(const binding::Binding& binding, CComboBox* combo, std::string* key) override;

protected:
    void OnValidate(CDataExchange* pDX) override;

private:
    CFilterEdit m_areaCode;
};

class CLCRLocationDialingRulesPage : public CLCRLocationBasePage {
public:
    CLCRLocationDialingRulesPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    static constexpr uint32_t T_RULES = 0x1;
    static constexpr uint32_t kNewRuleMenu = 1051;
    enum Command : uint32_t {
        ID_NEW_LOCAL_RULE = 33501,
        ID_NEW_LONG_DISTANCE_RULE = 33502,
        ID_NEW_INTERNATIONAL_RULE = 33503,
        ID_NEW_BLANK_RULE = 33504,
    };

    BOOL OnInitDialog() override;
    void LoadData() override;
    void OnOK() override;
    CDialingRulesGrid& Grid() { return m_grid; }

    // The rule commands of the pop-up menu.
    void OnNewRule(uint32_t command);
    void OnDeleteRule();

protected:
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    // The rules the default rules dialog chose, added to the grid.
    void OfferDefaultRules();

    CDialingRulesGrid m_grid;
    CBitmapButton m_newRule, m_deleteRule;
    bool m_defaultsOffered = false;
};

// The three rules a new location may start with: local, long distance, international.
class CLCRDefaultDialingRulesDlg : public CDialog {
public:
    CLCRDefaultDialingRulesDlg();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    int32_t m_bLocal = TRUE;
    int32_t m_bLongDistance = TRUE;
    int32_t m_bInternational = FALSE;
    double m_internationalCost = 2.0;
    double m_localCost = 0.0;
    double m_longDistanceCost = 1.0;
    std::string m_longDistanceProvider;
    std::string m_internationalProvider;

private:
    CFilterEdit m_localCostEdit, m_longDistanceCostEdit, m_internationalCostEdit;
    CFilterEdit m_internationalProviderEdit, m_longDistanceProviderEdit;
};
