#include "pages/node/ALGMulticastPage.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/NodeListPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "shell/document/DocHint.h"
#include "shell/document/SelectionInfo.h"
#include "ui/AdminMessageBox.h"

#include <algorithm>
#include <strings.h>

namespace {

using Ids = ALGMulticastPageIds;
using N = tables::NodeBase;
using D = tables::ALGMulticastDistribution;
using G = tables::GKRelay;

// An ALG proxy's NodeTypeMask (high word).
constexpr uint32_t kAlgProxyHigh = 0x100000;
constexpr uint32_t kColumns[] = {IDS_RULE_TABLE_NAME, IDS_RULE_TABLE_NUMBER};

bool SameNode(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The list of the selected proxy with that Number; null when it is none.
std::vector<std::string>* ListOf(CALGMulticastPage::Distribution& map, const std::string& number)
{
    for (auto& [key, list] : map)
        if (SameNode(key, number))
            return &list;
    return nullptr;
}

} // namespace

const PageClass CALGMulticastPage::kClass = MakePageClass<CALGMulticastPage>("CALGMulticastPage");
const PageRegistration registered(CALGMulticastPage::kClass);

CALGMulticastPage::CALGMulticastPage() : CNodePropertyPage(Ids::IDD, Ids::kHelpId)
{
}

BOOL CALGMulticastPage::IsApplicable(const SelectionInfo* selection)
{
    if (!CNodePropertyPage::IsApplicable(selection))
        return FALSE;
    for (const SelectionInfo::Item& item : selection->GetItems()) {
        if (!item.server)
            return FALSE;
        const CBaseData* nodes = item.server->GetTable(N::kId);
        const uint8_t* node = nodes ? item.server->FindRecord(item.key.c_str(), N::kId) : nullptr;
        int64_t version = 0;
        if (node && CBindingEngine::ReadInt(*nodes, node, N::AppVersion, version) && version < kFirstVersion)
            return FALSE;
    }
    return TRUE;
}

BOOL CALGMulticastPage::GetPageTitle(std::string* title)
{
    // The template is the pickup page's; the tab names this one.
    if (title)
        *title = LoadResString(IDS_MULTICAST_DISTRIBUTION);
    return TRUE;
}

BOOL CALGMulticastPage::OnInitDialog()
{
    // The list shows as a report whatever view the workspace kept; the value is kept as read.
    ReadSettingInt(kViewSetting, &m_viewMode, 3);
    ReadSettingInt(kArrangeSetting, &m_arrange, ARRANGE_BY_STATE);
    if (m_arrange < ARRANGE_BY_STATE || m_arrange > ARRANGE_BY_NUMBER)
        m_arrange = ARRANGE_BY_STATE;
    m_list.SubclassDlgItem(Ids::IDC_PROXIES, this);
    const BOOL result = CNodePropertyPage::OnInitDialog();
    SetDlgItemText(Ids::IDC_CAPTION, LoadResString(IDS_SELECT_MULTICAST_PROXIES));
    return result;
}

std::string CALGMulticastPage::ProxyAt(const std::string& address) const
{
    const CBaseData* relays = GetCachedTable(G::kId);
    const RecordField number(relays, G::Number), wan(relays, G::IPAddressOfWANProxy);
    for (uint32_t r = 0; !address.empty() && number.ok() && r < relays->GetRowCount(); ++r)
        if (wan.Get(relays->GetRow(r)) == address)
            return number.Get(relays->GetRow(r));
    return {};
}

bool CALGMulticastPage::AddressOf(const std::string& number, std::string* address) const
{
    CKernelData* server = GetKernelData(0);
    const CBaseData* relays = GetCachedTable(G::kId);
    const uint8_t* relay = server && relays ? server->FindRecord(number.c_str(), G::kId) : nullptr;
    if (!relay)
        return false;
    *address = RecordField(relays, G::IPAddressOfWANProxy).Get(relay);
    // A proxy without a WAN address cannot be named by a row.
    return !address->empty();
}

bool CALGMulticastPage::LoadDistribution()
{
    m_map.clear();
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = GetCachedTable(N::kId);
    if (!server || !server->GetCache() || !nodes)
        return false;
    const RecordField type(nodes, N::NodeTypeMask);
    for (const std::string& key : GetSelectionKeys())
        if (const uint8_t* node = server->FindRecord(key.c_str(), N::kId);
            node && (MaskHigh(uint64_t(type.Get(node))) & kAlgProxyHigh))
            m_map[key];
    const CBaseData* rows = GetCachedTable(D::kId);
    const RecordField owner(rows, D::Number), address(rows, D::StrIPAddress);
    for (uint32_t r = 0; owner.ok() && r < rows->GetRowCount(); ++r)
        if (auto* list = ListOf(m_map, owner.Get(rows->GetRow(r))))
            if (std::string destination = ProxyAt(address.Get(rows->GetRow(r))); !destination.empty())
                list->push_back(std::move(destination));
    return true;
}

void CALGMulticastPage::FillProxies(const CBaseData* nodes)
{
    const RecordField number(nodes, N::Number), description(nodes, N::Description);
    const RecordField type(nodes, N::NodeTypeMask);
    if (!number.ok())
        return;
    const size_t selectedCount = m_map.size();
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        const uint8_t* row = nodes->GetRow(r);
        if (description.Get(row) == "Template" || !(MaskHigh(uint64_t(type.Get(row))) & kAlgProxyHigh))
            continue;
        const std::string proxy = number.Get(row);
        // A selected proxy counts as having the choice: it never distributes to itself.
        const size_t self = ListOf(m_map, proxy) ? 1 : 0;
        if ((selectedCount == 1 && self) || FindNodeItem(m_list, proxy) >= 0)
            continue;
        size_t holders = 0;
        for (const auto& [key, list] : m_map)
            holders += std::find(list.begin(), list.end(), proxy) != list.end() ? 1 : 0;
        int32_t state = IDI_UNCHECKED;
        if (holders > 0)
            state = holders + self < selectedCount ? IDI_PARTCHECKED : IDI_CHECKED;
        auto item = std::make_unique<ALGItemData>();
        item->name = description.Get(row);
        item->number = proxy;
        const std::string name = item->name;
        m_list.InsertItem(name, {proxy}, state, std::move(item));
    }
}

void CALGMulticastPage::LoadData()
{
    CNodePropertyPage::LoadData();
    LoadingScope loading(*this);
    m_list.DeleteAllItems();
    m_wroteInserts.clear();
    m_wroteDeletes.clear();
    m_list.Init(kColumns, true);
    m_loaded = LoadDistribution();
    if (m_loaded) {
        FillProxies(GetCachedTable(N::kId));
        WriteSettingInt(kViewSetting, m_viewMode);
        WriteSettingInt(kArrangeSetting, m_arrange);
        SortItems();
        m_list.FocusFirstItem();
    }
    const BOOL editable = m_loaded && IsEditable();
    m_list.SetReadOnly(!editable);
    for (int32_t id : {int32_t(Ids::IDC_PROXIES), int32_t(Ids::IDC_SELECT_ALL), int32_t(Ids::IDC_CLEAR_ALL)})
        EnableControl(id, editable);
    m_nModifiedGroups = 0;
    SetModified(FALSE);
    m_changed = false;
}

void CALGMulticastPage::SortItems()
{
    m_list.SortItems(&CompareNodeItems, uint64_t(m_arrange));
}

void CALGMulticastPage::SetArrange(int32_t arrange)
{
    if (arrange < ARRANGE_BY_STATE || arrange > ARRANGE_BY_NUMBER)
        return;
    m_arrange = arrange;
    WriteSettingInt(kViewSetting, m_viewMode);
    WriteSettingInt(kArrangeSetting, m_arrange);
    SortItems();
    m_list.FocusFirstItem();
}

BOOL CALGMulticastPage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading())
        return FALSE;
    if (id == Ids::IDC_PROXIES && code == WM_CHECKLIST_CHANGED) {
        m_changed = true;
        SetModified(TRUE);
        return TRUE;
    }
    if (id == Ids::IDC_PROXIES && code == NM_RCLICK) {
        if (const int32_t chosen = ChooseNodeListArrange(m_list, m_arrange); chosen >= 0)
            SetArrange(chosen);
        return TRUE;
    }
    if (code == BN_CLICKED && (id == Ids::IDC_SELECT_ALL || id == Ids::IDC_CLEAR_ALL)) {
        m_list.CheckAll(id == Ids::IDC_CLEAR_ALL);
        return TRUE;
    }
    return FALSE;
}

void CALGMulticastPage::TakeBack(CBaseData* table, std::vector<RowKey>& written) const
{
    const RecordField owner(table, D::Number), address(table, D::StrIPAddress);
    for (uint32_t r = table->GetRowCount(); r-- > 0;) {
        const RowKey key{owner.Get(table->GetRow(r)), address.Get(table->GetRow(r))};
        if (std::find(written.begin(), written.end(), key) != written.end())
            table->DeleteRow(r);
    }
    written.clear();
}

void CALGMulticastPage::WriteDistribution(Distribution wanted)
{
    const CBaseData* stored = GetCachedTable(D::kId);
    CBaseData* deletes = m_pSheet ? GetChangeTable(&m_pSheet->GetDeletes(), D::kId) : nullptr;
    CBaseData* inserts = m_pSheet ? GetChangeTable(&m_pSheet->GetInserts(), D::kId) : nullptr;
    if (!stored || !deletes || !inserts)
        return;
    // A repeated apply (after another page's refusal) starts again from the user's checks.
    TakeBack(deletes, m_wroteDeletes);
    TakeBack(inserts, m_wroteInserts);
    const RecordField owner(stored, D::Number), address(stored, D::StrIPAddress);
    for (uint32_t r = 0; owner.ok() && r < stored->GetRowCount(); ++r) {
        const std::string from = owner.Get(stored->GetRow(r));
        auto* list = ListOf(wanted, from);
        if (!list)
            continue;
        // A row naming no proxy's WAN side any more goes too.
        const std::string destination = ProxyAt(address.Get(stored->GetRow(r)));
        if (auto it = std::find(list->begin(), list->end(), destination); !destination.empty() && it != list->end()) {
            list->erase(it); // stored already
        } else if (!deletes->FindRowByKey(stored->GetKeyRow(r))) {
            deletes->AddRow(stored->GetRow(r), stored->GetKeyRow(r));
            m_wroteDeletes.emplace_back(from, address.Get(stored->GetRow(r)));
        }
    }
    std::vector<uint8_t> row(inserts->GetRowLength());
    const RecordField newOwner(inserts, D::Number), newAddress(inserts, D::StrIPAddress);
    for (const auto& [key, list] : wanted)
        for (const std::string& destination : list) {
            std::string wan;
            if (!AddressOf(destination, &wan)) {
                const int32_t item = FindNodeItem(m_list, destination);
                const std::string named =
                    (item >= 0 ? m_list.GetItemText(item, 0) + " (" + destination + ")" : destination);
                if (std::find(m_unsaved.begin(), m_unsaved.end(), named) == m_unsaved.end())
                    m_unsaved.push_back(named);
                continue;
            }
            std::fill(row.begin(), row.end(), uint8_t(0));
            newOwner.Set(row.data(), key);
            newAddress.Set(row.data(), wan);
            if (GetChangeRecord(inserts, row.data()))
                m_wroteInserts.emplace_back(key, wan);
        }
}

void CALGMulticastPage::OnOK()
{
    CNodePropertyPage::OnOK();
    m_unsaved.clear();
    if (!m_changed || !m_loaded)
        return;
    Distribution wanted = m_map;
    for (int32_t i = 0; i < m_list.GetItemCount(); ++i) {
        auto* item = dynamic_cast<ALGItemData*>(m_list.GetItemRecord(i));
        if (!item || !item->changed)
            continue;
        for (auto& [key, list] : wanted) {
            const bool held = std::find(list.begin(), list.end(), item->number) != list.end();
            if (item->state == IDI_CHECKED && !held && !SameNode(key, item->number))
                list.push_back(item->number);
            else if (item->state == IDI_UNCHECKED)
                std::erase(list, item->number);
        }
    }
    WriteDistribution(std::move(wanted));
}

BOOL CALGMulticastPage::ConfirmApply()
{
    if (!m_unsaved.empty()) {
        std::string names;
        for (const std::string& name : m_unsaved)
            names += (names.empty() ? "" : "\n") + name;
        AfxMessageBox(FormatResString(IDS_PROXIES_WITHOUT_SETTINGS, {names}), MB_OK | MB_ICONEXCLAMATION);
    }
    return CNodePropertyPage::ConfirmApply();
}

void CALGMulticastPage::AfterApply()
{
    CNodePropertyPage::AfterApply();
    m_changed = false;
    m_wroteInserts.clear();
    m_wroteDeletes.clear();
    if (!m_unsaved.empty()) {
        m_unsaved.clear();
        LoadData();
    }
}

void CALGMulticastPage::FollowNodeChanges(const CDataSet& applied)
{
    const CBaseData* nodes = applied.GetTable(N::kId);
    const RecordField number(nodes, N::Number), description(nodes, N::Description);
    if (!number.ok())
        return;
    switch (applied.GetAction()) {
    case DB_ADDNEW:
        FillProxies(nodes);
        SortItems();
        break;
    case DB_UPDATE:
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
            const std::string before = SavedKeyText(*nodes, r), now = number.Get(nodes->GetRow(r));
            if (before != now) {
                for (auto it = m_map.begin(); it != m_map.end(); ++it)
                    if (SameNode(it->first, before)) {
                        std::vector<std::string> moved = std::move(it->second);
                        m_map.erase(it);
                        m_map[now] = std::move(moved);
                        break;
                    }
                for (auto& [key, list] : m_map)
                    std::replace(list.begin(), list.end(), before, now);
            }
            const int32_t item = FindNodeItem(m_list, before);
            auto* record = item >= 0 ? dynamic_cast<ALGItemData*>(m_list.GetItemRecord(item)) : nullptr;
            if (!record)
                continue;
            // The item keeps its check and changed flag under its new number and name.
            record->number = now;
            record->name = description.Get(nodes->GetRow(r));
            m_list.SetItemText(item, 0, record->name);
            m_list.SetItemText(item, 1, now);
        }
        break;
    case DB_DELETE:
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
            const std::string gone = SavedKeyText(*nodes, r);
            if (const int32_t item = FindNodeItem(m_list, gone); item >= 0)
                m_list.DeleteItem(item);
            for (auto& [key, list] : m_map)
                std::erase(list, gone);
        }
        break;
    default: break;
    }
}

void CALGMulticastPage::OnKernelUpdate(const DocHint& hint)
{
    CNodePropertyPage::OnKernelUpdate(hint);
    if (m_bInvalid || !m_pSheet || !m_loaded || hint.code != HINT_DB_APPLIED ||
        !m_pSheet->IsSelectedServer(hint.server))
        return;
    const CDataSet& applied = hint.server->GetReceivedSet();
    FollowNodeChanges(applied);
    // Another distribution of a selected proxy: the checks start again from it.
    const CBaseData* rows = applied.GetTable(D::kId);
    const RecordField owner(rows, D::Number);
    for (uint32_t r = 0; owner.ok() && r < rows->GetRowCount(); ++r)
        if (ListOf(m_map, owner.Get(rows->GetRow(r)))) {
            LoadData();
            return;
        }
}
