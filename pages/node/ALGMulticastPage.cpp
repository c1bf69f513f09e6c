/*
 * Supplies the check-list base page with the table, fields and node filter for multicast
 * destinations. The list works with node Numbers while the stored rows hold WAN addresses, so
 * ProxyAt and AddressOf translate between the two through the relay table. LoadData collects the
 * destinations of the selected proxies and fills the list; OnOK writes the checks back. A checked
 * destination without an address is noted in m_unsaved, which ConfirmApply shows to the user and
 * AfterApply clears before it reloads the page.
 */
#include "pages/node/ALGMulticastPage.h"

#include "document/DocHint.h"
#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/NodeListPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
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
        // Only a version that was read and is too low refuses the page: 4240000 does, 4250000 does
        // not. A node that is not found, or whose version cannot be read, does not rule the page
        // out.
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
    // Scans the relay table and returns the first match. An empty address is refused at once,
    // because it would match any relay record that has no WAN address. The loop relies on
    // number.ok() being false when the table is not cached, as relays is dereferenced right after
    // that test.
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
    // Relay records are looked up by the proxy's own Number. Without a record *address keeps its
    // old value; with a record that has no address it becomes empty, and both cases return false.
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
    // Indexing m_held creates an empty list for each selected proxy, so a proxy that distributes
    // to nobody is still present. Selected nodes that are not ALG proxies get no list.
    const RecordField type(nodes, N::NodeTypeMask);
    for (const std::string& key : GetSelectionKeys())
        if (const uint8_t* node = server->FindRecord(key.c_str(), N::kId);
            node && (MaskHigh(uint64_t(type.Get(node))) & kAlgProxyHigh))
            m_held[key];
    // Rows of owners without a list in m_held are passed over, as are rows whose address belongs
    // to no known proxy. With proxies 10 and 11 selected and rows 10 to 20, 10 to 21 and 11 to 20,
    // the lists become {20, 21} and {20}, so 20 is common to both and 21 is not.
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
    // The proxy bit is tested within the high word, so other bits may be set beside it. The record
    // described as "Template" is not offered as a destination.
    return RecordField(nodes, N::Description).Get(row) != "Template" &&
           (MaskHigh(uint64_t(RecordField(nodes, N::NodeTypeMask).Get(row))) & kAlgProxyHigh);
}

std::string CALGMulticastPage::ItemName(const CBaseData* nodes, const uint8_t* row) const
{
    return RecordField(nodes, N::Description).Get(row);
}

int16_t CALGMulticastPage::HoldingsTable() const
{
    return D::kId;
}

std::string CALGMulticastPage::OwnerOf(const CBaseData* table, const uint8_t* row) const
{
    return RecordField(table, D::Number).Get(row);
}

std::string CALGMulticastPage::StoredOf(const CBaseData* table, const uint8_t* row) const
{
    return RecordField(table, D::StrIPAddress).Get(row);
}

void CALGMulticastPage::SetHolding(const CBaseData* table, uint8_t* row, const std::string& owner,
                                   const std::string& stored) const
{
    RecordField(table, D::Number).Set(row, owner);
    RecordField(table, D::StrIPAddress).Set(row, stored);
}

std::string CALGMulticastPage::NodeOfStored(const std::string& stored) const
{
    return ProxyAt(stored);
}

bool CALGMulticastPage::StoredOfNode(const std::string& node, std::string* stored)
{
    if (AddressOf(node, stored))
        return true;
    // The address is missing, so the destination is noted by the name its list item shows, such as
    // "Branch (12)", or by the bare Number when the list has no such item. The same destination
    // may be asked about more than once, so a name already noted is not added again.
    const int32_t item = FindNodeItem(m_list, node);
    const auto* record = item >= 0 ? dynamic_cast<const NodeItemData*>(m_list.GetItemRecord(item)) : nullptr;
    const std::string named = record ? record->name + " (" + node + ")" : node;
    if (std::find(m_unsaved.begin(), m_unsaved.end(), named) == m_unsaved.end())
        m_unsaved.push_back(named);
    return false;
}

void CALGMulticastPage::LoadData()
{
    CNodePropertyPage::LoadData();
    // The scope object lives until the function returns, so the page counts as loading during the
    // whole fill, EndLoad included.
    LoadingScope loading(*this);
    BeginLoad();
    m_list.Init(kColumns, true);
    const bool loaded = LoadDistribution();
    if (loaded)
        FillItems(GetCachedTable(N::kId));
    // EndLoad is called after a failed load too, and is told the result.
    EndLoad(loaded);
}

void CALGMulticastPage::OnOK()
{
    CNodePropertyPage::OnOK();
    // Names from an earlier write are dropped first, so m_unsaved describes this write alone.
    // Nothing is written unless a check changed and the page was loaded, which keeps an unfilled
    // list from replacing stored rows.
    m_unsaved.clear();
    if (m_changed && m_loaded)
        WriteHoldings(WantedByChecks());
}

BOOL CALGMulticastPage::ConfirmApply()
{
    // The message only informs, with one name to a line; whether the apply goes on is decided by
    // the base page.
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
    // The names are cleared before the reload, so the next apply does not report them again. When
    // everything was saved, no reload is asked for here.
    if (!m_unsaved.empty()) {
        m_unsaved.clear();
        LoadData();
    }
}

void CALGMulticastPage::OnKernelUpdate(const DocHint& hint)
{
    CNodePropertyPage::OnKernelUpdate(hint);
    FollowKernel(hint);
}
