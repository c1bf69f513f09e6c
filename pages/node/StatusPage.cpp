/*
 * Merges the last logon and logoff times of the selected nodes into two text fields. IsApplicable
 * decides whether the page is offered, FillControls reads both times from the cached node table,
 * and TimeText turns them into local text or the text for never.
 */
#include "pages/node/ServicePages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/ServicePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

#include <ctime>

namespace {

using Ids = StatusPageIds;
using N = tables::NodeBase;

} // namespace

const PageClass CStatusPage::kClass = MakePageClass<CStatusPage>("CStatusPage");
const PageRegistration registered(CStatusPage::kClass);

CStatusPage::CStatusPage() : CNodeBasePropertyPage(Ids::IDD, Ids::kHelpId)
{
}

BOOL CStatusPage::IsApplicable(const SelectionInfo* selection)
{
    // The base check comes first because the selection is dereferenced right after it.
    if (!CNodeBasePropertyPage::IsApplicable(selection) || (m_pSheet && m_pSheet->IsWizardSheet()))
        return FALSE;
    CKernelData* server = selection->GetItem(0).server;
    const CBaseData* nodes = server ? server->GetTable(N::kId) : nullptr;
    if (!nodes)
        return FALSE;
    RecordField description(nodes, N::Description);
    // A template never logs on, and the nodes of a zone log on to another kernel.
    for (const SelectionInfo::Item& item : selection->GetItems()) {
        // One unfit node, or one missing from the cache, rules the page out for the whole
        // selection. The items are looked up on the first item's server.
        const uint8_t* node = server->FindRecord(item.key.c_str(), N::kId);
        if (!node || description.Get(node) == "Template" || server->GetZoneNode(node))
            return FALSE;
    }
    return TRUE;
}

std::string CStatusPage::TimeText(int64_t seconds)
{
    if (seconds <= 0)
        return LoadResString(IDS_NEVER);
    const std::time_t t = std::time_t(seconds);
    std::tm local{};
    char text[128] = {};
    // A time that cannot be converted, or whose text does not fit the buffer, gives an empty text.
    if (!localtime_r(&t, &local) || std::strftime(text, sizeof text, "%x %X", &local) == 0)
        return {};
    return text;
}

void CStatusPage::FillControls(const std::vector<uint8_t*>& records)
{
    const CBaseData* nodes = GetCachedTable(N::kId);
    std::string logon = MERGE_TEXT_UNSET, logout = MERGE_TEXT_UNSET;
    if (nodes) {
        // A time is 4 bytes of seconds since 1970, read signed: one before 1970 was never.
        RecordField connect(nodes, N::LastConnectTime);
        RecordField disconnect(nodes, N::LastDisconnectTime);
        for (const uint8_t* node : records) {
            // The casts restore the sign: a stored 0xFFFFFFFF becomes -1, which TimeText shows as
            // never.
            MergeStringValue(&logon, TimeText(int32_t(uint32_t(connect.Get(node)))), true, false);
            MergeStringValue(&logout, TimeText(int32_t(uint32_t(disconnect.Get(node)))), true, false);
        }
    }
    // Without a node table or records the marker is still unset and the field is left empty.
    SetDlgItemText(Ids::IDC_LOGON, logon == MERGE_TEXT_UNSET ? std::string() : logon);
    SetDlgItemText(Ids::IDC_LOGOUT, logout == MERGE_TEXT_UNSET ? std::string() : logout);
}
