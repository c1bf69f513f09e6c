#include "pages/node/NodePages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/NodeListPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "shell/document/DocHint.h"

#include <algorithm>
#include <strings.h>

namespace {

using Ids = PickupPermisionsPageIds;
using N = tables::NodeBase;
using P = tables::PickupGroups;
using U = tables::RPXDeskTopUserData;

// Permanent NRD, DeskTop, Halvo, Kivo, Corsa, H.323 End Point; Brisa, SIP UA, KivoHD.
constexpr uint32_t kCandidateLow = 0x1013640, kCandidateHigh = 0x80801;
// The kinds whose users have names (table 120).
constexpr uint32_t kUserLow = 0x3600, kUserHigh = 0x80000;
constexpr uint32_t kColumns[] = {IDS_RULE_TABLE_NAME, IDS_RULE_TABLE_NUMBER};

bool SameNode(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool Holds(const std::vector<std::string>& list, const std::string& number)
{
    return std::find(list.begin(), list.end(), number) != list.end();
}

} // namespace

const PageClass CPickupPermisionsPage::kClass = MakePageClass<CPickupPermisionsPage>("CPickupPermisionsPage");
const PageRegistration registered(CPickupPermisionsPage::kClass);

CPickupPermisionsPage::CPickupPermisionsPage() : CNodePropertyPage(Ids::IDD, Ids::kHelpId)
{
}

BOOL CPickupPermisionsPage::OnInitDialog()
{
    // The list shows as a report whatever view the workspace kept; the value is kept as read.
    ReadSettingInt(kViewSetting, &m_viewMode, 3);
    ReadSettingInt(kArrangeSetting, &m_arrange, BY_STATE);
    if (m_arrange < BY_STATE || m_arrange > BY_NUMBER)
        m_arrange = BY_STATE;
    m_list.SubclassDlgItem(Ids::IDC_CANDIDATES, this);
    return CNodePropertyPage::OnInitDialog();
}

std::string CPickupPermisionsPage::NameOf(const CBaseData* nodes, const uint8_t* row) const
{
    const std::string description = RecordField(nodes, N::Description).Get(row);
    const uint64_t type = uint64_t(RecordField(nodes, N::NodeTypeMask).Get(row));
    if (!(MaskLow(type) & kUserLow) && !(MaskHigh(type) & kUserHigh))
        return description;
    CKernelData* server = GetKernelData(0);
    const std::string number = RecordField(nodes, N::Number).Get(row);
    const uint8_t* user = server ? server->FindRecord(number.c_str(), U::kId) : nullptr;
    const CBaseData* users = GetCachedTable(U::kId);
    if (!user || !users)
        return description;
    const std::string first = RecordField(users, U::FirstName).Get(user);
    const std::string last = RecordField(users, U::LastName).Get(user);
    return first.empty() && last.empty() ? description : first + " " + last;
}

int32_t CPickupPermisionsPage::FindCandidate(const std::string& number) const
{
    return FindNodeItem(m_list, number);
}

void CPickupPermisionsPage::FillCandidates(const CBaseData* nodes)
{
    const RecordField number(nodes, N::Number), description(nodes, N::Description);
    const RecordField type(nodes, N::NodeTypeMask);
    if (!number.ok())
        return;
    const std::vector<std::string> keys = GetSelectionKeys();
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        const uint8_t* row = nodes->GetRow(r);
        const uint64_t mask = uint64_t(type.Get(row));
        if (description.Get(row) == "Template" ||
            (!(MaskLow(mask) & kCandidateLow) && !(MaskHigh(mask) & kCandidateHigh)))
            continue;
        const std::string candidate = number.Get(row);
        const bool selected =
            std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameNode(k, candidate); });
        if ((keys.size() == 1 && selected) || FindCandidate(candidate) >= 0)
            continue;
        size_t owners = 0;
        for (const auto& [owner, members] : m_members)
            owners += Holds(members, candidate) ? 1 : 0;
        int32_t state = IDI_UNCHECKED;
        if (owners > 0)
            state = owners + (selected ? 1 : 0) < keys.size() ? IDI_PARTCHECKED : IDI_CHECKED;
        auto item = std::make_unique<PPPItemData>();
        item->name = NameOf(nodes, row);
        item->number = candidate;
        const std::string name = item->name;
        m_list.InsertItem(name, {candidate}, state, std::move(item));
    }
}

void CPickupPermisionsPage::LoadData()
{
    CNodePropertyPage::LoadData();
    LoadingScope loading(*this);
    m_list.DeleteAllItems();
    m_members.clear();
    m_wroteInserts.clear();
    m_wroteDeletes.clear();
    m_list.Init(kColumns, true);
    m_loaded = false;
    const std::vector<std::string> keys = GetSelectionKeys();
    for (const std::string& key : keys)
        m_members[key];
    CKernelData* server = GetKernelData(0);
    const CBaseData* pickups = GetCachedTable(P::kId);
    const RecordField owner(pickups, P::OwnerNumber), member(pickups, P::MemberNumber);
    for (uint32_t r = 0; owner.ok() && r < pickups->GetRowCount(); ++r) {
        const std::string o = owner.Get(pickups->GetRow(r));
        for (auto& [key, members] : m_members)
            if (SameNode(key, o))
                members.push_back(member.Get(pickups->GetRow(r)));
    }
    if (server && GetCachedTable(N::kId)) {
        FillCandidates(GetCachedTable(N::kId));
        m_loaded = true;
        WriteSettingInt(kViewSetting, m_viewMode);
        WriteSettingInt(kArrangeSetting, m_arrange);
        SortItems();
        m_list.FocusFirstItem();
    }
    const BOOL editable = m_loaded && IsEditable();
    m_list.SetReadOnly(!editable);
    for (int32_t id : {int32_t(Ids::IDC_CANDIDATES), int32_t(Ids::IDC_SELECT_ALL), int32_t(Ids::IDC_CLEAR_ALL)})
        EnableControl(id, editable);
    m_nModifiedGroups = 0;
    SetModified(FALSE);
    m_dirty = false;
}

void CPickupPermisionsPage::SortItems()
{
    m_list.SortItems(&CompareNodeItems, uint64_t(m_arrange));
}

void CPickupPermisionsPage::SetArrange(int32_t arrange)
{
    if (arrange < BY_STATE || arrange > BY_NUMBER)
        return;
    m_arrange = arrange;
    WriteSettingInt(kViewSetting, m_viewMode);
    WriteSettingInt(kArrangeSetting, m_arrange);
    SortItems();
}

void CPickupPermisionsPage::ShowContextMenu()
{
    if (const int32_t chosen = ChooseNodeListArrange(m_list, m_arrange); chosen >= 0)
        SetArrange(chosen);
}

BOOL CPickupPermisionsPage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading())
        return FALSE;
    if (id == Ids::IDC_CANDIDATES && code == WM_CHECKLIST_CHANGED) {
        m_dirty = true;
        SetModified(TRUE);
        return TRUE;
    }
    if (id == Ids::IDC_CANDIDATES && code == NM_RCLICK) {
        ShowContextMenu();
        return TRUE;
    }
    if (code == BN_CLICKED && (id == Ids::IDC_SELECT_ALL || id == Ids::IDC_CLEAR_ALL)) {
        m_list.CheckAll(id == Ids::IDC_CLEAR_ALL);
        return TRUE;
    }
    return FALSE;
}

void CPickupPermisionsPage::TakeBack(CBaseData* table, std::vector<std::pair<std::string, std::string>>& written) const
{
    const RecordField owner(table, P::OwnerNumber), member(table, P::MemberNumber);
    for (uint32_t r = table->GetRowCount(); r-- > 0;) {
        const std::pair<std::string, std::string> key{owner.Get(table->GetRow(r)), member.Get(table->GetRow(r))};
        if (std::find(written.begin(), written.end(), key) != written.end())
            table->DeleteRow(r);
    }
    written.clear();
}

void CPickupPermisionsPage::WriteMembers(std::map<std::string, std::vector<std::string>> wanted)
{
    const CBaseData* pickups = GetCachedTable(P::kId);
    CBaseData* deletes = m_pSheet ? GetChangeTable(&m_pSheet->GetDeletes(), P::kId) : nullptr;
    CBaseData* inserts = m_pSheet ? GetChangeTable(&m_pSheet->GetInserts(), P::kId) : nullptr;
    if (!pickups || !deletes || !inserts)
        return;
    // A repeated apply (after another page's refusal) starts again from the user's checks.
    TakeBack(deletes, m_wroteDeletes);
    TakeBack(inserts, m_wroteInserts);
    const RecordField owner(pickups, P::OwnerNumber), member(pickups, P::MemberNumber);
    for (uint32_t r = 0; r < pickups->GetRowCount(); ++r) {
        const std::string o = owner.Get(pickups->GetRow(r)), m = member.Get(pickups->GetRow(r));
        for (auto& [key, members] : wanted) {
            if (!SameNode(key, o))
                continue;
            if (auto it = std::find(members.begin(), members.end(), m); it != members.end()) {
                members.erase(it); // stored already
            } else if (!deletes->FindRowByKey(pickups->GetKeyRow(r))) {
                deletes->AddRow(pickups->GetRow(r), pickups->GetKeyRow(r));
                m_wroteDeletes.emplace_back(o, m);
            }
        }
    }
    std::vector<uint8_t> row(inserts->GetRowLength());
    const RecordField newOwner(inserts, P::OwnerNumber), newMember(inserts, P::MemberNumber);
    for (const auto& [key, members] : wanted)
        for (const std::string& m : members) {
            std::fill(row.begin(), row.end(), uint8_t(0));
            newOwner.Set(row.data(), key);
            newMember.Set(row.data(), m);
            if (GetChangeRecord(inserts, row.data()))
                m_wroteInserts.emplace_back(key, m);
        }
}

void CPickupPermisionsPage::OnOK()
{
    CNodePropertyPage::OnOK();
    if (!m_dirty || !m_loaded)
        return;
    std::map<std::string, std::vector<std::string>> wanted = m_members;
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i) {
        auto* item = dynamic_cast<PPPItemData*>(m_list.GetItemRecord(i));
        if (!item || !item->changed)
            continue;
        for (auto& [key, members] : wanted) {
            const auto it = std::find(members.begin(), members.end(), item->number);
            if (item->state == IDI_CHECKED && it == members.end() && !SameNode(key, item->number))
                members.push_back(item->number);
            else if (item->state == IDI_UNCHECKED && it != members.end())
                members.erase(it);
        }
    }
    WriteMembers(std::move(wanted));
}

void CPickupPermisionsPage::AfterApply()
{
    CNodePropertyPage::AfterApply();
    m_dirty = false;
    m_wroteInserts.clear();
    m_wroteDeletes.clear();
}

void CPickupPermisionsPage::FollowNodeChanges(const CDataSet& applied)
{
    const CBaseData* nodes = applied.GetTable(N::kId);
    const RecordField number(nodes, N::Number);
    if (!number.ok())
        return;
    const auto renameEverywhere = [&](const std::string& from, const std::string& to) {
        for (auto& [key, members] : m_members)
            std::replace(members.begin(), members.end(), from, to);
    };
    switch (applied.GetAction()) {
    case DB_ADDNEW:
        FillCandidates(nodes);
        SortItems();
        break;
    case DB_UPDATE:
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
            const std::string before = SavedKeyText(*nodes, r), now = number.Get(nodes->GetRow(r));
            if (before != now) {
                if (auto it = m_members.find(before); it != m_members.end()) {
                    std::vector<std::string> moved = std::move(it->second);
                    m_members.erase(it);
                    m_members[now] = std::move(moved);
                }
                renameEverywhere(before, now);
            }
            const int32_t item = FindCandidate(before);
            auto* record = item >= 0 ? dynamic_cast<PPPItemData*>(m_list.GetItemRecord(item)) : nullptr;
            if (!record)
                continue;
            // The item keeps its check and changed flag under its new number and name.
            record->number = now;
            record->name = NameOf(nodes, nodes->GetRow(r));
            m_list.SetItemText(item, 0, record->name);
            m_list.SetItemText(item, 1, now);
        }
        break;
    case DB_DELETE:
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
            const std::string gone = SavedKeyText(*nodes, r);
            if (const int32_t item = FindCandidate(gone); item >= 0)
                m_list.DeleteItem(item);
            for (auto& [key, members] : m_members)
                std::erase(members, gone);
        }
        break;
    default: break;
    }
}

void CPickupPermisionsPage::OnKernelUpdate(const DocHint& hint)
{
    CNodePropertyPage::OnKernelUpdate(hint);
    if (m_bInvalid || !m_pSheet || !m_loaded || hint.code != HINT_DB_APPLIED ||
        !m_pSheet->IsSelectedServer(hint.server))
        return;
    const CDataSet& applied = hint.server->GetReceivedSet();
    FollowNodeChanges(applied);
    const CBaseData* pickups = applied.GetTable(P::kId);
    const RecordField owner(pickups, P::OwnerNumber);
    for (uint32_t r = 0; owner.ok() && r < pickups->GetRowCount(); ++r)
        for (const std::string& key : GetSelectionKeys())
            if (SameNode(owner.Get(pickups->GetRow(r)), key)) {
                LoadData();
                return;
            }
}
