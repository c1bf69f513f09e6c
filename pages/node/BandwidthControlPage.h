// The Bandwidth Control page of nodes: whether a node may call non-registered devices,
// its call limit, its highest and lowest call bandwidth, its default IP call bandwidth,
// its multicast limit and default, and its limit while offline. The rows shown and their
// bounds follow the node types selected.
#pragma once

#include "sheet/NodePropertyPage.h"

#include <cstdint>

class SelectionInfo;

// The units of the selection may hold a bandwidth limit while they are offline: each has
// its TARN record, with a software version that knows the limit.
bool IsOfflineLimitSupported(CKernelData* server, const SelectionInfo& selection);

class CBandwidthControlPage : public CNodeBasePropertyPage {
public:
    CBandwidthControlPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    // The seven limit groups, in the order of their bindings after the non-registered box.
    enum Group { G_CALLS, G_MAX, G_MIN, G_DEFAULT_IP, G_MC_MAX, G_DEFAULT_MC, G_OFFLINE, GROUPS };
    // The rows that show or hide by the selection.
    enum Row { R_NREP, R_CALLS, R_LIMITS, R_MIN, R_MULTICAST, R_DEFAULT_IP, R_OFFLINE, ROWS };
    static constexpr uint32_t T_NREP = 0x01;
    static constexpr uint32_t TouchedBit(int group) { return 0x02u << group; }

    BOOL OnInitDialog() override;
    void LoadData() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Spin ranges and steps by the selection; none while the page checks values itself.
    binding::UnitScale UnitOf(const binding::Binding& binding) const override;

    int32_t GetGroupFloor(int group) const;
    int32_t GetGroupCeiling(int group) const;
    bool IsRowShown(Row row) const { return m_rows[row] != 0; }
    uint64_t GetTypes() const { return m_types; }

protected:
    void FillControls(const std::vector<uint8_t*>& records) override;
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    bool Holds(uint64_t types) const { return (m_types & types) != 0; }
    int32_t Value(int group) const;
    void SetValue(int group, int32_t value);
    bool SpinEnabled(int group) const;
    bool IsBoxChecked(int32_t box) const;
    void ApplyRules();
    void UpdateRows();
    void OnGroupBox(int group);
    void OnMaxChange();
    void OnMinChange();
    void OnMulticastMaxChange();
    bool CheckGroup(int group, CDataExchange* pDX);

    uint64_t m_types = 0;
    bool m_template = false;
    int32_t m_selectionMax = -1;   // the selection's largest bandwidth (kbps)
    int32_t m_lowestMax = 0;       // the smallest limited maximum of the selection
    int32_t m_highestMin = 0;      // the largest minimum of the selection
    int32_t m_callCapacity = -3;   // merged call capacity of the units
    int32_t m_kept[GROUPS] = {};   // each group's last value, kept while its box is off
    bool m_switching = false;      // a box is switching its group
    bool m_checking = false;       // the page checks values itself
    uint8_t m_rows[ROWS] = {1, 1, 1, 1, 1, 1, 1};
};
