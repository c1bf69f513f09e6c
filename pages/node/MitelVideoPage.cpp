/*
 * Edits a phone's video settings, above all the endpoint it is paired with. The pair is stored as
 * the endpoint's UniqueID, while combos, status and messages work with numbers and names, so
 * several helpers translate between them through the node table. FillVideoCombo builds the list
 * and puts UniqueIDs in the item data, and ChosenPair reads the choice back for the other methods.
 * On apply, OnValidate may warn that the endpoint is offline, ConfirmApply asks before it is taken
 * from another phone, and OnOK clears the pair of that other phone in the same set of updates.
 */
#include "document/ConsoleSettings.h"
#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "res/StringTable.h"
#include "res/dialogs/MitelPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/NodePropertyPage.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"

#include <algorithm>
#include <set>

namespace {

using Ids = MitelVideoPageIds;
using N = tables::NodeBase;
using P = tables::MitelPhone;

// Bit of the endpoint combo's binding; without it in m_nModifiedGroups, the validation, the
// question and the unpairing are all skipped.
constexpr uint32_t T_PAIR = 0x02;
// Means "no endpoint" both in the VideoPair field and in the item data of the "None" entry.
constexpr int64_t kNoPair = -1;
// The video endpoints a phone pairs with (NodeTypeMask): DeskTop, Kivo, Corsa, Zephra;
// Brisa, KivoHD.
constexpr uint32_t kEndpointsLow = 0x13200, kEndpointsHigh = 0x80001;
constexpr const char* kRadioSetting = "Mitel Video Page\\VideoRadioOption";
// The text is part of the name under which the answer is remembered, so a change in its spelling
// would lose sight of answers already stored.
constexpr const char* kOfflineAnswer = "Warn Ofline Video Pair";

// The bandwidth is stored in bits per second and shown in kbps: written only when typed,
// so a stored value between two kbps is not cut by an apply of something else.
const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_ENABLE_VIDEO, P::Monitor).Touched(0x01),
    binding::Combo(Ids::IDC_ENDPOINT, P::VideoPair).Touched(T_PAIR),
    binding::Check(Ids::IDC_AUTO_START, P::AutoStartVideo).Touched(0x04),
    binding::Int(Ids::IDC_BANDWIDTH, P::RCIBW)
        .Spin(Ids::IDC_BANDWIDTH_SPIN)
        .Unit(1000)
        .Range(64, 4096, 64)
        .Touched(0x08),
    binding::Int(Ids::IDC_DELAY, P::DelayOffset).Spin(Ids::IDC_DELAY_SPIN).Range(-1000, 1000, 20).Touched(0x10),
};
// Refers to the endpoint combo by its position in kBindings, which must stay second.
const binding::Binding& kPair = kBindings[1];

// "Video Settings": the video endpoint a PBX phone gets its video through, and how.
// Pairing takes the endpoint from the phone it was paired with, once the user agrees.
class CMitelVideoPage : public CNodePropertyPage {
public:
    static const PageClass kClass;
    CMitelVideoPage() : CNodePropertyPage(Ids::IDD, Ids::kHelpId, kBindings) {}
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL OnInitDialog() override
    {
        // The radio buttons are set before the base class initialises the page, because
        // FillVideoCombo reads them. A stored value other than 1 falls back to "show unassigned".
        int32_t option = 0;
        ReadSettingInt(kRadioSetting, &option, 0);
        CheckRadioButton(Ids::IDC_SHOW_UNASSIGNED, Ids::IDC_SHOW_ALL,
                         option == 1 ? Ids::IDC_SHOW_ALL : Ids::IDC_SHOW_UNASSIGNED);
        return CNodePropertyPage::OnInitDialog();
    }

    using CNodePropertyPage::EnableControl;
    BOOL EnableControl(CWnd* control, BOOL enable) override
    {
        // Locks set by OnLoad win over requests to enable a control.
        if (control && m_locked.count(control->GetDlgCtrlID()))
            enable = FALSE;
        return CNodePropertyPage::EnableControl(control, enable);
    }

    void OnKernelUpdate(const DocHint& hint) override
    {
        CNodePropertyPage::OnKernelUpdate(hint);
        // Endpoints added, renamed or removed: the list again, the choice kept.
        if (!m_bInvalid && m_pSheet && hint.code == HINT_DB_APPLIED && m_pSheet->IsSelectedServer(hint.server) &&
            std::find(hint.tables.begin(), hint.tables.end(), N::kId) != hint.tables.end())
            FillVideoCombo(ChosenPair());
    }

    // Asks before the chosen endpoint is taken from another phone. TRUE goes on with the apply;
    // Cancel stops it.
    BOOL ConfirmApply() override
    {
        const int64_t u = ChosenPair();
        if (!(m_nModifiedGroups & T_PAIR) || u == kNoPair)
            return TRUE;
        // Stays empty when the phone has no key yet, so that no stored phone is mistaken for this
        // one.
        const std::string self = GetKeys().empty() ? std::string() : GetKeys()[0];
        std::vector<std::string> paired = PhonesPairedWith(u);
        // No question when the endpoint is free or just this phone has it.
        if (paired.empty() || (paired.size() == 1 && paired[0] == self))
            return TRUE;
        // paired[1] exists here: if the first entry is this phone, the check above has already
        // returned for a list of one.
        const std::string other = paired[0] != self ? paired[0] : paired[1];
        auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_ENDPOINT);
        const std::string endpoint = combo ? combo->GetItemText(combo->GetCurSel()) : std::string();
        const std::string otherName = DescriptionOf(other), selfName = OwnDescription();
        // The message takes five values in order and names the phone that loses the endpoint three
        // times, hence the repeats.
        const std::string text = FormatInOrder(LoadResString(IDS_VIDEO_ENDPOINT_PAIRED),
                                               {endpoint, otherName, selfName, otherName, otherName});
        return AfxMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
    }

    void OnOK() override
    {
        CNodePropertyPage::OnOK();
        const int64_t u = ChosenPair();
        // Nothing to release when the choice is "None" or equals the pair that was loaded.
        if (!m_pSheet || !(m_nModifiedGroups & T_PAIR) || u == kNoPair || u == Bindings().MergedInt(kPair))
            return;
        // The endpoint leaves the phone it was paired with, in the same apply.
        CBaseData* cached = GetCachedTable(P::kId);
        CBaseData* change = cached ? GetChangeTable(&m_pSheet->GetUpdates(), P::kId) : nullptr;
        if (!change)
            return;
        // The selected phone is left out below; its own new pair comes from the combo's binding
        // and must not be reset to none.
        const std::vector<std::string> keys = GetSelectionKeys();
        RecordField number(cached, P::Number);
        RecordField pair(cached, P::VideoPair);
        // The scan does not stop at the first hit, so each other phone stored with this endpoint
        // is unpaired.
        for (uint32_t r = 0; r < cached->GetRowCount(); ++r) {
            const uint8_t* row = cached->GetRow(r);
            if (pair.Get(row) != u || std::find(keys.begin(), keys.end(), number.Get(row)) != keys.end())
                continue;
            if (uint8_t* copy = GetChangeRecord(change, row))
                CBindingEngine::WriteInt(*change, copy, P::VideoPair, kNoPair);
        }
    }

protected:
    void OnLoad() override
    {
        const std::vector<std::string> keys = GetSelectionKeys();
        std::vector<uint8_t*> phones;
        GetBoundRecords(P::kId, phones);
        m_locked.clear();
        // The pair can be edited for exactly one phone that is not the template. The locks come
        // before the calls below, since the EnableControl override reads them.
        if (!(phones.size() == 1 && keys.size() == 1 && DescriptionOf(keys[0]) != "Template"))
            m_locked = {Ids::IDC_SHOW_UNASSIGNED, Ids::IDC_SHOW_ALL, Ids::IDC_ENDPOINT};
        EnableControl(Ids::IDC_SHOW_UNASSIGNED, TRUE);
        EnableControl(Ids::IDC_SHOW_ALL, TRUE);
        // Runs after the radio buttons are dealt with and starts from the stored pair, not from
        // what the combo showed before.
        FillVideoCombo(Bindings().MergedInt(kPair));
    }

    void OnValidate(CDataExchange* pDX) override
    {
        (void)pDX;
        const int64_t u = ChosenPair();
        if (!(m_nModifiedGroups & T_PAIR) || u == kNoPair)
            return;
        // Only a warning: the pair is kept and works once the endpoint comes online.
        CKernelData* server = GetKernelData(0);
        // The status is looked up by node number, so the UniqueID is translated first. A missing
        // status counts as offline, and the warning appears.
        const CNodeStatus* status = server ? server->GetNodeStatus(NumberOf(u)) : nullptr;
        if (status && (status->GetStateHigh() & TEL_DATA_CONNECT_STATE))
            return;
        // Names the setting handed to AdminMessageBox, below the key that ConsoleSettings keeps
        // for message boxes.
        const std::string remembered = ConsoleSettings::MessageBoxesKey() + "\\" + kOfflineAnswer;
        AdminMessageBox(IDS_VIDEO_ENDPOINT_OFFLINE, MB_OK | MB_ICONEXCLAMATION, remembered.c_str());
    }

    BOOL OnPageNotify(int32_t id, int32_t code) override
    {
        if ((id != Ids::IDC_SHOW_UNASSIGNED && id != Ids::IDC_SHOW_ALL) || code != BN_CLICKED)
            return FALSE;
        // ChosenPair is evaluated before the call empties the combo, so the user's choice is
        // carried over to the new list.
        FillVideoCombo(ChosenPair());
        // Stores 0 for "show unassigned" and 1 for "show all", the values OnInitDialog reads back;
        // the two control IDs must therefore stay consecutive.
        WriteSettingInt(kRadioSetting, id - Ids::IDC_SHOW_UNASSIGNED);
        return TRUE;
    }

private:
    // The UniqueID of the chosen endpoint; none for "None", "N/A" and no choice.
    int64_t ChosenPair()
    {
        auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_ENDPOINT);
        // A missing combo is treated like an unset one. The "None" entry needs no case of its own,
        // as its data is already kNoPair.
        const int64_t data = combo ? GetComboItemData(combo) : MERGE_UNSET;
        return data == MERGE_UNSET || data == MERGE_MIXED ? kNoPair : data;
    }

    const CBaseData* Nodes() const
    {
        CKernelData* server = GetKernelData(0);
        return server ? server->GetTable(N::kId) : nullptr;
    }

    // The Number of the node with that UniqueID; "None" when there is none.
    std::string NumberOf(int64_t uniqueId) const
    {
        const CBaseData* nodes = Nodes();
        RecordField number(nodes, N::Number);
        RecordField id(nodes, N::UniqueID);
        for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r)
            if (id.Get(nodes->GetRow(r)) == uniqueId)
                return number.Get(nodes->GetRow(r));
        // The text returned for an unknown ID is the same one FillVideoCombo uses as the key of
        // its "None" entry, so kNoPair ends up selecting that entry.
        return LoadResString(IDS_NO_VIDEO_ENDPOINT);
    }

    // The reverse of NumberOf; a number not in the node table gives kNoPair.
    int64_t UniqueIdOf(const std::string& key) const
    {
        const CBaseData* nodes = Nodes();
        RecordField number(nodes, N::Number);
        RecordField id(nodes, N::UniqueID);
        for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r)
            if (number.Get(nodes->GetRow(r)) == key)
                return id.Get(nodes->GetRow(r));
        return kNoPair;
    }

    std::string DescriptionOf(const std::string& key) const
    {
        CKernelData* server = GetKernelData(0);
        const uint8_t* node = server ? server->FindRecord(key.c_str(), N::kId) : nullptr;
        // A node that cannot be found has an empty description, so OnLoad does not take it for the
        // template.
        return node ? RecordField(Nodes(), N::Description).Get(node) : std::string();
    }

    // This phone's name; a new phone's comes from the wizard's own record.
    std::string OwnDescription()
    {
        if (CBaseData* created = m_pSheet && m_pSheet->GetNewItem() ? m_pSheet->GetUpdates().GetTable(N::kId) : nullptr)
            return created->GetRowCount() ? RecordField(created, N::Description).Get(created->GetRow(0))
                                          : std::string();
        // For an existing phone, the first key stands for the page.
        return GetKeys().empty() ? std::string() : DescriptionOf(GetKeys()[0]);
    }

    // Lists the numbers of the phones stored with this endpoint, in table order. It reads the
    // cached table, and this phone may be among them; ConfirmApply sorts that out.
    std::vector<std::string> PhonesPairedWith(int64_t uniqueId) const
    {
        std::vector<std::string> phones;
        const CBaseData* table = GetCachedTable(P::kId);
        RecordField number(table, P::Number);
        RecordField pair(table, P::VideoPair);
        for (uint32_t r = 0; table && r < table->GetRowCount(); ++r)
            if (pair.Get(table->GetRow(r)) == uniqueId)
                phones.push_back(number.Get(table->GetRow(r)));
        return phones;
    }

    // The endpoints a phone may pair with, each entry's data its UniqueID ("None" -1);
    // with "Show unassigned" those other phones pair with are left out.
    void FillVideoCombo(int64_t paired)
    {
        auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_ENDPOINT);
        if (!combo)
            return;
        const std::string none = LoadResString(IDS_NO_VIDEO_ENDPOINT);
        // Translated to a number because FillNodeCombo selects by number; an ID of kNoPair becomes
        // the "None" text.
        const std::string current = NumberOf(paired);
        combo->ResetContent();
        // For several phones the combo shows the mixed entry alone, and ChosenPair then reports no
        // pair.
        if (m_pSheet && m_pSheet->IsMulti()) {
            SelectComboItemByData(combo, MERGE_MIXED);
            return;
        }
        std::vector<std::string> excluded;
        if (auto* unassigned = GetDlgItemAs<CButton>(Ids::IDC_SHOW_UNASSIGNED);
            unassigned && unassigned->GetCheck() == BST_CHECKED) {
            const CBaseData* table = GetCachedTable(P::kId);
            RecordField pair(table, P::VideoPair);
            // The phone's own endpoint is not excluded, or its current choice would vanish from
            // the list. With endpoints 5 and 7 in use and 5 passed as paired, 7 alone is left out.
            for (uint32_t r = 0; table && r < table->GetRowCount(); ++r)
                if (const int64_t other = pair.Get(table->GetRow(r)); other != paired)
                    excluded.push_back(NumberOf(other));
        }
        FillNodeCombo(combo, kEndpointsLow, kEndpointsHigh, current, true, {none}, excluded);
        // The loop below selects the entries one after another, so the real selection is saved
        // here and restored at the end.
        const int32_t chosen = combo->GetCurSel();
        for (int32_t i = 0; i < combo->GetCount(); ++i) {
            combo->SetCurSel(i);
            std::string key;
            // GetComboNodeKey reads the selected entry. It has to run before the item data is
            // replaced, and the data is then the entry's UniqueID, -1 for "None", or the mixed
            // code for "N/A".
            GetComboNodeKey(combo, &key);
            combo->SetItemData(i, uint64_t(key == none               ? kNoPair
                                           : key == MERGE_TEXT_MIXED ? int64_t(MERGE_MIXED)
                                                                     : UniqueIdOf(key)));
        }
        combo->SetCurSel(chosen);
    }

    // IDs of the controls that stay disabled while the pair cannot be edited; set by OnLoad.
    std::set<int32_t> m_locked;
};

const PageClass CMitelVideoPage::kClass = MakePageClass<CMitelVideoPage>("CMitelVideoPage");
const PageRegistration registered(CMitelVideoPage::kClass);

} // namespace
