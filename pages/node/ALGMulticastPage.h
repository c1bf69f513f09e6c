// An ALG proxy's multicast distribution: the other proxies to which the selected proxies
// forward their multicast streams, kept by the kernel as one row per distributing proxy
// and destination (table 5 ALGMulticastDistribution), the destination named by the
// address of its WAN side (its GKRelay record). A proxy only some of the selected ones
// distribute to shows partly checked. The list follows proxies added, renamed and
// deleted while it is open; its order is a workspace setting.
#pragma once

#include "pages/node/NodeCheckList.h"
#include "sheet/NodePropertyPage.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class CALGMulticastPage : public CNodePropertyPage {
public:
    CALGMulticastPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    static constexpr const char* kViewSetting = "ALG Multicast Distribution Page\\CurrentView";
    static constexpr const char* kArrangeSetting = "ALG Multicast Distribution Page\\CurrentArrange";
    // Proxies of older versions distribute nothing.
    static constexpr int64_t kFirstVersion = 4250000;
    using Distribution = std::map<std::string, std::vector<std::string>>;

    // The node page's rule, and no selected proxy of an older version.
    BOOL IsApplicable(const SelectionInfo* selection) override;
    BOOL GetPageTitle(std::string* title) override;
    BOOL OnInitDialog() override;
    void LoadData() override;
    void OnKernelUpdate(const DocHint& hint) override;
    void OnOK() override;
    // Names the destinations the apply had to leave out.
    BOOL ConfirmApply() override;
    // The checks are sent: the next apply has nothing to send until the user checks again;
    // checks that could not be saved go back to what is stored.
    void AfterApply() override;

    void SetArrange(int32_t arrange);
    int32_t GetArrange() const { return m_arrange; }
    int32_t GetViewMode() const { return m_viewMode; }
    bool IsChanged() const { return m_changed; }
    // Each selected proxy's destinations by Number.
    const Distribution& GetDistribution() const { return m_map; }

protected:
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    struct ALGItemData : NodeItemData {};
    using RowKey = std::pair<std::string, std::string>; // distributing proxy, destination address

    bool LoadDistribution();
    // The proxies of a NodeBase table (the server's, or rows just received) as items,
    // those already listed skipped.
    void FillProxies(const CBaseData* nodes);
    // The Number of the first proxy whose WAN side has that address; empty when none.
    std::string ProxyAt(const std::string& address) const;
    // A proxy's WAN address; false when it has no GKRelay record.
    bool AddressOf(const std::string& number, std::string* address) const;
    // The stored rows of the selected proxies that the wanted lists no longer hold are
    // deleted, the destinations they add inserted.
    void WriteDistribution(Distribution wanted);
    void TakeBack(CBaseData* table, std::vector<RowKey>& written) const;
    void SortItems();
    void FollowNodeChanges(const CDataSet& applied);

    CCheckListCtrl m_list;
    Distribution m_map;
    std::vector<RowKey> m_wroteInserts, m_wroteDeletes;
    // "Description (Number)" of each checked destination the last write left out.
    std::vector<std::string> m_unsaved;
    int32_t m_viewMode = 3;
    int32_t m_arrange = ARRANGE_BY_STATE;
    bool m_changed = false;
    bool m_loaded = false;
};
