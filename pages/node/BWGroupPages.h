// A bandwidth group's Network Settings page: the IP networks that belong to the group, in
// a grid of address and mask, with a tester that shows a network's address range and
// whether an address falls into it. The bandwidth limits are a table page of their own
// (BWGroupBandwidth.cpp).
#pragma once

#include "sheet/NodePropertyPage.h"
#include "ui/GridControls.h"
#include "ui/KQIPEdit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The range of a network: its network address (address AND mask) and its broadcast
// address; none unless both texts are dotted IPv4 addresses.
struct NetworkRange {
    uint32_t network = 0, broadcast = 0, mask = 0;
};
std::optional<NetworkRange> GetNetworkRange(const std::string& address, const std::string& mask);
std::string FormatIPv4(uint32_t address);
// A dotted text as a 32-bit address; 0xFFFFFFFF for a text that is none (as the socket
// library's conversion answers).
uint32_t ParseIPv4(const std::string& text);
// Whether an address lies in the network: its network part equals the network address.
bool IsInNetwork(const std::string& address, const NetworkRange& range);

// One network row; grid row r is entry r - 1.
struct GroupNetworkItemData {
    int32_t index = 0;        // the row's place among the group's rows at load
    std::string group = "-1"; // the group as loaded; "-1" for a row added in the page
    std::string mask;
    std::string address;
};

class CBWGroupsNetwork;

class CGroupNetworkGrid : public CGXGridWnd {
public:
    enum Col : int32_t { COL_ADDRESS = 1, COL_MASK = 2 };
    static constexpr int32_t kCellControl = 25503; // the IP mask cell

    void Initialize(CBWGroupsNetwork* page);
    // Empties the grid and the entries.
    void Clear();
    void AppendNetworkRow(size_t entry);
    // A new empty entry after the selected rows (the current row when none is selected).
    void InsertNetworkRow();
    // The selected rows (the current row when none) go; one empty row stays at least.
    void RemoveNetworkRow();
    // The entry of the row the tester works on (the current cell's); null when none.
    GroupNetworkItemData* GetTestEntry();
    const std::vector<GroupNetworkItemData>& Entries() const { return m_entries; }
    std::vector<GroupNetworkItemData>& Entries() { return m_entries; }

    BOOL OnValidateCell(int32_t row, int32_t col, const std::string& value) override;
    void OnModifyCell(int32_t row, int32_t col) override;
    void OnRButtonClickedRowCol(int32_t row, int32_t col) override;

private:
    std::vector<GroupNetworkItemData> m_entries;
    CBWGroupsNetwork* m_page = nullptr;
};

class CBWGroupsNetwork : public CNodePropertyPage {
public:
    static constexpr uint32_t T_NETWORKS = 0x02;

    CBWGroupsNetwork();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL OnInitDialog() override;
    void LoadData() override;
    // One group at a time.
    BOOL IsApplicable(const SelectionInfo* selection) override;
    // The group's networks are replaced: in a wizard its rows go with the new node; else its
    // stored rows into the sheet's deletes and the grid's rows into its inserts, which the
    // sheet sends once every page has confirmed (and puts back when the inserts fail).
    void OnOK() override;
    // Shows the range of the test row's network and whether the test address is in it.
    void RunTest();
    CGroupNetworkGrid& Grid() { return m_grid; }
    bool IsInRange() const { return m_inRange; }

protected:
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    std::string GroupKey() const;
    CGroupNetworkGrid m_grid;
    CKQIPEdit m_start, m_end, m_test;
    bool m_inRange = false;
};
