// The least-cost routing pages of nodes: whether an endpoint's calls take the routing
// rules (and before or after its bandwidth rules), and the routing location of a gateway,
// from which locations are also created, deleted and edited.
#pragma once

#include "pages/lcr/DialingRulesGrid.h"
#include "sheet/NodePropertyPage.h"
#include "ui/Controls.h"
#include "ui/StaticLink.h"

#include <memory>

class CLCREndpointPage : public CNodeBasePropertyPage {
public:
    CLCREndpointPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_USE_LCR = 0x1, T_PRECEDENCE = 0x2 };

    BOOL OnInitDialog() override;

protected:
    void FillControls(const std::vector<uint8_t*>& records) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    CStaticLink m_bandwidthRules;
};

class CLCRGatewayPage : public CNodePropertyPage {
public:
    CLCRGatewayPage();
    ~CLCRGatewayPage() override;
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    static constexpr uint32_t T_LOCATION = 0x1;

    BOOL OnInitDialog() override;
    void LoadData() override;
    void OnKernelUpdate(const DocHint& hint) override;

    // The controls' handlers, as the user reaches them.
    void OnEditLocationProperties();
    void OnEditDialingRules();
    void OnShowDialingRules();
    void OnNewLocation();
    void OnDeleteLocation();

    // The location of the combo's chosen entry: its id, or -4 ("N/A") / -3 (none).
    int32_t GetChosenLocation();
    CDialingRulesGrid* GetRulesPopup() const { return m_rulesPopup.get(); }

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    void OnSelectLocation();
    void ShowLocationDetails();
    void UpdateLinks();
    // The combo's entries: one per location, its id as item data.
    void FillLocations();
    // Opens the chosen location's sheet on that page.
    void ShowChosenLocation(const char* pageClass);
    // After a location's sheet returned with OK.
    void AfterLocationSheet();
    bool IsWizard() const;

    CStaticLink m_editLocation, m_showRules, m_editRules;
    CBitmapButton m_newLocation, m_deleteLocation;
    std::unique_ptr<CDialingRulesGrid> m_rulesPopup;
    int32_t m_selected = -1;
    bool m_keepChoice = false;
    int32_t m_keptLocation = -3;
};
