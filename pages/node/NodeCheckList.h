// What the node pages that check nodes in a list share (the pickup permissions, the ALG
// proxies' multicast distribution): an item naming a node, the list's views and three
// orders and its pop-up menu, and the page itself.
#pragma once

#include "sheet/NodePropertyPage.h"
#include "ui/CheckListCtrl.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct NodeItemData : CLBItemData {
    std::string name;
    std::string number;
};

enum NodeListArrange : int32_t { ARRANGE_BY_STATE, ARRANGE_BY_NAME, ARRANGE_BY_NUMBER };
// The views the workspace keeps (the list's own view values): a report, small icons, a list.
enum NodeListView : int32_t { NODE_VIEW_REPORT = 1, NODE_VIEW_ICONS = 2, NODE_VIEW_LIST = 3 };

// An item's first text: its name, and outside the report its number in brackets.
std::string NodeItemText(const std::string& name, const std::string& number, int32_t view);

// The list's sort (CListCtrl::SortItems with the order as parameter): by state (checked,
// partly checked, unchecked), then name, then number; by name, then number; by number.
// Texts compare byte by byte.
int CompareNodeItems(uint64_t data1, uint64_t data2, uint64_t arrange);
// The list's menu (516) at the mouse, the current view and order marked: the command
// chosen (33025 to 33030), 0 when none.
uint32_t ChooseNodeListCommand(CCheckListCtrl& list, int32_t view, int32_t arrange);
// The item of a node's Number; -1 when none.
int32_t FindNodeItem(const CCheckListCtrl& list, const std::string& number);

// A page over selected nodes each holding a list of other nodes' Numbers (its pickup
// members, the proxies it distributes to). A listed node every selected one holds shows
// checked, one only some hold partly checked; a selected node counts as holding itself.
// The list follows nodes added, renamed and deleted while it is open, and an apply sends
// only what the user's checks change.
class CNodeCheckListPage : public CNodePropertyPage {
public:
    // Each selected node's Number with the Numbers it holds.
    using Holdings = std::map<std::string, std::vector<std::string>>;
    // The list's control and buttons, and where the workspace keeps its view and order.
    struct ListIds {
        int32_t list, selectAll, clearAll;
        const char* viewSetting;
        const char* arrangeSetting;
    };

    BOOL OnInitDialog() override;
    // The checks are sent: the next apply has nothing to send until the user checks again.
    void AfterApply() override;

    void SetArrange(int32_t arrange);
    // Shows the list in a view (1 to 3): the items keep their checks, the texts follow.
    void SetViewMode(int32_t view);
    int32_t GetArrange() const { return m_arrange; }
    int32_t GetViewMode() const { return m_viewMode; }
    bool IsChanged() const { return m_changed; }
    const Holdings& GetHoldings() const { return m_held; }

protected:
    CNodeCheckListPage(uint32_t idd, uint32_t helpId, const ListIds& ids);
    BOOL OnPageNotify(int32_t id, int32_t code) override;

    // Whether a NodeBase row is one the list offers, and the name its item shows.
    virtual bool IsListed(const CBaseData* nodes, const uint8_t* row) const = 0;
    virtual std::string ItemName(const CBaseData* nodes, const uint8_t* row) const = 0;

    // A load starts from an empty list and nothing written.
    void BeginLoad();
    // The listed nodes of a NodeBase table (the server's, or rows just received) as items,
    // those already listed and a single selected node itself skipped.
    void FillItems(const CBaseData* nodes);
    // A load ends with the order applied and kept, and the list and its buttons enabled
    // only when it loaded and the level allows.
    void EndLoad(bool loaded);
    // The holdings as the user's changed checks make them.
    Holdings WantedByChecks() const;
    // The held list of the selected node with that Number; null when it is none.
    std::vector<std::string>* HeldBy(Holdings& holdings, const std::string& number) const;

    // Where the holdings are kept: one row per selected node and node it holds.
    virtual int16_t HoldingsTable() const = 0;
    virtual std::string OwnerOf(const CBaseData* table, const uint8_t* row) const = 0;
    virtual std::string StoredOf(const CBaseData* table, const uint8_t* row) const = 0;
    virtual void SetHolding(const CBaseData* table, uint8_t* row, const std::string& owner,
                            const std::string& stored) const = 0;
    // The node a row's stored text names (empty: none any more), and the text a row
    // stores for a node (false: none can be stored, and the node is left out).
    virtual std::string NodeOfStored(const std::string& stored) const { return stored; }
    virtual bool StoredOfNode(const std::string& node, std::string* stored)
    {
        *stored = node;
        return true;
    }
    // The wanted holdings as change-set rows: the stored rows of the selected nodes they no
    // longer hold deleted, the nodes they add inserted.
    void WriteHoldings(Holdings wanted);
    // Follows the rows another administrator changed: nodes added, renamed and deleted, and
    // another holding of a selected node, which starts the checks again from what is stored.
    void FollowKernel(const DocHint& hint);

    CCheckListCtrl m_list;
    Holdings m_held;
    // The rows the last pass wrote, as owner and stored text.
    using RowKey = std::pair<std::string, std::string>;
    std::vector<RowKey> m_wroteInserts, m_wroteDeletes;
    bool m_changed = false;
    bool m_loaded = false;

private:
    void SortItems();
    // The list takes the kept view when it is one it has.
    void ShowViewMode();
    std::string TextOf(const NodeItemData& item) const;
    // Follows the NodeBase rows another administrator added, renamed or deleted.
    void FollowNodeChanges(const CDataSet& applied);
    // Takes out of a change table the rows this page put there on an earlier pass, so a
    // repeated apply (after another page's refusal) starts again from the user's checks.
    void TakeBack(CBaseData* table, std::vector<RowKey>& written) const;

    ListIds m_ids;
    int32_t m_viewMode = 3;
    int32_t m_arrange = ARRANGE_BY_STATE;
};
