/*
 * Shows the state and addresses of the proxy's LAN and WAN sides and lets the user switch its
 * operation. OnLoad merges the states of all bound proxies and rebuilds m_locked from the result,
 * and a status update for a selected node runs the load again. Clicking the switch passes its
 * state to the other proxy pages at once, before anything is applied. When the record is written,
 * OnWriteRecord decides whether the change calls for the restart warning.
 */
#include "pages/node/QJPropertyPage.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "res/StringTable.h"
#include "res/dialogs/QJPagesIds.h"
#include "sheet/MultiPropertySheet.h"

#include <algorithm>

namespace {

using Ids = QJSettingsPageIds;
using G = tables::GKRelay;

constexpr uint32_t T_LAN = 0x1, T_WAN = 0x2, T_OPERATION = 0x4;

// The two MAC addresses are display only, so they carry no touched bit.
const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_ENABLE, G::AllowCallsBehindNATAndFirewall).Touched(T_OPERATION),
    binding::Text(Ids::IDC_LAN_MAC, G::MACAddressOfLANProxy).ReadOnly(),
    binding::IPv4(Ids::IDC_LAN_IP, G::IPAddressOfLANProxy).Touched(T_LAN),
    binding::Text(Ids::IDC_WAN_MAC, G::MACAddressOfWANProxy).ReadOnly(),
    binding::IPv4(Ids::IDC_WAN_IP, G::IPAddressOfWANProxy).Touched(T_WAN),
};

std::string StateText(bool connected)
{
    return LoadResString(connected ? IDS_CONNECTED : IDS_PROXY_NOT_CONNECTED);
}

// "Server Settings": whether the proxy relays at all, and the addresses of its two sides
// with the state of each. A side's address can be changed only while the state of that
// side is known and the proxy has one network card.
class CQJSettingsProprtyPage : public CQJPropertyPage {
public:
    static const PageClass kClass;
    CQJSettingsProprtyPage() : CQJPropertyPage(Ids::IDD, Ids::kHelpId, kBindings) {}
    const PageClass* GetPageClass() const override { return &kClass; }

    void OnKernelUpdate(const DocHint& hint) override
    {
        CQJPropertyPage::OnKernelUpdate(hint);
        if (m_bInvalid || !m_pSheet || hint.code != HINT_NODE_STATUS || !m_pSheet->IsSelectedServer(hint.server))
            return;
        // Status updates for nodes outside the selection are ignored, which avoids reloading the
        // page for them.
        const std::vector<std::string> keys = GetSelectionKeys();
        if (std::find(keys.begin(), keys.end(), hint.server->GetLastStatusNode()) != keys.end())
            LoadData();
    }

protected:
    void OnLoad() override
    {
        std::vector<uint8_t*> proxies;
        GetBoundRecords(G::kId, proxies);
        const CBaseData* table = GetCachedTable(G::kId);
        CKernelData* server = GetKernelData(0);
        // Starting from the unset markers lets the code below tell a side about which no proxy
        // reported from one with a real state.
        std::string lanText = MERGE_TEXT_UNSET, wanText = MERGE_TEXT_UNSET;
        int32_t lanPartner = MERGE_UNSET, wanPartner = MERGE_UNSET, cards = MERGE_UNSET;
        for (const uint8_t* row : proxies) {
            int64_t position = 0, relay = 0, partner = 0, nics = 0;
            std::string number;
            CBindingEngine::ReadInt(*table, row, G::PositionOfOvXInNetwork, position);
            CBindingEngine::ReadInt(*table, row, G::PositionOfRelayInNetwork, relay);
            CBindingEngine::ReadInt(*table, row, G::PartnerProxyConnectionStatus, partner);
            CBindingEngine::ReadInt(*table, row, G::NumberOfNICs, nics);
            CBindingEngine::ReadText(*table, row, G::Number, number);
            MergeIntValue(&cards, int32_t(nics));
            const CNodeStatus* status = server ? server->GetNodeStatus(number) : nullptr;
            // Either of the two connect bits in the node's status is enough; a node with no status
            // counts as not connected.
            const bool connected =
                status && (status->GetStateHigh() & (TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE)) != 0;
            // A partner state reported by a proxy that is itself disconnected is not relied on:
            // with partner 1 and no connection, seen is 0.
            const int32_t seen = connected ? int32_t(partner) : 0;
            if (position == 1) {
                // The management server on the LAN side: the partner reports the WAN side.
                MergeStringValue(&lanText, StateText(connected), true, false);
                if (relay == 1)
                    MergeIntValue(&wanPartner, int32_t(partner));
                MergeIntValue(&wanPartner, seen);
                MergeIntValue(&wanPartner, int32_t(partner));
            } else {
                // For any other position the two sides swap roles: the proxy's own connection
                // gives the WAN text and its partner the LAN state. A connected proxy with partner
                // 1 thus shows both sides as connected.
                MergeStringValue(&wanText, StateText(connected), true, false);
                MergeIntValue(&lanPartner, seen);
            }
        }
        // A partner state of 0 or 1 takes precedence over the merged text. Without one, the text
        // is used as merged, and a side nobody reported on is left blank.
        const auto shown = [](const std::string& merged, int32_t partner) {
            if (partner == 0 || partner == 1)
                return StateText(partner == 1);
            return merged == MERGE_TEXT_UNSET ? std::string() : merged;
        };
        SetDlgItemText(Ids::IDC_LAN_STATUS, shown(lanText, lanPartner));
        SetDlgItemText(Ids::IDC_WAN_STATUS, shown(wanText, wanPartner));
        // The locks depend on the current selection and status, so those of the previous load are
        // dropped first.
        m_locked.clear();
        // One disconnected proxy with position 2, partner 1 and one card gives lanPartner 0: the
        // state is known, so the LAN address stays editable. With two cards it would be locked.
        if (!((lanPartner == 0 || lanPartner == 1) && cards == 1))
            m_locked.insert(Ids::IDC_LAN_IP);
        if (!((wanPartner == 0 || wanPartner == 1) && cards == 1))
            m_locked.insert(Ids::IDC_WAN_IP);
        // Operation can be switched for exactly one proxy at a time, and not on the template.
        if (!(proxies.size() == 1 && !IsSingleTemplate()))
            m_locked.insert(Ids::IDC_ENABLE);
    }

    BOOL OnPageNotify(int32_t id, int32_t code) override
    {
        if (id != Ids::IDC_ENABLE || code != BN_CLICKED || !m_pSheet)
            return FALSE;
        auto* box = GetDlgItemAs<CButton>(Ids::IDC_ENABLE);
        const BOOL on = box && box->GetCheck() == BST_CHECKED;
        for (int32_t i = 0; i < m_pSheet->GetPageCount(); ++i)
            if (auto* page = dynamic_cast<CQJPropertyPage*>(m_pSheet->GetItemPage(i));
                page && page != this && page->IsCreated())
                page->EnableAll(on);
        return TRUE;
    }

    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override
    {
        if (tableId != G::kId || IsSingleTemplate())
            return false;
        // The default of 1 means that a field which can't be read is not taken for a proxy being
        // switched off.
        int64_t operation = 1;
        CBindingEngine::ReadInt(changeTable, copy, G::AllowCallsBehindNATAndFirewall, operation);
        // Going from 1 to 0 arms the warning, while going from 0 to 1 does not by itself. A
        // changed LAN or WAN address arms it in either case.
        const bool switchedOff = operation == 0 && Changed(changeTable, copy, G::AllowCallsBehindNATAndFirewall);
        if (switchedOff || Changed(changeTable, copy, G::IPAddressOfLANProxy) ||
            Changed(changeTable, copy, G::IPAddressOfWANProxy))
            ArmRestartWarning();
        return false;
    }
};

const PageClass CQJSettingsProprtyPage::kClass = MakePageClass<CQJSettingsProprtyPage>("CQJSettingsProprtyPage");
const PageRegistration registered(CQJSettingsProprtyPage::kClass);

} // namespace
