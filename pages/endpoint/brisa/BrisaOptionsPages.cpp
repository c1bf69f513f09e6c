// "Version" and "General" of the set-top units' options.
#include "pages/endpoint/brisa/BrisaSystemPages.h"

#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/HDPageSupport.h"
#include "pages/endpoint/brisa/BrisaSystemPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/TablePage.h"
#include "ui/Controls.h"

namespace {

using G = tables::BrisaGeneral;
using U = tables::BrisaUser;
using T = tables::TARN;
using O = BrisaOptionsPageIds;
using P = CBrisaOptionsPage;

// The unit's identification as it reports it; nothing is written.
using Ve = BrisaVersionPageIds;
const binding::Binding kVersionBindings[] = {
    binding::Text(Ve::IDC_SOFTWARE, G::SoftwareVersion).ReadOnly(),
    binding::Text(Ve::IDC_HARDWARE, G::HardwareVersion).ReadOnly(),
    binding::Text(Ve::IDC_SERIAL, G::HardwareSerial).ReadOnly(),
};
const PageClass kVersionPage =
    MakeTablePage<CBaseBrisaPage>("CBrisaGeneralPage", Ve::IDD, Ve::kHelpId, kVersionBindings);
const PageRegistration registeredVersion(kVersionPage);

// The mute and multicast floor boxes are stored in TARN, the other options in BrisaUser. That
// split is why GetBoundRecords looks at both tables.
const binding::Binding kOptionsBindings[] = {
    binding::Check(O::IDC_AUTO_ANSWER, U::AutoAnswer).Touched(P::T_AUTO_ANSWER),
    binding::Check(O::IDC_AUTO_MUTE, T::AutoMute).Touched(P::T_AUTO_MUTE),
    binding::Check(O::IDC_VIEW_ACTIVE_KEYS, U::ViewActiveKeys).Touched(P::T_VIEW_KEYS),
    binding::Check(O::IDC_REMOTE_ACCESS, U::EnableRemoteAccess).Touched(P::T_REMOTE_ACCESS),
    binding::Check(O::IDC_INSTANT_ALL, U::InstantAll).Touched(P::T_INSTANT_ALL),
    binding::Check(O::IDC_FORCE_G722, U::ForceG722).Touched(P::T_FORCE_G722),
    binding::Check(O::IDC_MULTICAST_FLOOR, T::AcceptMulticastFloorAnytime).Touched(P::T_FLOOR),
    binding::KeyCombo(O::IDC_LANGUAGE, U::SelectedLanguage).Touched(P::T_LANGUAGE),
};

bool IsChecked(CWnd* w)
{
    // The indeterminate state of a box is not a check, so it counts as off for the mute rule.
    auto* box = dynamic_cast<CButton*>(w);
    return box && box->GetCheck() == BST_CHECKED;
}

} // namespace

const PageClass CBrisaOptionsPage::kClass = MakePageClass<CBrisaOptionsPage>("CBrisaOptionsPage");
const PageRegistration registeredOptions(CBrisaOptionsPage::kClass);

CBrisaOptionsPage::CBrisaOptionsPage() : CBaseBrisaPage(O::IDD, O::kHelpId, kOptionsBindings)
{
}

// Compares how many records the selected keys have in each table before handing out either. With
// three user records and two TARN records, out is left as it was for both tables, and so the whole
// page is affected, not just the options of the incomplete table.
void CBrisaOptionsPage::GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out)
{
    std::vector<uint8_t*> user, tarn;
    GetRecordsByKeys(GetSelectionKeys(), U::kId, user);
    GetRecordsByKeys(GetSelectionKeys(), T::kId, tarn);
    // The options of one unit live in both tables: a unit that lacks one takes none.
    if (user.size() == tarn.size())
        CBaseBrisaPage::GetBoundRecords(tableId, out);
}

void CBrisaOptionsPage::FillKeyCombo(const binding::Binding& binding, CComboBox* combo, const std::string& key)
{
    // Only the language combo is filled here; for another binding or a missing control nothing
    // happens.
    if (!combo || binding.id != O::IDC_LANGUAGE)
        return;
    std::vector<uint8_t*> user;
    // Goes through the override above, so a selection that fails its test contributes no language
    // lists either.
    GetBoundRecords(U::kId, user);
    const CBaseData* table = GetCachedTable(U::kId);
    std::vector<std::string> lists;
    for (const uint8_t* r : user) {
        std::string text;
        // A unit whose list cannot be read is skipped and not treated as a unit that offers no
        // language.
        if (table && CBindingEngine::ReadText(*table, r, U::AvailableLanguages, text))
            lists.push_back(text);
    }
    // Units on different languages, or on one no longer offered to them all: "N/A".
    FillLanguageCombo(combo, CommonLanguages(lists, kLanguageChars), key);
}

void CBrisaOptionsPage::OnLoad()
{
    // The keypad and access options exist on the set-top units alone.
    const bool setTop = m_pSheet && CheckSelection(&m_pSheet->GetSelection(), MaskLow(NODE_KIND_BRISA),
                                                   MaskHigh(NODE_KIND_BRISA), true, false, 0, true);
    // Without a sheet setTop is false, so the group is hidden then too.
    ShowControlGroup(O::IDC_VIEW_ACTIVE_KEYS, O::IDC_MULTICAST_FLOOR, setTop, &m_optionsShown);
}

void CBrisaOptionsPage::ApplyControlKinds()
{
    // The base has to come first: the instant and mute rules below only take controls away from
    // the state it sets.
    CBaseBrisaPage::ApplyControlKinds();
    std::vector<uint8_t*> user;
    GetBoundRecords(U::kId, user);
    // The label has no binding, so its state is set by hand.
    EnableControl(O::IDC_LANGUAGE_LABEL, !user.empty());
    if (!HasIsdnNumbers())
        EnableControl(O::IDC_INSTANT_ALL, FALSE);
    CWnd* answer = GetDlgItem(O::IDC_AUTO_ANSWER);
    // The order of the tests matters: a missing box already counts as unchecked, so
    // IsWindowEnabled is not called on a null pointer. A checked box that is itself locked still
    // locks the mute box.
    if (!IsChecked(answer) || !answer->IsWindowEnabled())
        EnableControl(O::IDC_AUTO_MUTE, FALSE);
}

BOOL CBrisaOptionsPage::OnPageNotify(int32_t id, int32_t code)
{
    if (id != O::IDC_AUTO_ANSWER || code != BN_CLICKED || IsLoading())
        return FALSE;
    // The muted answer belongs to the automatic one; the box keeps its check.
    CWnd* answer = GetDlgItem(id);
    // The same condition as in ApplyControlKinds, but applied in both directions, since a click
    // can also bring the mute box back.
    EnableControl(O::IDC_AUTO_MUTE, IsChecked(answer) && answer->IsWindowEnabled());
    return FALSE;
}
