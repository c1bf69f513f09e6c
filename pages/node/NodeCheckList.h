// What the node pages that check nodes in a list share (the pickup permissions, the ALG
// proxies' multicast distribution): an item naming a node, the list's three orders and
// its pop-up menu. The list shows as a report only, so the menu offers the orders
// without the views.
#pragma once

#include "ui/CheckListCtrl.h"

#include <cstdint>
#include <string>

struct NodeItemData : CLBItemData {
    std::string name;
    std::string number;
};

enum NodeListArrange : int32_t { ARRANGE_BY_STATE, ARRANGE_BY_NAME, ARRANGE_BY_NUMBER };

// The list's sort (CListCtrl::SortItems with the order as parameter): by state (checked,
// partly checked, unchecked), then name, then number; by name, then number; by number.
// Texts compare byte by byte.
int CompareNodeItems(uint64_t data1, uint64_t data2, uint64_t arrange);
// The orders of the list's menu (516) shown over the list, the current one marked; the
// order chosen, -1 when none.
int32_t ChooseNodeListArrange(CCheckListCtrl& list, int32_t current);
// The item of a node's Number; -1 when none.
int32_t FindNodeItem(const CCheckListCtrl& list, const std::string& number);
