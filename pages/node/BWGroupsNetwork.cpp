/*
 * Lists the IP networks of one bandwidth group and writes the list back as a whole. LoadData
 * copies the group's rows from the kernel table into the grid's entries, and these entries, not
 * the cells, are what the tester, the validation and OnOK work on. Each change to them has to
 * raise T_NETWORKS, because OnValidate and OnOK skip the list without it. OnOK expects entries
 * that OnValidate has checked, and puts its result in the sheet's change sets.
 */
#include "pages/node/BWGroupPages.h"

#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/BWGroupsNetworkIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"
#include "ui/IPMaskCheck.h"
#include "ui/ListControls.h"

#include <strings.h>

namespace {

using Ids = BWGroupsNetworkIds;
using M = tables::BWGroupMasks;
using G = CGroupNetworkGrid;

constexpr size_t kAddressChars = 16;
constexpr size_t kKeyChars = 32;

} // namespace

const PageClass CBWGroupsNetwork::kClass = MakePageClass<CBWGroupsNetwork>("CBWGroupsNetwork");
const PageRegistration registered(CBWGroupsNetwork::kClass);

CBWGroupsNetwork::CBWGroupsNetwork() : CNodePropertyPage(Ids::IDD, Ids::kHelpId)
{
}

BOOL CBWGroupsNetwork::IsApplicable(const SelectionInfo* selection)
{
    return selection && selection->GetCount() == 1 && CNodePropertyPage::IsApplicable(selection);
}

BOOL CBWGroupsNetwork::OnInitDialog()
{
    m_grid.SubclassDlgItem(Ids::IDC_NETWORKS, this);
    m_grid.Initialize(this);
    m_start.SubclassDlgItem(Ids::IDC_START, this);
    m_end.SubclassDlgItem(Ids::IDC_END, this);
    m_test.SubclassDlgItem(Ids::IDC_TEST_ADDRESS, this);
    return CNodePropertyPage::OnInitDialog();
}

std::string CBWGroupsNetwork::GroupKey() const
{
    const std::vector<std::string> keys = GetSelectionKeys();
    return keys.empty() ? std::string() : keys.front().substr(0, kKeyChars);
}

void CBWGroupsNetwork::LoadData()
{
    CNodePropertyPage::LoadData();
    // Keeps OnPageNotify from acting on notices raised while the controls are being filled.
    LoadingScope loading(*this);
    for (CKQIPEdit* edit : {&m_start, &m_end, &m_test})
        edit->ClearData();
    m_start.SetReadOnly(TRUE);
    m_end.SetReadOnly(TRUE);
    m_inRange = false;
    if (auto* box = GetDlgItemAs<CButton>(Ids::IDC_IN_RANGE))
        box->SetCheck(BST_UNCHECKED);
    m_grid.EnableWindow(TRUE);
    m_grid.SetReadOnly(!IsEditable());

    CKernelData* server = GetKernelData(0);
    const CBaseData* masks = server ? server->GetTable(M::kId) : nullptr;
    // Without both tables the grid keeps the rows it has, since clearing it would look like a
    // group with no networks.
    if (masks && server->GetTable(tables::BWGroup::kId)) {
        m_grid.Clear();
        RecordField number(masks, M::Number), mask(masks, M::Mask), address(masks, M::strIPAddress);
        const std::string key = GroupKey();
        int32_t index = 0;
        for (uint32_t r = 0; r < masks->GetRowCount(); ++r, ++index) {
            const uint8_t* row = masks->GetRow(r);
            if (strcasecmp(number.Get(row).c_str(), key.c_str()) == 0)
                m_grid.Entries().push_back({index, number.Get(row), mask.Get(row), address.Get(row)});
        }
        // An empty group still gets one blank row to type into. OnOK skips it if it stays blank.
        if (m_grid.Entries().empty())
            m_grid.Entries().push_back({0, "-1", "", ""});
        for (size_t i = 0; i < m_grid.Entries().size(); ++i)
            m_grid.AppendNetworkRow(i);
        const int32_t last = m_grid.GetRowCount();
        m_grid.SetCurrentCell(last, G::COL_ADDRESS);
        m_grid.SelectRows(last, last);
    }
    // Filling the grid is no edit. A flag left up here would make OnOK rewrite a list the user has
    // not changed.
    m_nModifiedGroups = 0;
    SetModified(FALSE);
}

void CBWGroupsNetwork::RunTest()
{
    GroupNetworkItemData* entry = m_grid.GetTestEntry();
    if (!entry)
        return;
    if (const std::optional<NetworkRange> range = GetNetworkRange(entry->address, entry->mask)) {
        const std::string network = FormatIPv4(range->network);
        m_start.SetAddress(network);
        m_end.SetAddress(FormatIPv4(range->broadcast));
        // The stored row names the network itself; the cell keeps what was typed.
        if (entry->address != network) {
            entry->address = network;
            Touch(T_NETWORKS);
        }
        std::string tested;
        m_test.GetAddress(tested);
        m_inRange = IsInNetwork(tested, *range);
    }
    if (auto* box = GetDlgItemAs<CButton>(Ids::IDC_IN_RANGE))
        box->SetCheck(m_inRange ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CBWGroupsNetwork::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading() || code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case Ids::IDC_ADD: m_grid.InsertNetworkRow(); return TRUE;
    case Ids::IDC_REMOVE: m_grid.RemoveNetworkRow(); return TRUE;
    case Ids::IDC_TEST: RunTest(); return TRUE;
    default: return FALSE;
    }
}

void CBWGroupsNetwork::OnValidate(CDataExchange* pDX)
{
    if (pDX->Failed())
        return;
    // A cell still in edit is stored (or refused, and the user stays in it) first.
    if (!m_grid.TransferCurrentCell()) {
        pDX->FailOn(Ids::IDC_NETWORKS);
        return;
    }
    // An untouched list is not written by OnOK, so old rows in it do not keep the user from
    // leaving the page.
    if (!(m_nModifiedGroups & T_NETWORKS))
        return;
    // Rows loaded from the kernel or left half typed are checked as a whole too.
    const std::vector<GroupNetworkItemData>& entries = m_grid.Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        for (auto [col, text] : {std::pair{G::COL_ADDRESS, &entries[i].address}, {G::COL_MASK, &entries[i].mask}})
            if (!IsValidIPAddress(*text, TRUE)) {
                AfxMessageBox(IDS_INVALID_ADDRESS, MB_OK | MB_ICONEXCLAMATION);
                // Grid rows count from 1 and entries from 0, so a bad entry 0 puts the cursor in
                // row 1.
                m_grid.SetCurrentCell(int32_t(i) + 1, col);
                pDX->FailOn(Ids::IDC_NETWORKS);
                return;
            }
}

void CBWGroupsNetwork::OnOK()
{
    CNodePropertyPage::OnOK();
    if (!(m_nModifiedGroups & T_NETWORKS) || !m_pSheet)
        return;
    const std::string key = GroupKey();
    CDataSet& target = m_pSheet->IsWizardSheet() ? m_pSheet->GetUpdates() : m_pSheet->GetInserts();
    CBaseData* added = GetChangeTable(&target, M::kId);
    if (!added)
        return;
    // The loop below runs from the last row to the first, so that deleting a row does not shift
    // one that is still to be visited.
    RecordField number(added, M::Number), mask(added, M::Mask), address(added, M::strIPAddress);
    // What an earlier apply of the page wrote goes first: the list is written whole.
    for (uint32_t r = added->GetRowCount(); r-- > 0;)
        if (number.Get(added->GetRow(r)) == key)
            added->DeleteRow(r);
    // A node still being created in a wizard has no stored rows to delete.
    if (!m_pSheet->IsWizardSheet()) {
        CBaseData* gone = GetChangeTable(&m_pSheet->GetDeletes(), M::kId);
        const CBaseData* cached = GetCachedTable(M::kId);
        if (gone && cached) {
            RecordField cachedNumber(cached, M::Number);
            // Applying the page twice meets the same cached rows again; the key lookup keeps each
            // of them in the deletes once.
            for (uint32_t r = 0; r < cached->GetRowCount(); ++r)
                if (cachedNumber.Get(cached->GetRow(r)) == key && !gone->FindRowByKey(cached->GetKeyRow(r)))
                    gone->AddRow(cached->GetRow(r), cached->GetKeyRow(r));
        }
    }
    std::vector<uint8_t> row(added->GetRowLength(), 0);
    for (const GroupNetworkItemData& entry : m_grid.Entries()) {
        // Blank and half-filled rows are dropped. If no row is left, just the deletes remain and
        // the group ends up without networks.
        if (entry.mask.empty() || entry.address.empty())
            continue;
        // One buffer serves all the rows, so it is cleared each time; a short address could
        // otherwise keep the tail of a longer one before it.
        std::fill(row.begin(), row.end(), 0);
        number.Set(row.data(), key);
        mask.Set(row.data(), entry.mask.substr(0, kAddressChars));
        address.Set(row.data(), entry.address.substr(0, kAddressChars));
        GetChangeRecord(added, row.data());
    }
}
