/*
 * Keeps the pages of bridge services in step with the calls those services hold. ServiceHasCalls
 * reads the node status; the lock asks it when a control is to be enabled, and
 * SetServiceCallWarning turns it into a pending warning. A status change arrives in
 * OnKernelUpdate, which runs the enabling again. A page that warns can compare SnapshotUpdates
 * from before and after its OnOK, and ConfirmApply later asks what is pending.
 */
#include "pages/bridge/ZRBServiceBasePage.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/BaseData.h"
#include "kernel/tables/NodeKind.h"
#include "sheet/MultiPropertySheet.h"

#include <algorithm>

namespace {

using Z = tables::ZRBridgeService;

} // namespace

bool IsZRBServiceKind(uint64_t kind)
{
    return (MaskHigh(kind) & MaskHigh(NODE_KIND_ZRB_SERVICE | NODE_KIND_ZRB_A_SERVICE | NODE_KIND_ZRB_B_SERVICE)) != 0;
}

bool ServiceHasCalls(CKernelData* server, const std::string& number)
{
    const CNodeStatus* status = server ? server->GetNodeStatus(number) : nullptr;
    return status && (!status->GetPbxCalls().empty() || !status->GetEndpointCalls().empty());
}

void SetServiceCallWarning(CMultiPropertySheet* sheet, bool changed, int slot)
{
    // Without a change the slot keeps what it held, so a warning set earlier is not cleared.
    if (!sheet || !changed)
        return;
    const std::vector<SelectionInfo::Item>& items = sheet->GetSelection().GetItems();
    bool inCall = false;
    // Counts down without wrapping below zero: with two items the body sees index 1, then 0, and
    // the loop ends early at the first service in a call.
    for (size_t i = items.size(); i-- > 0 && !inCall;)
        if (IsZRBServiceKind(items[i].kind))
            inCall = ServiceHasCalls(items[i].server, items[i].key);
    sheet->SetApplyWarning(slot, inCall ? 1 : 0);
}

BOOL CZRBServiceCallLock::EnableControl(CItemPropertyPage* page, CWnd* control, BOOL enable)
{
    auto* service = dynamic_cast<CZRBServiceBasePage*>(page);
    // The lock can only turn a request to enable into a disable. A page of another class gets the
    // default rule alone.
    if (enable && service && service->AnySelectedServiceInCall())
        enable = FALSE;
    return CDefaultControlApplicability::EnableControl(page, control, enable);
}

CZRBServiceBasePage::CZRBServiceBasePage(int32_t templateId, uint32_t helpId,
                                         std::span<const binding::Binding> bindings, bool lockedByCalls)
    : CNodePropertyPage(templateId, helpId, bindings), m_lockedByCalls(lockedByCalls)
{
    WatchTable(Z::kId);
}

BOOL CZRBServiceBasePage::OnInitDialog()
{
    // Installed ahead of the base's initialisation, so enabling done there already meets the lock.
    // m_lock is a member and so lives as long as the page.
    if (m_lockedByCalls)
        SetApplicabilityForAllControls(&m_lock);
    return CNodePropertyPage::OnInitDialog();
}

void CZRBServiceBasePage::LoadData()
{
    CNodePropertyPage::LoadData();
    LoadingScope loading(*this);
    UpdateEnabling();
}

void CZRBServiceBasePage::OnKernelUpdate(const DocHint& hint)
{
    CNodePropertyPage::OnKernelUpdate(hint);
    // hint.server is used below only after IsSelectedServer has accepted it.
    if (m_bInvalid || !m_pSheet || hint.code != HINT_NODE_STATUS || !m_pSheet->IsSelectedServer(hint.server))
        return;
    const std::vector<std::string> keys = GetSelectionKeys();
    if (std::find(keys.begin(), keys.end(), hint.server->GetLastStatusNode()) == keys.end())
        return;
    LoadingScope loading(*this);
    // The bindings' rules go first, since an UpdateEnabling may do no more than switch controls
    // off; they bring the controls back when the calls end.
    Bindings().ApplyEnables();
    UpdateEnabling();
}

BOOL CZRBServiceBasePage::ConfirmApply()
{
    if (!m_pSheet)
        return TRUE;
    // When both are pending, only the session question is asked and its answer alone decides.
    if (m_pSheet->GetApplyWarning(WARN_ZRB_SESSION) == 1)
        return m_pSheet->ShowApplyWarning(WARN_ZRB_SESSION);
    if (m_pSheet->GetApplyWarning(WARN_ZRB_MULTICAST) == 1)
        return m_pSheet->ShowApplyWarning(WARN_ZRB_MULTICAST);
    return TRUE;
}

bool CZRBServiceBasePage::AnySelectedServiceInCall()
{
    CKernelData* server = GetKernelData(0);
    if (!server)
        return false;
    for (const std::string& key : GetSelectionKeys())
        if (ServiceHasCalls(server, key))
            return true;
    return false;
}

std::vector<uint8_t*> CZRBServiceBasePage::GetServiceRecords()
{
    std::vector<uint8_t*> records;
    GetRecordsByKeys(GetSelectionKeys(), Z::kId, records);
    return records;
}

void CZRBServiceBasePage::SetServiceCallWarning(bool changed, int slot)
{
    ::SetServiceCallWarning(m_pSheet, changed, slot);
}

std::vector<uint8_t> CZRBServiceBasePage::SnapshotUpdates(std::initializer_list<int16_t> tables)
{
    std::vector<uint8_t> bytes;
    if (!m_pSheet)
        return bytes;
    for (int16_t id : tables)
        if (const CBaseData* table = m_pSheet->GetUpdates().GetTable(id)) {
            // A table with no rows still leaves its id byte, so it differs from an absent one.
            // Compare only snapshots taken with the same table list.
            bytes.push_back(uint8_t(id));
            for (uint32_t r = 0; r < table->GetRowCount(); ++r)
                bytes.insert(bytes.end(), table->GetRow(r), table->GetRow(r) + table->GetRowLength());
        }
    return bytes;
}
