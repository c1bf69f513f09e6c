// The pages of nodes other than the endpoint models' configuration: the General page
// that nearly every node kind shows first, and the ALG proxy's QoS page.
#pragma once

#include "sheet/BaseQOSPage.h"
#include "sheet/EndpointPageBases.h"
#include "sheet/NodePropertyPage.h"
#include "ui/FilterEdit.h"
#include "ui/KQIPEdit.h"
#include "ui/StaticLink.h"

// The General page: number, description, alias and its type, network address and build
// of the selected nodes; five groups of controls show by the node types selected.
class CGeneralPage : public CNodeBasePropertyPage {
public:
    CGeneralPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_NUMBER = 0x01, T_DESCRIPTION = 0x02, T_ALIAS = 0x04, T_ADDRESS = 0x08, T_TYPE = 0x40 };
    enum Group { G_NUMBER, G_ALIAS, G_ADDRESS, G_BUILD, G_LOGIN, GROUPS };

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL ConfirmApply() override;
    void OnKernelUpdate(const DocHint& hint) override;

    bool IsGroupShown(Group g) const { return m_groups[g] != 0; }
    uint64_t GetTypeUnion() const { return m_union; }

protected:
    void FillControls(const std::vector<uint8_t*>& records) override;
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    bool Intersects(uint64_t set) const { return (m_union & set) != 0; }
    bool LiesWithin(uint64_t set) const { return m_union && (m_union & ~set) == 0; }
    bool Holds(uint64_t type) const { return (m_union & type) != 0; }
    std::string Text(int32_t id) const { return GetDlgItemText(id); }
    int32_t SelectedType();
    void CarryNameToAdditionalIds(const uint8_t* record, const std::string& newName);

    CFilterEdit m_number;
    CFilterEdit m_description;
    CKQIPEdit m_address;
    CStaticLink m_moreIds;
    CStaticLink m_login;
    CBrisaControlApplicability m_applicability;

    uint64_t m_union = 0;
    bool m_template = false;
    bool m_gwServiceNoAddress = false;
    size_t m_loaded = 0; // records loaded
    std::string m_loadedNumber, m_loadedDescription, m_loadedAlias, m_loadedAddress, m_build;
    int32_t m_loadedAliasType = 253;
    int32_t m_lastTypeSel = 6;
    uint8_t m_groups[GROUPS] = {1, 1, 1, 1, 1};
};

// The ALG proxy's QoS page: its GKRelay record, a stored type, no software gate.
class CQJQoSPage : public CBaseQOSPage {
public:
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    static constexpr uint32_t kHelpId = 204;

    CQJQoSPage();
    BOOL CheckVersion(const SelectionInfo* selection) override
    {
        (void)selection;
        return TRUE;
    }
    int16_t GetQosTableId() const override { return tables::GKRelay::kId; }
    AnyField GetPriorityField(Stream stream) const override;
    void MergePriorityType(int32_t* merged, const uint8_t* record) override;
    bool SavePriorityType(CBaseData& table, uint8_t* copy) override;
};
