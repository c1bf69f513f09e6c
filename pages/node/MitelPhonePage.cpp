/*
 * Shows a phone's IP address, MAC address, PBX and extension, and decides which of them may be
 * edited. OnLoad works out the locked controls from the loaded values and the kind of sheet, and
 * the EnableControl override then holds them disabled. The PBX combo is filled by FillKeyCombo and
 * read back by GetComboKey, which share m_pbxAddresses through the item data. Before an apply,
 * OnValidate requires a PBX where one can be chosen and refuses an extension already used on that
 * PBX.
 */
#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "res/StringTable.h"
#include "res/dialogs/MitelPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/NodePropertyPage.h"
#include "ui/DataExchange.h"
#include "ui/FilterEdit.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

using Ids = MitelPhonePageIds;
using N = tables::NodeBase;
using P = tables::MitelPhone;
using X = tables::MitelPBX;

// Shared by the extension's binding and by OnValidate, which checks this bit to see whether the
// extension was edited.
constexpr uint32_t T_EXTENSION = 0x04;

const binding::Binding kBindings[] = {
    binding::Text(Ids::IDC_IP, N::StrIPAddress).Limit(16).Touched(0x01),
    binding::Text(Ids::IDC_MAC, N::MACAddress).Limit(64).Touched(0x02),
    binding::KeyCombo(Ids::IDC_PBX, P::PBXIP).Touched(0x08),
    binding::Text(Ids::IDC_EXTENSION, P::MonitorNumber).Limit(16).Touched(T_EXTENSION),
};
// These names point into kBindings by position, so they must be adjusted when an entry is added
// before them or the order changes.
const binding::Binding& kIp = kBindings[0];
const binding::Binding& kMac = kBindings[1];
const binding::Binding& kPbx = kBindings[2];
const binding::Binding& kExtension = kBindings[3];

bool SameLetter(char a, char b)
{
    // The casts matter: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameLetter);
}

// "Phone Device": the phone's addresses and its extension on a PBX. They are typed once
// (or in the template) and only shown afterwards; the PBX is chosen for a new phone or
// in the template.
class CMitelPhonePage : public CNodeBasePropertyPage {
public:
    static const PageClass kClass;
    CMitelPhonePage() : CNodeBasePropertyPage(Ids::IDD, Ids::kHelpId, kBindings) {}
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL OnInitDialog() override
    {
        // The edit is subclassed before the base class sets up the page, so the character filter
        // is in place from the start.
        m_extension.SubclassDlgItem(Ids::IDC_EXTENSION, this);
        m_extension.SetAllowedChars("0123456789*#");
        return CNodeBasePropertyPage::OnInitDialog();
    }

    using CNodeBasePropertyPage::EnableControl;
    BOOL EnableControl(CWnd* control, BOOL enable) override
    {
        // A locked control stays disabled even when the caller asks to enable it; other controls
        // pass through unchanged.
        if (control && m_locked.count(control->GetDlgCtrlID()))
            enable = FALSE;
        return CNodeBasePropertyPage::EnableControl(control, enable);
    }

    // Fills the PBX combo from the server's PBX table and selects the one whose address equals
    // key. Other combos are left alone.
    void FillKeyCombo(const binding::Binding& b, CComboBox* combo, const std::string& key) override
    {
        if (b.id != Ids::IDC_PBX || !combo)
            return;
        combo->ResetContent();
        m_pbxAddresses.clear();
        CKernelData* server = GetKernelData(0);
        const CBaseData* pbxs = server ? server->GetTable(X::kId) : nullptr;
        RecordField address(pbxs, X::IPAddress), name(pbxs, X::Name);
        for (uint32_t r = 0; pbxs && r < pbxs->GetRowCount(); ++r) {
            const uint8_t* row = pbxs->GetRow(r);
            m_pbxAddresses.push_back(address.Get(row));
            const int32_t index = combo->AddString(name.Get(row) + " - " + m_pbxAddresses.back());
            // The address was pushed just before, so the size is the entry's position counted from
            // 1: the first PBX gets data 1.
            combo->SetItemData(index, m_pbxAddresses.size());
            // The test on GetCurSel keeps the first match when two PBX rows have the same address.
            if (m_pbxAddresses.back() == key && combo->GetCurSel() < 0)
                combo->SetCurSel(index);
        }
        // An unknown or empty address gets an extra "N/A" entry. Its data goes through int64_t
        // here and in GetComboKey, so the sign survives the trip.
        if (combo->GetCurSel() < 0) {
            const int32_t na = combo->AddString(MERGE_TEXT_MIXED);
            combo->SetItemData(na, uint64_t(int64_t(MERGE_MIXED)));
            combo->SetCurSel(na);
        }
    }

    // Turns the selected entry back into a PBX address. Valid data runs from 1 to the number of
    // addresses, so 3 gives m_pbxAddresses[2]; false leaves key untouched.
    bool GetComboKey(const binding::Binding& b, CComboBox* combo, std::string* key) override
    {
        if (b.id != Ids::IDC_PBX || !combo || combo->GetCurSel() < 0)
            return false;
        const int64_t data = int64_t(combo->GetItemData(combo->GetCurSel()));
        if (data <= 0 || size_t(data) > m_pbxAddresses.size())
            return false; // "N/A": no PBX chosen
        *key = m_pbxAddresses[size_t(data - 1)];
        return true;
    }

    void OnKernelUpdate(const DocHint& hint) override
    {
        CNodeBasePropertyPage::OnKernelUpdate(hint);
        // A PBX added, renamed or removed changes the list.
        if (!m_bInvalid && m_pSheet && hint.code == HINT_DB_APPLIED && m_pSheet->IsSelectedServer(hint.server) &&
            std::find(hint.tables.begin(), hint.tables.end(), X::kId) != hint.tables.end())
            LoadData();
    }

protected:
    void FillControls(const std::vector<uint8_t*>& records) override { (void)records; }

    void OnLoad() override
    {
        const bool isTemplate = m_pSheet && (m_pSheet->GetSelection().GetKindMask() & NODE_KIND_TEMPLATE) != 0;
        const bool single = m_pSheet && m_pSheet->GetSelection().GetCount() == 1;
        const bool wizard = m_pSheet && m_pSheet->IsWizardSheet();
        // Tells whether the loaded records show no text for the field, which is what keeps an
        // address open for typing.
        const auto blank = [&](const binding::Binding& b) { return Bindings().MergedText(b).empty(); };
        m_loadedExtension = Bindings().MergedText(kExtension);
        const bool phones = Bindings().HasRecords(kExtension);
        // The locks are rebuilt at each load, since a field that was blank may have been filled by
        // the last apply.
        m_locked.clear();
        // The extension is open while it is blank or "*", and not on a template. Once a real
        // number is stored, it is locked at the next load.
        if (!(phones && (blank(kExtension) || m_loadedExtension == "*") && !isTemplate))
            m_locked.insert(Ids::IDC_EXTENSION);
        // The PBX can be chosen in the wizard, or on a template selected alone. OnValidate relies
        // on this by demanding a choice only while the combo is enabled.
        if (!(phones && (wizard || (single && isTemplate))))
            m_locked.insert(Ids::IDC_PBX);
        if (!(Bindings().HasRecords(kMac) && blank(kMac) && !isTemplate))
            m_locked.insert(Ids::IDC_MAC);
        if (!(Bindings().HasRecords(kIp) && blank(kIp) && !isTemplate))
            m_locked.insert(Ids::IDC_IP);
    }

    void OnValidate(CDataExchange* pDX) override
    {
        auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_PBX);
        std::string pbx;
        const bool chosen = combo && GetComboKey(kPbx, combo, &pbx);
        if (combo && combo->IsWindowEnabled() && !chosen) {
            pDX->FailOn(Ids::IDC_PBX, LoadResString(IDS_SELECT_PBX));
            return;
        }
        // With no choice in the combo, which here means it is disabled, the stored PBX address is
        // used for the duplicate check.
        if (!chosen)
            pbx = Bindings().MergedText(kPbx);
        const std::string typed = GetDlgItemText(Ids::IDC_EXTENSION);
        const bool wizard = m_pSheet && m_pSheet->IsWizardSheet();
        // An unchanged extension is not checked, as it would be found in the phone's own row. In
        // the wizard a changed one is checked even without the touched bit.
        if (typed == m_loadedExtension || !((m_nModifiedGroups & T_EXTENSION) || wizard))
            return;
        // Reached when a loaded value such as "*" was cleared; a field that was blank from the
        // start has already returned above.
        if (typed.empty()) {
            pDX->FailOn(Ids::IDC_EXTENSION, LoadResString(IDS_TYPE_EXTENSION));
            return;
        }
        CKernelData* server = GetKernelData(0);
        const CBaseData* phones = server ? server->GetTable(P::kId) : nullptr;
        RecordField extension(phones, P::MonitorNumber);
        RecordField address(phones, P::PBXIP);
        // An extension must be unique per PBX, not overall: 200 may exist on two PBXs, but a
        // second 200 on the same address fails.
        for (uint32_t r = 0; phones && r < phones->GetRowCount(); ++r)
            if (EqualNoCase(extension.Get(phones->GetRow(r)), typed) && address.Get(phones->GetRow(r)) == pbx) {
                pDX->FailOn(Ids::IDC_EXTENSION, FormatResString(IDS_EXTENSION_IN_USE, {typed}));
                return;
            }
    }

private:
    CFilterEdit m_extension;
    // IDs of the controls EnableControl must keep disabled; filled by OnLoad.
    std::set<int32_t> m_locked;
    std::vector<std::string> m_pbxAddresses; // item data n: the PBX of entry n - 1
    // The extension as loaded, against which OnValidate judges whether it was changed.
    std::string m_loadedExtension;
};

const PageClass CMitelPhonePage::kClass = MakePageClass<CMitelPhonePage>("CMitelPhonePage");
const PageRegistration registered(CMitelPhonePage::kClass);

} // namespace
