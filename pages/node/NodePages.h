// The pages of nodes other than the endpoint models' configuration: the General page
// that nearly every node kind shows first, the ALG proxy's QoS page, and the pages of the
// lists a node owns (its additional IDs, its LDAP listing, its pickup permissions).
#pragma once

#include "pages/endpoint/base/BaseQOSPage.h"
#include "pages/endpoint/base/EndpointPageBases.h"
#include "pages/node/NodeCheckList.h"
#include "pages/node/SecondaryAliasesBasePage.h"
#include "sheet/NodePropertyPage.h"
#include "ui/CheckListCtrl.h"
#include "ui/FilterEdit.h"
#include "ui/KQIPEdit.h"
#include "ui/StaticLink.h"

#include <map>
#include <string>
#include <vector>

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
    // The node's H323 record: a new node's as the wizard holds it, else the server's.
    const uint8_t* AliasRecord(const std::string& number);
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

// The Additional IDs page: a node's further E.164 numbers, H.323 IDs, URLs and e-mail
// addresses. A new short dial, permanent non-registered device or hunting group starts
// with its name as an H.323 ID.
class CAdditionalIDsPage : public CSecondaryAliasesBasePage {
public:
    CAdditionalIDsPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    static const AliasTypeDesc kAliasTypes[4];

    BOOL OnInitDialog() override;
    // Not for the nodes under a Rurare MCU.
    BOOL IsApplicable(const SelectionInfo* selection) override;
    BOOL OnSetActive() override;
};

// The LDAP page: which directory server the selected nodes read their online directory
// from, and in which servers they are listed (table 63 LDAPEntries, one row per node and
// server).
class CNodeLDAPPage : public CNodeBasePropertyPage {
public:
    CNodeLDAPPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_DIRECTORY = 0x01, T_LISTING = 0x02 };

    BOOL OnInitDialog() override;
    BOOL IsApplicable(const SelectionInfo* selection) override;
    void OnKernelUpdate(const DocHint& hint) override;
    void OnOK() override;

    // The server of the node's first entry it reads from; -3 when none.
    int32_t GetDirectoryServer(const std::string& node) const;
    // 904 every selected node listed, 905 none, 906 some.
    int32_t GetListState(int32_t serverId) const;
    // Writes one entry: the cached row's copy in the update set, or a new row inserted.
    void SetEntry(int32_t serverId, const std::string& node, bool read, bool write);
    bool IsDirectoryShown() const { return m_directoryShown != 0; }

protected:
    void FillControls(const std::vector<uint8_t*>& records) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    struct CLDAPWSIstemData : CLBItemData {
        int32_t serverId = 0;
        std::string entry;
    };
    void OnDirectoryChosen();
    int32_t FindServerItem(int32_t serverId) const;
    int32_t ChosenServer();

    CCheckListCtrl m_list;
    CStaticLink m_link;
    int32_t m_lastDirectory = -1;
    uint8_t m_directoryShown = 1;
};

// The Pickup Permissions page: the endpoints that may pick up the calls of the selected
// ones (table 83 PickupGroups, one row per owner and member). The list follows nodes
// added, renamed and deleted while it is open; its order is a workspace setting.
class CPickupPermisionsPage : public CNodeCheckListPage {
public:
    CPickupPermisionsPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    static constexpr const char* kViewSetting = "Pickup Permission Page\\CurrentView";
    static constexpr const char* kArrangeSetting = "Pickup Permission Page\\CurrentArrange";
    enum Arrange : int32_t { BY_STATE = ARRANGE_BY_STATE, BY_NAME = ARRANGE_BY_NAME, BY_NUMBER = ARRANGE_BY_NUMBER };

    void LoadData() override;
    void OnKernelUpdate(const DocHint& hint) override;
    void OnOK() override;

    const Holdings& GetMemberMap() const { return GetHoldings(); }

protected:
    bool IsListed(const CBaseData* nodes, const uint8_t* row) const override;
    // A user's name where the kind has users with names, else the node's description.
    std::string ItemName(const CBaseData* nodes, const uint8_t* row) const override;
    int16_t HoldingsTable() const override;
    std::string OwnerOf(const CBaseData* table, const uint8_t* row) const override;
    std::string StoredOf(const CBaseData* table, const uint8_t* row) const override;
    void SetHolding(const CBaseData* table, uint8_t* row, const std::string& owner,
                    const std::string& stored) const override;
};
