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

namespace {

using Ids = ALGMulticastPageIds;
using N = tables::NodeBase;
using D = tables::ALGMulticastDistribution;
using G = tables::GKRelay;

// An ALG proxy's NodeTypeMask (high word).
constexpr uint32_t kAlgProxyHigh = 0x100000;
constexpr uint32_t kColumns[] = {IDS_RULE_TABLE_NAME, IDS_RULE_TABLE_NUMBER};

} // namespace

const PageClass CALGMulticastPage::kClass = MakePageClass<CALGMulticastPage>("CALGMulticastPage");
const PageRegistration registered(CALGMulticastPage::kClass);

CALGMulticastPage::CALGMulticastPage()
    : CNodeCheckListPage(Ids::IDD, Ids::kHelpId,
                         {Ids::IDC_PROXIES, Ids::IDC_SELECT_ALL, Ids::IDC_CLEAR_ALL, kViewSetting, kArrangeSetting})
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
    const BOOL result = CNodeCheckListPage::OnInitDialog();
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
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = GetCachedTable(N::kId);
    if (!server || !server->GetCache() || !nodes)
        return false;
    const RecordField type(nodes, N::NodeTypeMask);
    for (const std::string& key : GetSelectionKeys())
        if (const uint8_t* node = server->FindRecord(key.c_str(), N::kId);
            node && (MaskHigh(uint64_t(type.Get(node))) & kAlgProxyHigh))
            m_held[key];
    const CBaseData* rows = GetCachedTable(D::kId);
    const RecordField owner(rows, D::Number), address(rows, D::StrIPAddress);
    for (uint32_t r = 0; owner.ok() && r < rows->GetRowCount(); ++r)
        if (auto* list = HeldBy(m_held, owner.Get(rows->GetRow(r))))
            if (std::string destination = ProxyAt(address.Get(rows->GetRow(r))); !destination.empty())
                list->push_back(std::move(destination));
    return true;
}

bool CALGMulticastPage::IsListed(const CBaseData* nodes, const uint8_t* row) const
{
    return RecordField(nodes, N::Description).Get(row) != "Template" &&
           (MaskHigh(uint64_t(RecordField(nodes, N::NodeTypeMask).Get(row))) & kAlgProxyHigh);
}

std::string CALGMulticastPage::ItemName(const CBaseData* nodes, const uint8_t* row) const
{
    return RecordField(nodes, N::Description).Get(row);
}

void CALGMulticastPage::LoadData()
{
    CNodePropertyPage::LoadData();
    LoadingScope loading(*this);
    BeginLoad();
    m_list.Init(kColumns, true);
    const bool loaded = LoadDistribution();
    if (loaded)
        FillItems(GetCachedTable(N::kId));
    EndLoad(loaded);
}

void CALGMulticastPage::WriteDistribution(Holdings wanted)
{
    const CBaseData* stored = GetCachedTable(D::kId);
    CBaseData* deletes = m_pSheet ? GetChangeTable(&m_pSheet->GetDeletes(), D::kId) : nullptr;
    CBaseData* inserts = m_pSheet ? GetChangeTable(&m_pSheet->GetInserts(), D::kId) : nullptr;
    if (!stored || !deletes || !inserts)
        return;
    // A repeated apply (after another page's refusal) starts again from the user's checks.
    TakeBack(deletes, D::Number, D::StrIPAddress, m_wroteDeletes);
    TakeBack(inserts, D::Number, D::StrIPAddress, m_wroteInserts);
    const RecordField owner(stored, D::Number), address(stored, D::StrIPAddress);
    for (uint32_t r = 0; owner.ok() && r < stored->GetRowCount(); ++r) {
        const std::string from = owner.Get(stored->GetRow(r));
        auto* list = HeldBy(wanted, from);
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
    if (m_changed && m_loaded)
        WriteDistribution(WantedByChecks());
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
    CNodeCheckListPage::AfterApply();
    if (!m_unsaved.empty()) {
        m_unsaved.clear();
        LoadData();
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
        if (HeldBy(m_held, owner.Get(rows->GetRow(r)))) {
            LoadData();
            return;
        }
}
