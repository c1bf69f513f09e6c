// The member pages of the groups: hunting groups, gateway-service hunting groups, MCU and
// ad-hoc permission groups, Rurare hunting groups and meeting rooms. One base shows the
// candidate nodes in a check list (checked: a member of every selected group, partly
// checked: of some) in hunting order, lets the user reorder the members and writes each
// group's whole ordered list; the pages say which nodes are candidates and which columns
// they show.
#pragma once

#include "res/dialogs/WorkGroupPageIds.h"
#include "sheet/NodePropertyPage.h"
#include "ui/CheckListCtrl.h"

#include <map>
#include <span>
#include <string>
#include <vector>

class CDataSet;

// A list item of a group page: its node, its texts and its place in the hunting order.
struct WGPItemData : CLBItemData {
    std::string text;              // the node's Description
    std::vector<std::string> keys; // its Number, then the texts of the further columns
    int32_t order = -1;            // -1: none
    const std::string& Number() const { return keys.front(); }
};

// The list's order: checked, partly checked, unchecked; then by order (none last); then
// by text and by Number, byte by byte. Negative when a comes first.
int CompareGroupItems(const WGPItemData& a, const WGPItemData& b);

struct GroupMember {
    std::string number;
    int32_t order = 0;
};

class CBaseWorkGroupPage : public CNodePropertyPage {
public:
    using Ids = WorkGroupPageIds;
    static constexpr uint32_t T_MEMBERS = 0x01; // the members and the calling rule
    static constexpr int32_t kRuleMixed = 4;

    // What tells the five pages apart besides their candidates.
    struct Settings {
        uint32_t helpId;
        bool callingRule;  // the rule list is shown
        bool moveButtons;  // Move Up and Move Down are shown
        bool numberColumn; // the Number is a column of its own
    };

    BOOL OnInitDialog() override;
    void LoadData() override;
    void OnOK() override;
    void OnKernelUpdate(const DocHint& hint) override;
    // The calling rule is the groups' directory rows, found by their group numbers.
    void GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out) override;

    // The column titles (string ids).
    virtual std::span<const uint32_t> GetColumnTitles() const = 0;
    // The key strings of the candidates among a table of NodeBase rows (a cached table or
    // the rows of a message); FALSE when there is no such table.
    virtual BOOL GetCandidates(const CBaseData* nodes, std::vector<std::vector<std::string>>& out) = 0;
    virtual void ShowCallingRule();
    // The meeting rooms translate between a room and its hunting group.
    virtual void AddGroup(const std::string& key) { (void)key; }
    virtual void ResetGroups() {}
    virtual std::string GetGroupNumber(const std::string& key) const { return key; }
    virtual std::string GetGroupKey(const std::string& number) const { return number; }

    // ---- what tests and the wx mirror read
    CCheckListCtrl& GetList() { return m_list; }
    const std::map<std::string, std::vector<GroupMember>>& GetMemberMap() const { return m_members; }
    int32_t GetMergedRule() const { return m_rule; }
    bool IsListEditable() const { return m_editable; }
    WGPItemData* ItemAt(int32_t item) const { return static_cast<WGPItemData*>(m_list.GetItemRecord(item)); }
    // The item of that Number; -1 when none.
    int32_t FindItem(const std::string& number) const;

protected:
    explicit CBaseWorkGroupPage(const Settings& settings, std::span<const binding::Binding> bindings = {});
    BOOL OnPageNotify(int32_t id, int32_t code) override;
    const Settings& GetSettings() const { return m_settings; }
    void SetSettings(const Settings& settings) { m_settings = settings; }

    // Adds the candidates of that table that have a NodeBase row of the server, with
    // their membership; the list is sorted afterwards by the caller.
    void AddCandidates(const CBaseData* nodes);
    // The item of a node for an added-rows message (the page's own live trigger decides).
    virtual bool TakesAddedNodes(const CDataSet& received) const
    {
        (void)received;
        return false;
    }

private:
    bool ReadMembers();
    bool ReadCallingRule();
    // Steps 5 and 6 of a load: the candidates with their states, sorted, the first focused.
    void FillList();
    void AddCandidate(const std::vector<std::string>& keys, const std::string& description);
    void SortList();
    void Renumber();
    void UpdateButtons();
    void AfterUserChange();
    void Move(int32_t step);
    int32_t CurrentItem() const;
    void WriteMembers();
    // Live changes of the nodes the list shows.
    void FollowRenamedNodes(const CBaseData& nodes);
    void DropDeletedNodes(const CBaseData& nodes);

    Settings m_settings;
    CCheckListCtrl m_list;
    std::map<std::string, std::vector<GroupMember>> m_members; // group key -> its members
    int32_t m_lastOrder = -1;
    int32_t m_loadedLastOrder = -1;
    int32_t m_rule = kRuleMixed;
    std::string m_currentKey;
    bool m_readOk = false;
    bool m_editable = false;
};

class CWorkGroupPage : public CBaseWorkGroupPage {
public:
    CWorkGroupPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    std::span<const uint32_t> GetColumnTitles() const override;
    BOOL GetCandidates(const CBaseData* nodes, std::vector<std::vector<std::string>>& out) override;
    void ShowCallingRule() override;

protected:
    bool TakesAddedNodes(const CDataSet& received) const override;
};

class CGWServiceWorkGroupPage : public CBaseWorkGroupPage {
public:
    CGWServiceWorkGroupPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    std::span<const uint32_t> GetColumnTitles() const override;
    BOOL GetCandidates(const CBaseData* nodes, std::vector<std::vector<std::string>>& out) override;

protected:
    bool TakesAddedNodes(const CDataSet& received) const override;
};

// MCU permission groups and ad-hoc permission groups; the ad-hoc mode is decided each time
// the candidates are collected.
class CMCUServicePermissionGroupPage : public CBaseWorkGroupPage {
public:
    CMCUServicePermissionGroupPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    std::span<const uint32_t> GetColumnTitles() const override;
    BOOL GetCandidates(const CBaseData* nodes, std::vector<std::vector<std::string>>& out) override;
    BOOL GetPageTitle(std::string* title) override;
    void LoadData() override;
    void OnKernelUpdate(const DocHint& hint) override;
    bool IsAdHocMode() const { return m_adHoc; }

protected:
    bool TakesAddedNodes(const CDataSet& received) const override;

private:
    bool SelectionHasAdHocGroup() const;
    bool m_adHoc = false;
};

class CRadureZEVGroupPage : public CBaseWorkGroupPage {
public:
    CRadureZEVGroupPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    std::span<const uint32_t> GetColumnTitles() const override;
    BOOL GetCandidates(const CBaseData* nodes, std::vector<std::vector<std::string>>& out) override;
};

// A meeting room's members are those of its hunting group: rows of that group count as
// the room's.
class CRurazoVevudezUdazGroupPage : public CBaseWorkGroupPage {
public:
    CRurazoVevudezUdazGroupPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    std::span<const uint32_t> GetColumnTitles() const override;
    BOOL GetCandidates(const CBaseData* nodes, std::vector<std::vector<std::string>>& out) override;
    void AddGroup(const std::string& key) override;
    void ResetGroups() override { m_rooms.clear(); }
    std::string GetGroupNumber(const std::string& key) const override;
    std::string GetGroupKey(const std::string& number) const override;
    std::string GetAlternateKey(const std::string& key) const override { return GetGroupNumber(key); }

protected:
    bool TakesAddedNodes(const CDataSet& received) const override;

private:
    std::vector<std::pair<std::string, std::string>> m_rooms; // (room, its hunting group)
};
