// The pages that choose which services an endpoint uses and show its H.323 side: gateway
// and MCU service selection, a gateway's dialing, product information, an MCU service's
// session, the status, the H.323 parameters of a device (copied to its services), and the
// hunting group a Rurare gateway reaches its calls through.
#pragma once

#include "sheet/NodePropertyPage.h"
#include "ui/StaticLink.h"

#include <cstdint>
#include <string>
#include <vector>

// "Gateway Services": the gateway service group of the selected endpoints and how a service
// of a requested bandwidth is searched, with the limits the rule uses.
class CGWServicesPage : public CNodeBasePropertyPage {
public:
    CGWServicesPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_GROUP = 0x01, T_RULE = 0x02, T_LESS = 0x10, T_MORE = 0x20 };

    void OnKernelUpdate(const DocHint& hint) override;
    // Every selected node has its search rules: only then may they be edited.
    bool AllHaveRules() const { return m_allHaveRules; }

protected:
    void FillControls(const std::vector<uint8_t*>& records) override;
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;
    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    void ApplyRules();

    bool m_allHaveRules = false;
    bool m_moreForbidden = false, m_lessForbidden = false; // some node's rule does not use it
};

// "MCU Services": the endpoint's MCU and ad-hoc permission groups and the MCU service
// dedicated to it.
class CMCUServicesPage : public CNodeBasePropertyPage {
public:
    CMCUServicesPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_DEDICATED = 0x01, T_PERMISSION = 0x02, T_ADHOC = 0x04 };
    static constexpr const char* kNoService = "No Service";

    void OnOK() override;
    BOOL ConfirmApply() override;
    void OnKernelUpdate(const DocHint& hint) override;

    // The service chosen in the list ("" for none); false when nothing is chosen.
    bool ChosenService(std::string* service);
    // The endpoint that holds the service, other than the selected one; empty when none.
    std::string OtherOwner(const std::string& service) const;

protected:
    void FillControls(const std::vector<uint8_t*>& records) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    void FillServices();
    bool IsInAdHocGroup(const std::string& service) const;
    std::string DedicatedTo(const std::string& owner) const;

    std::vector<std::string> m_services; // item data n: m_services[n - 1]
    int32_t m_lastService = -1;
    bool m_template = false;
};

// "Dialing": a gateway's ISDN delimiters and its two routing flags.
class CH323GatewayPage : public CNodePropertyPage {
public:
    CH323GatewayPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

protected:
    void OnLoad() override;
};

// "Resources": the Rurare MCU hunting group the selected Rurare gateways reach their
// calls through (their AccordGW records); a group can be made or the chosen one deleted
// without leaving the page, and the chosen one's members are a link away.
class CAccordGWResources : public CNodePropertyPage {
public:
    enum Touched : uint32_t { T_GROUP = 0x01 };

    CAccordGWResources();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL OnInitDialog() override;
    void LoadData() override;
    void OnKernelUpdate(const DocHint& hint) override;
    // The chosen entry's group Number, or the text of an entry without a group ("N/A");
    // empty when nothing is chosen.
    std::string GetChosenKey();
    static bool IsGroupKey(const std::string& key);

protected:
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    bool IsWizard() const;
    void UpdateButtons();
    // The user's choice moved to the entry now selected.
    void OnChoiceMoved();
    void OnNewGroup();
    // Whether a Rurare MCU hunting group of the cache has no entry in the list.
    bool LacksAGroup(CComboBox& combo);
    void OnDeleteGroup();
    void OnShowMembers();

    CStaticLink m_link;
    int32_t m_selected = -1; // the entry chosen as last seen
};

// "Product Info": the vendor, product and version an H.323 node reported, its H.225
// version and its location. Only a permanent non-registered device's identification can
// be typed.
class CH323Page : public CNodePropertyPage {
public:
    CH323Page();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Group { G_IDENTIFICATION, G_H225, GROUPS };

    BOOL OnInitDialog() override;
    BOOL IsApplicable(const SelectionInfo* selection) override;
    void LoadData() override;
    // False for templates of a type whose templates hold no device of their own, which
    // neither this page nor the H.323 parameters page has anything to show for.
    static bool HoldsDevices(const SelectionInfo& selection);
    bool IsGroupShown(Group g) const { return m_groups[g] != 0; }
    uint64_t GetTypeUnion() const { return m_union; }

private:
    uint64_t m_union = 0;
    bool m_template = false;
    bool m_anyH323 = false;
    uint8_t m_groups[GROUPS] = {1, 1};
};

// "Session": how an MCU service takes part in ad-hoc conferences, and its conferences'
// switching mode and bandwidth.
class CMCUServicePage : public CNodePropertyPage {
public:
    CMCUServicePage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_ADHOC = 0x01, T_ADHOC_ONLY = 0x02, T_LAYOUT = 0x04, T_BANDWIDTH = 0x08 };

    BOOL OnInitDialog() override;
    void LoadData() override;
    BOOL ConfirmApply() override;
    bool IsSettingsShown() const { return m_settingsShown != 0; }
    bool CanBeAdHoc() const { return m_adHocAllowed; }

protected:
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;
    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    void ApplyRules();

    CStaticLink m_link;
    uint64_t m_union = 0;
    bool m_adHocAllowed = false;
    uint8_t m_settingsShown = 1;
};

// "Status": when the selected nodes last logged on and off. Shows only.
class CStatusPage : public CNodeBasePropertyPage {
public:
    CStatusPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL IsApplicable(const SelectionInfo* selection) override;
    // A logon or logoff time as the page shows it: "Never" for none, else local time.
    static std::string TimeText(int64_t seconds);

protected:
    void FillControls(const std::vector<uint8_t*>& records) override;
};

// "H.323 Parameters": the H.323 features a device supports, its dual-video method and the
// group its new services join. A gateway's, MCU's or bridge's flags go to its services too.
class CH323Advanced : public CNodePropertyPage {
public:
    CH323Advanced();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t {
        T_OVX_TRANSFER = 0x01,
        T_H450 = 0x02,
        T_FORWARD = 0x04,
        T_TCS0 = 0x08,
        T_RRQ = 0x10,
        T_DUAL_VIDEO = 0x20,
        T_IRQ = 0x40,
        T_GROUP = 0x80,
    };

    BOOL OnInitDialog() override;
    BOOL IsApplicable(const SelectionInfo* selection) override;
    void LoadData() override;
    void OnOK() override;
    void FillKeyCombo(const binding::Binding& binding, CComboBox* combo, const std::string& key) override;
    bool IsGroupShown() const { return m_groupShown != 0; }
    bool IsDualVideoShown() const { return m_dualVideoShown != 0; }
    // Copies the selected device's flags to its services' H.323 records (update set).
    void PropagateToServices(const uint8_t* device);

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    uint64_t m_union = 0;
    bool m_allHaveDevice = false;
    bool m_anyH323 = false;
    uint8_t m_groupShown = 1, m_dualVideoShown = 1;
};
