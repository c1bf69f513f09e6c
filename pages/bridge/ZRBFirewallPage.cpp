/*
 * Edits a bridge's two port starts through bindings and its gatekeeper address through a
 * CAddressField, which needs its own calls for attaching, loading, validating and writing.
 * Validation works on each record's resulting ports, mixing typed values with stored ones. OnOK
 * compares the sheet's pending rows before and after the base class has run, and on a difference
 * sets the session warning that ConfirmApply later tests.
 */
#include "kernel/data/KernelData.h"
#include "kernel/tables/BaseData.h"
#include "pages/bridge/AddressField.h"
#include "pages/bridge/ZRBServiceBasePage.h"
#include "res/StringTable.h"
#include "res/dialogs/ZRBServicePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/NodePropertyPage.h"
#include "sheet/PageRegistry.h"
#include "ui/DataExchange.h"

#include <cstdlib>

namespace {

using Ids = ZRBFirewallPageIds;
using B = tables::ZRBridgeMCU;
using N = tables::NodeBase;

constexpr uint32_t T_RTP = 0x1, T_H245 = 0x2, T_GK = 0x4;
// A bridge's port plan: the RTP ports and the H.245 ports from their starts, the two
// ranges apart.
constexpr int64_t kRtpPorts = 544, kH245Ports = 152;

const binding::Binding kBindings[] = {
    binding::Int(Ids::IDC_RTP_START, B::RTPPortsRangeFrom).Spin(Ids::IDC_RTP_SPIN).Range(1024, 65535, 2).Touched(T_RTP),
    binding::Int(Ids::IDC_H245_START, B::H245PortsRangeFrom)
        .Spin(Ids::IDC_H245_SPIN)
        .Range(1024, 65535)
        .Touched(T_H245),
};

// The range that starts lower decides which size counts, and the distance must exceed it. With RTP
// at 3000, H.245 at 3544 fails and 3545 passes; with H.245 at 3000, RTP must be at least 3153.
bool PortsApart(int64_t rtp, int64_t h245)
{
    return h245 >= rtp ? h245 - rtp > kRtpPorts : rtp - h245 > kH245Ports;
}

// "Network Settings" of a conference bridge: where its RTP and H.245 ports start, and its
// gatekeeper. A change ends the sessions of the bridge's services, which the user is
// asked about when one of them is in a call.
class CZRBFirewallPage : public CNodePropertyPage {
public:
    static const PageClass kClass;
    CZRBFirewallPage()
        : CNodePropertyPage(Ids::IDD, Ids::kHelpId, kBindings), m_address(Ids::IDC_GK_ADDRESS, B::GKAddress, T_GK)
    {
    }
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL OnInitDialog() override
    {
        // Attached before the base class initialises the dialog, because OnLoad shows the address
        // through this edit.
        m_address.Attach(*this);
        return CNodePropertyPage::OnInitDialog();
    }

    void OnOK() override
    {
        const std::vector<uint8_t> before = Snapshot();
        CNodePropertyPage::OnOK();
        // Without a sheet both snapshots are empty and equal, so SetChildServiceCallWarning is not
        // reached and can use m_pSheet without a check.
        if (Snapshot() != before)
            SetChildServiceCallWarning();
    }

    BOOL ConfirmApply() override
    {
        // Only level 1, set when a call was found, asks the user; otherwise the apply goes ahead.
        if (m_pSheet && m_pSheet->GetApplyWarning(WARN_ZRB_SESSION) == 1)
            return m_pSheet->ShowApplyWarning(WARN_ZRB_SESSION);
        return TRUE;
    }

protected:
    void OnLoad() override
    {
        std::vector<uint8_t*> records;
        GetBoundRecords(B::kId, records);
        m_address.Load(*this, records);
        // With no bridge records there is nothing to write to, so the address and the defaults
        // button are disabled.
        EnableControl(Ids::IDC_GK_ADDRESS, !records.empty());
        EnableControl(Ids::IDC_DEFAULTS, !records.empty());
    }

    BOOL OnPageNotify(int32_t id, int32_t code) override
    {
        // Loading changes the address edit too; ignoring notifications meanwhile keeps a load from
        // counting as the user's touch.
        if (IsLoading())
            return FALSE;
        if (id == Ids::IDC_GK_ADDRESS && code == EN_CHANGE) {
            Touch(T_GK);
            return TRUE;
        }
        if (id == Ids::IDC_DEFAULTS && code == BN_CLICKED) {
            // The edits' own changes touch them.
            SetDlgItemText(Ids::IDC_RTP_START, "5004");
            SetDlgItemText(Ids::IDC_H245_START, "3000");
            return TRUE;
        }
        return FALSE;
    }

    // After the ports' own checks: the two ranges apart for every bridge (a port left as
    // it was is each bridge's own), then the gatekeeper's address.
    void OnValidate(CDataExchange* pDX) override
    {
        // Bridges whose ports were not touched are not checked, so stored values alone cannot
        // block the page.
        if (m_nModifiedGroups & (T_RTP | T_H245)) {
            std::vector<uint8_t*> records;
            GetBoundRecords(B::kId, records);
            const CBaseData* table = GetCachedTable(B::kId);
            for (const uint8_t* record : table ? records : std::vector<uint8_t*>{}) {
                int64_t rtp = 0, h245 = 0;
                CBindingEngine::ReadInt(*table, record, B::RTPPortsRangeFrom, rtp);
                CBindingEngine::ReadInt(*table, record, B::H245PortsRangeFrom, h245);
                // A touched edit replaces the stored value for every bridge, while an untouched
                // one leaves each bridge its own. If only RTP is typed as 5004, a bridge with
                // H.245 at 3000 passes, but one at 5200 fails, being just 196 above.
                if (m_nModifiedGroups & T_RTP)
                    rtp = Number(Ids::IDC_RTP_START, rtp);
                if (m_nModifiedGroups & T_H245)
                    h245 = Number(Ids::IDC_H245_START, h245);
                if (!PortsApart(rtp, h245)) {
                    // The error goes to an edit the user changed, and to the RTP one when both
                    // were.
                    pDX->FailOn(m_nModifiedGroups & T_RTP ? Ids::IDC_RTP_START : Ids::IDC_H245_START,
                                FormatInOrder(LoadResString(IDS_ZRB_PORT_PLAN),
                                              {std::to_string(kRtpPorts), std::to_string(kH245Ports)}));
                    return;
                }
            }
        }
        std::string address;
        // An untouched address is not checked, so an edit left empty because the bridges differ
        // does not stop the page.
        if ((m_nModifiedGroups & T_GK) && m_address.IsUsable() && !m_address.Read(&address))
            pDX->FailOn(Ids::IDC_GK_ADDRESS, LoadResString(IDS_INVALID_ADDRESS));
    }

    bool OnWriteRecord(int16_t tableId, CBaseData& change, uint8_t* copy) override
    {
        return tableId == B::kId && m_address.Write(*this, change, copy);
    }

private:
    // The number an edit holds (checked already), else the fallback.
    int64_t Number(int32_t id, int64_t fallback) const
    {
        // The whole text must be a number: "5004" gives 5004, while "5004x" or an empty edit gives
        // the fallback.
        const std::string text = GetDlgItemText(id);
        char* end = nullptr;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        return text.empty() || !end || *end != '\0' ? fallback : int64_t(v);
    }

    // Joins the raw bytes of the bridge rows waiting in the sheet's updates, so an added row or a
    // changed byte makes two snapshots differ. A missing sheet or table gives an empty result.
    std::vector<uint8_t> Snapshot() const
    {
        std::vector<uint8_t> bytes;
        const CBaseData* table = m_pSheet ? m_pSheet->GetUpdates().GetTable(B::kId) : nullptr;
        for (uint32_t r = 0; table && r < table->GetRowCount(); ++r)
            bytes.insert(bytes.end(), table->GetRow(r), table->GetRow(r) + table->GetRowLength());
        return bytes;
    }

    // Warning 3 when a service of a selected bridge is in a call, else none.
    void SetChildServiceCallWarning()
    {
        const std::vector<SelectionInfo::Item>& items = m_pSheet->GetSelection().GetItems();
        bool inCall = false;
        // The search ends at the first service with calls, as one is enough for the warning. Items
        // without a server, node table or bridge record are skipped.
        for (size_t i = items.size(); i-- > 0 && !inCall;) {
            CKernelData* server = items[i].server;
            const CBaseData* nodes = server ? server->GetTable(N::kId) : nullptr;
            const uint8_t* bridge = server ? server->FindRecord(items[i].key.c_str(), N::kId) : nullptr;
            if (!nodes || !bridge)
                continue;
            // Services are found as node rows whose ParentUniqueID equals the bridge's UniqueID,
            // and each is then checked for calls by its Number.
            const RecordField parentOf(nodes, N::ParentUniqueID);
            const int32_t id = RecordField(nodes, N::UniqueID).Get(bridge);
            for (uint32_t r = 0; r < nodes->GetRowCount() && !inCall; ++r)
                if (parentOf.Get(nodes->GetRow(r)) == id)
                    inCall = ServiceHasCalls(server, RecordField(nodes, N::Number).Get(nodes->GetRow(r)));
        }
        // Level 0 is written as well, so a later change made with no service in a call replaces an
        // earlier 1.
        m_pSheet->SetApplyWarning(WARN_ZRB_SESSION, inCall ? 1 : 0);
    }

    CAddressField m_address;
};

const PageClass CZRBFirewallPage::kClass = MakePageClass<CZRBFirewallPage>("CZRBFirewallPage");
const PageRegistration registered(CZRBFirewallPage::kClass);

} // namespace
