// "Security" of the set-top units: which networks a unit may use, and the lock of its
// interface. The unlock password is the plain text the unit compares against, typed in a
// masked edit and never shown unmasked.
#include "pages/endpoint/brisa/BrisaSystemPages.h"

#include "kernel/data/KernelData.h"
#include "pages/endpoint/brisa/BrisaSystemPagesIds.h"
#include "res/StringIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/AdminMessageBox.h"
#include "ui/Controls.h"

namespace {

using S = BrisaSecurityPageIds;
using T = tables::TARN;
using U = tables::BrisaUser;
using P = CBrisaSecurityPage;

// The modes in the radios' order: 0 dual, 1 ISDN only, 2 LAN only.
const binding::Binding kBindings[] = {
    binding::Radio(S::IDC_DUAL, S::IDC_LAN_ONLY, T::SecurityMode).Touched(P::T_MODE),
    binding::Text(S::IDC_PASSWORD, U::UIPassword).Limit(16).Touched(P::T_PASSWORD),
    binding::Check(S::IDC_LOCK, T::SystemLocked).Touched(P::T_LOCK),
    binding::Check(S::IDC_BAN_CALLS, T::BanOutgoingCalls).Touched(P::T_BAN),
    binding::Check(S::IDC_PROTECT_CONFIG, T::ProtectConfig).Touched(P::T_PROTECT),
};

// Translates the box into the values m_lockState uses, so that the two can be compared directly. A
// missing box is unset, which is not the same as clear.
int32_t BoxValue(CButton* box)
{
    if (!box)
        return MERGE_UNSET;
    switch (box->GetCheck()) {
    case BST_CHECKED: return 1;
    case BST_INDETERMINATE: return MERGE_MIXED;
    default: return 0;
    }
}

} // namespace

const PageClass CBrisaSecurityPage::kClass = MakePageClass<CBrisaSecurityPage>("CBrisaSecurityPage");
const PageRegistration registered(CBrisaSecurityPage::kClass);

CBrisaSecurityPage::CBrisaSecurityPage() : CBaseBrisaPage(S::IDD, S::kHelpId, kBindings)
{
}

void CBrisaSecurityPage::GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out)
{
    // Collected apart from out, so that TARN records can be held back as a whole. With three
    // selected nodes and two TARN records nothing is added; records of other tables pass whatever
    // their number.
    std::vector<uint8_t*> records;
    CBaseBrisaPage::GetBoundRecords(tableId, records);
    // The unit's own modes and locks: a selection where a node lacks its TARN record shows
    // none of them.
    if (tableId != T::kId || records.size() >= GetSelectionKeys().size())
        out.insert(out.end(), records.begin(), records.end());
}

// A template is recognised by the exact text of its node description. One template among several
// selected nodes is enough for true.
bool CBrisaSecurityPage::AnyTemplateSelected()
{
    CKernelData* server = GetKernelData(0);
    std::vector<uint8_t*> nodes;
    GetRecordsByKeys(GetSelectionKeys(), tables::NodeBase::kId, nodes);
    const CBaseData* table = server ? server->GetTable(tables::NodeBase::kId) : nullptr;
    for (const uint8_t* node : nodes) {
        std::string description;
        if (table && CBindingEngine::ReadText(*table, node, tables::NodeBase::Description, description) &&
            description == "Template")
            return true;
    }
    return false;
}

void CBrisaSecurityPage::OnLoad()
{
    std::vector<uint8_t*> tarn, user;
    GetBoundRecords(T::kId, tarn);
    GetBoundRecords(U::kId, user);
    // Starts afresh on each load, or the previous selection's lock would be merged with this one.
    m_lockState = MERGE_UNSET;
    if (const CBaseData* table = GetCachedTable(T::kId))
        for (const uint8_t* r : tarn) {
            int64_t v = 0;
            // Reduced to 0 or 1 first, so that two different nonzero values still count as the
            // same locked state.
            if (CBindingEngine::ReadInt(*table, r, T::SystemLocked, v))
                MergeIntValue(&m_lockState, v != 0 ? 1 : 0);
        }
    // Passwords that differ show as none: "N/A" is no password to keep.
    std::string password = MERGE_TEXT_UNSET;
    // Merges the stored passwords into one text, which is used only to find out whether the units
    // agree; the text itself is not written to the edit here.
    if (const CBaseData* table = GetCachedTable(U::kId))
        for (const uint8_t* r : user) {
            std::string text;
            if (CBindingEngine::ReadText(*table, r, U::UIPassword, text))
                MergeStringValue(&password, text, true, false);
        }
    if (password == MERGE_TEXT_MIXED || password == MERGE_TEXT_UNSET)
        if (CWnd* edit = GetDlgItem(S::IDC_PASSWORD))
            edit->SetWindowText(std::string());

    // A template has no mode of its own; a unit without ISDN can be on the LAN alone.
    const int32_t checked = GetCheckedRadioButton(S::IDC_DUAL, S::IDC_LAN_ONLY);
    // Id 0 matches no radio of the range, so this clears all three. Without ISDN, only a selection
    // of LAN only is left standing.
    if (AnyTemplateSelected() || (checked != S::IDC_LAN_ONLY && !HasIsdn()))
        CheckRadioButton(S::IDC_DUAL, S::IDC_LAN_ONLY, 0);
}

void CBrisaSecurityPage::ApplyControlKinds()
{
    CBaseBrisaPage::ApplyControlKinds();
    std::vector<uint8_t*> tarn;
    GetBoundRecords(T::kId, tarn);
    // Also reached when just one node lacks its TARN record, because GetBoundRecords then returns
    // none. The password is locked along with the rest, although it is kept in BrisaUser.
    if (tarn.empty())
        for (int32_t id : {S::IDC_DUAL, S::IDC_ISDN_ONLY, S::IDC_LAN_ONLY, S::IDC_PASSWORD, S::IDC_LOCK,
                           S::IDC_BAN_CALLS, S::IDC_PROTECT_CONFIG})
            EnableControl(id, FALSE);
    if (!HasIsdn())
        for (int32_t id : {S::IDC_DUAL, S::IDC_ISDN_ONLY})
            EnableControl(id, FALSE);
    if (AnyTemplateSelected())
        for (int32_t id : {S::IDC_DUAL, S::IDC_ISDN_ONLY, S::IDC_LAN_ONLY})
            EnableControl(id, FALSE);
    // Comes last because it sets the lock box itself. It enables the box only when there are TARN
    // records, so it does not undo the first block above.
    ApplyLockRule();
}

// Ties the lock to the presence of a password and keeps m_lockState equal to what the box shows.
// If a locked unit's password is erased, the box is cleared, m_lockState goes from 1 to 0 and the
// lock group is touched. Typing a new password then enables the box but leaves it clear, since 0
// is now the remembered state.
void CBrisaSecurityPage::ApplyLockRule()
{
    auto* box = GetDlgItemAs<CButton>(S::IDC_LOCK);
    CWnd* edit = GetDlgItem(S::IDC_PASSWORD);
    if (!box || !edit)
        return;
    const std::string text = edit->GetWindowText();
    std::vector<uint8_t*> tarn;
    GetBoundRecords(T::kId, tarn);
    // The two merge texts stand for differing or absent passwords, so they count as having none.
    if (text.empty() || text == MERGE_TEXT_MIXED || text == MERGE_TEXT_UNSET) {
        EnableControl(box, FALSE);
        box->SetCheck(BST_UNCHECKED);
    } else {
        EnableControl(box, !tarn.empty());
        ShowCheck(box, m_lockState);
    }
    const int32_t shown = BoxValue(box);
    // Where no lock value was read, a clear box is no change. Without this case, merely applying
    // the rule would mark the lock for writing.
    const bool same = shown == m_lockState || (m_lockState == MERGE_UNSET && shown == 0);
    if (!same) {
        m_lockState = shown;
        Touch(T_LOCK);
    }
}

BOOL CBrisaSecurityPage::OnPageNotify(int32_t id, int32_t code)
{
    // Text and checks set by the page while it loads must not be taken for the user's own changes.
    if (IsLoading())
        return FALSE;
    if (id == S::IDC_PASSWORD && code == EN_CHANGE)
        ApplyLockRule();
    else if (id == S::IDC_LOCK && code == BN_CLICKED)
        m_lockState = BoxValue(GetDlgItemAs<CButton>(id));
    return FALSE;
}

BOOL CBrisaSecurityPage::ConfirmApply()
{
    // A unit on ISDN alone no longer hears the management server.
    if ((m_nModifiedGroups & T_MODE) && GetCheckedRadioButton(S::IDC_DUAL, S::IDC_LAN_ONLY) == S::IDC_ISDN_ONLY)
        return AdminMessageBox(IDS_BRISA_ISDN_ONLY_WARNING, MB_YESNO | MB_ICONQUESTION) == IDYES;
    return CBaseBrisaPage::ConfirmApply();
}

void CBrisaSecurityPage::OnOK()
{
    // Worked out before the base writes, since afterwards the stored mode may already equal the
    // chosen one.
    bool modeChanged = false;
    const int32_t checked = GetCheckedRadioButton(S::IDC_DUAL, S::IDC_LAN_ONLY);
    // A result of 0 means that no radio is checked, so there is no mode to compare.
    if ((m_nModifiedGroups & T_MODE) && checked != 0) {
        std::vector<uint8_t*> tarn;
        GetBoundRecords(T::kId, tarn);
        const CBaseData* table = GetCachedTable(T::kId);
        for (const uint8_t* r : tarn) {
            int64_t mode = 0;
            // The mode is the distance of the checked radio from IDC_DUAL, so the three ids must
            // follow each other in mode order. LAN only gives 2, which differs from a stored 0 or
            // 1; a single differing unit is enough.
            if (table && CBindingEngine::ReadInt(*table, r, T::SecurityMode, mode) && mode != checked - S::IDC_DUAL)
                modeChanged = true;
        }
    }
    CBaseBrisaPage::OnOK();
    // Only a changed mode counts here: a new password or lock alone passes false.
    UpdateRebootWarning(modeChanged);
}
