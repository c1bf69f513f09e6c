// An ALG proxy's multicast distribution: the other proxies to which the selected proxies
// forward their multicast streams, kept by the kernel as one row per distributing proxy
// and destination (table 5 ALGMulticastDistribution), the destination named by the
// address of its WAN side (its GKRelay record). A proxy only some of the selected ones
// distribute to shows partly checked. The list follows proxies added, renamed and
// deleted while it is open; its order is a workspace setting.
#pragma once

#include "pages/node/NodeCheckList.h"
#include "sheet/NodePropertyPage.h"

#include <string>
#include <vector>

class CALGMulticastPage : public CNodeCheckListPage {
public:
    CALGMulticastPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    static constexpr const char* kViewSetting = "ALG Multicast Distribution Page\\CurrentView";
    static constexpr const char* kArrangeSetting = "ALG Multicast Distribution Page\\CurrentArrange";
    // Proxies of older versions distribute nothing.
    static constexpr int64_t kFirstVersion = 4250000;

    // The node page's rule, and no selected proxy of an older version.
    BOOL IsApplicable(const SelectionInfo* selection) override;
    BOOL GetPageTitle(std::string* title) override;
    BOOL OnInitDialog() override;
    void LoadData() override;
    void OnKernelUpdate(const DocHint& hint) override;
    void OnOK() override;
    // Names the destinations the apply had to leave out.
    BOOL ConfirmApply() override;
    // Checks that could not be saved go back to what is stored.
    void AfterApply() override;

    // Each selected proxy's destinations by Number.
    const Holdings& GetDistribution() const { return GetHoldings(); }

protected:
    bool IsListed(const CBaseData* nodes, const uint8_t* row) const override;
    std::string ItemName(const CBaseData* nodes, const uint8_t* row) const override;
    int16_t HoldingsTable() const override;
    std::string OwnerOf(const CBaseData* table, const uint8_t* row) const override;
    std::string StoredOf(const CBaseData* table, const uint8_t* row) const override;
    void SetHolding(const CBaseData* table, uint8_t* row, const std::string& owner,
                    const std::string& stored) const override;
    // A row names its destination by the address of the proxy's WAN side.
    std::string NodeOfStored(const std::string& stored) const override;
    // A destination without a WAN address is named to the user at the apply.
    bool StoredOfNode(const std::string& node, std::string* stored) override;

private:
    bool LoadDistribution();
    // The Number of the first proxy whose WAN side has that address; empty when none.
    std::string ProxyAt(const std::string& address) const;
    // A proxy's WAN address; false when it has no GKRelay record.
    bool AddressOf(const std::string& number, std::string* address) const;

    // "Description (Number)" of each checked destination the last write left out.
    std::vector<std::string> m_unsaved;
};
