/*
 * Edits a chain of up to three different search methods in the system record, along with a timeout
 * and two flags. The chain takes up four stored fields: OnLoad decodes them into three combos and
 * OnWriteRecord encodes the combos back. A combo's list leaves out the methods chosen before it,
 * so a change runs down the chain through RefillAfterFirst and RefillThird. The radios choose
 * between searching and not searching. IsSearching reads them directly, so they have to be set
 * before EnableSearch or EnableControl runs.
 */
#include "pages/system/SearchChain.h"
#include "pages/system/SystemRootPages.h"

#include "res/StringTable.h"
#include "res/dialogs/SystemZonePageIds.h"

namespace {

using Ids = SystemZonePageIds;
using S = tables::System;

// The search chain is the page's own (OnLoad, OnWriteRecord): its combos depend on each
// other and it spans four fields.
const binding::Binding kBindings[] = {
    binding::Int(Ids::IDC_TIMEOUT, S::SysNGKTimeoutForLCF).Spin(Ids::IDC_TIMEOUT_SPIN).Range(1, 600).Touched(0x02),
    binding::Check(Ids::IDC_AREA_CODE, S::SysIncludeAreaCodeInRCFMsg).Touched(0x04),
    // Usable while searching (EnableControl); the radios set it.
    binding::Check(Ids::IDC_DISCONNECTED, S::SysSearchForNonConnectedNodeViaNGK).Touched(0x08),
};

// kDisconnected repeats the Touched value of the IDC_DISCONNECTED binding and must change with it.
// kChain has no binding; OnWriteRecord tests it itself.
constexpr uint32_t kChain = 0x01, kDisconnected = 0x08;

struct MethodText {
    int32_t method;
    uint32_t text;
};
constexpr MethodText kMethods[] = {
    {SEARCH_NONE, IDS_SEARCH_DONT_TRY},
    {SEARCH_MULTICAST, IDS_SEARCH_MULTICAST},
    {SEARCH_NEIGHBOR_ZONES, IDS_SEARCH_NEIGHBOR_ZONES},
    {SEARCH_DIRECTORY_GK, IDS_SEARCH_DIRECTORY_GK},
};

// Without a table or record the default fields come back, the same ones OnWriteRecord stores when
// the search is off.
SearchChainFields ReadChain(const CBaseData* table, const uint8_t* record)
{
    SearchChainFields f;
    if (!table || !record)
        return f;
    f.first = RecordField(table, S::SysFirstNGSearchMethod).Get(record);
    f.afterMC = RecordField(table, S::SysNGKSearchMethodAfterMC).Get(record);
    f.afterZones = RecordField(table, S::SysNGKSearchMethodAfterDefinedZones).Get(record);
    f.afterDGK = RecordField(table, S::SysNGKSearchMethodAfterDGK).Get(record);
    return f;
}

} // namespace

const PageClass CSystemZonePage::kClass = MakePageClass<CSystemZonePage>("CSystemZonePage");
const PageRegistration registered(CSystemZonePage::kClass);

CSystemZonePage::CSystemZonePage() : CBaseSystemPage(Ids::IDD, Ids::kHelpId, kBindings) {}

CComboBox* CSystemZonePage::GetSearchCombo(int which)
{
    const int32_t id = which == 1 ? Ids::IDC_FIRST : which == 2 ? Ids::IDC_SECOND : which == 3 ? Ids::IDC_THIRD : 0;
    return id ? GetDlgItemAs<CComboBox>(id) : nullptr;
}

// An unset combo reads as 0, which FillSearchCombo takes as a reason to leave out the SEARCH_NONE
// entry.
int32_t CSystemZonePage::GetSearchComboValue(int which)
{
    const int64_t data = GetComboItemData(GetSearchCombo(which));
    return data == MERGE_UNSET ? 0 : int32_t(data);
}

void CSystemZonePage::SelectSearchMethod(int which, int32_t method)
{
    if (CComboBox* combo = GetSearchCombo(which))
        SelectComboItemByData(combo, method);
}

// Rebuilds a list without the methods a and b. The SEARCH_NONE entry is offered when both are
// nonzero, so a zero argument removes it. With SEARCH_MULTICAST and SEARCH_NOTHING_TO_LEAVE_OUT
// the list holds SEARCH_NONE, SEARCH_NEIGHBOR_ZONES and SEARCH_DIRECTORY_GK.
void CSystemZonePage::FillSearchCombo(CComboBox* combo, int32_t a, int32_t b)
{
    if (!combo)
        return;
    // The selection is read before ResetContent, which loses it together with the items.
    const bool hadChoice = combo->GetCurSel() >= 0;
    const int64_t chosen = GetComboItemData(combo);
    combo->ResetContent();
    for (const MethodText& m : kMethods) {
        const bool listed = m.method == SEARCH_NONE ? (a != 0 && b != 0) : (a != m.method && b != m.method);
        if (!listed)
            continue;
        const int32_t index = combo->AddString(LoadResString(m.text));
        combo->SetItemData(index, uint64_t(m.method));
    }
    // A combo without a selection stays that way. OnPageNotify relies on this to see that no chain
    // has been set up yet.
    if (!hadChoice)
        return;
    // A method that an earlier combo has taken is no longer listed, and the choice falls back to
    // SEARCH_NONE.
    if (combo->FindItemData(uint64_t(chosen)) >= 0)
        SelectComboItemByData(combo, int32_t(chosen));
    else
        SelectComboItemByData(combo, SEARCH_NONE);
}

// SEARCH_NONE in the second combo ends the chain, so the third is forced to it as well. Otherwise
// the third list leaves out both earlier methods.
void CSystemZonePage::RefillThird()
{
    const int32_t first = GetSearchComboValue(1), second = GetSearchComboValue(2);
    if (second != SEARCH_NONE) {
        FillSearchCombo(GetSearchCombo(3), first, second);
        return;
    }
    FillSearchCombo(GetSearchCombo(3), first, SEARCH_NOTHING_TO_LEAVE_OUT);
    SelectSearchMethod(3, SEARCH_NONE);
}

// Say the chain is multicast, neighbor zones, directory and the first becomes neighbor zones. The
// second list loses that method and falls back to SEARCH_NONE, and RefillThird then sets the third
// to SEARCH_NONE too. The second combo must be settled first because RefillThird reads it.
void CSystemZonePage::RefillAfterFirst()
{
    FillSearchCombo(GetSearchCombo(2), GetSearchComboValue(1), SEARCH_NOTHING_TO_LEAVE_OUT);
    RefillThird();
}

bool CSystemZonePage::IsSearching()
{
    return GetCheckedRadioButton(Ids::IDC_DONT_SEARCH, Ids::IDC_SEARCH) == Ids::IDC_SEARCH;
}

void CSystemZonePage::EnableSearch(bool searching)
{
    const bool usable = GetSystemRecord() && IsEditable();
    // The combos have no binding and are enabled by hand. ApplyEnables then renews the bound
    // controls, so that the IDC_DISCONNECTED box follows the radios.
    for (int which = 1; which <= 3; ++which)
        EnableControl(GetSearchCombo(which), usable && searching);
    Bindings().ApplyEnables();
}

BOOL CSystemZonePage::EnableControl(CWnd* control, BOOL enable)
{
    const bool disconnected = control && control->GetDlgCtrlID() == Ids::IDC_DISCONNECTED;
    return CBaseSystemPage::EnableControl(control, enable && !(disconnected && !IsSearching()));
}

void CSystemZonePage::OnLoad()
{
    const uint8_t* record = GetSystemRecord();
    for (int which = 1; which <= 3; ++which)
        if (CComboBox* combo = GetSearchCombo(which))
            combo->ResetContent();
    const bool usable = record && IsEditable();
    EnableControl(Ids::IDC_DONT_SEARCH, usable);
    EnableControl(Ids::IDC_SEARCH, usable);
    if (!record) {
        EnableSearch(false);
        return;
    }
    // SEARCH_NONE as an argument keeps that entry out of the first list; not searching at all is
    // the radio's choice.
    FillSearchCombo(GetSearchCombo(1), SEARCH_NONE, SEARCH_NOTHING_TO_LEAVE_OUT);
    // These two start with full lists so that the decoded methods can be selected.
    // RefillAfterFirst then trims the lists around the selections.
    FillSearchCombo(GetSearchCombo(2), SEARCH_NOTHING_TO_LEAVE_OUT, SEARCH_NOTHING_TO_LEAVE_OUT);
    FillSearchCombo(GetSearchCombo(3), SEARCH_NOTHING_TO_LEAVE_OUT, SEARCH_NOTHING_TO_LEAVE_OUT);
    const SearchChainFields stored = ReadChain(GetCachedTable(S::kId), record);
    const bool searching = stored.first != SEARCH_NONE;
    CheckRadioButton(Ids::IDC_DONT_SEARCH, Ids::IDC_SEARCH, searching ? Ids::IDC_SEARCH : Ids::IDC_DONT_SEARCH);
    // When the stored chain is empty the combos stay unselected, and the first click on the search
    // radio supplies a default chain.
    if (searching) {
        const auto chain = stored.Decode();
        for (int which = 1; which <= 3; ++which)
            SelectSearchMethod(which, chain[size_t(which - 1)]);
        RefillAfterFirst();
    }
    EnableSearch(searching);
}

BOOL CSystemZonePage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading())
        return FALSE;
    if ((id == Ids::IDC_DONT_SEARCH || id == Ids::IDC_SEARCH) && code == BN_CLICKED) {
        const bool searching = IsSearching();
        if ((id == Ids::IDC_SEARCH) != searching)
            return TRUE; // only the radio now checked acts
        // SetCheck sends no click notification, so the box's group is touched below together with
        // the chain.
        if (auto* box = GetDlgItemAs<CButton>(Ids::IDC_DISCONNECTED))
            box->SetCheck(searching ? BST_CHECKED : BST_UNCHECKED);
        // The default chain is neighbor zones, multicast, directory. A list is filled after the
        // choices it must leave out are known.
        if (searching && GetSearchCombo(1) && GetSearchCombo(1)->GetCurSel() < 0) {
            SelectSearchMethod(1, SEARCH_NEIGHBOR_ZONES);
            FillSearchCombo(GetSearchCombo(2), SEARCH_NEIGHBOR_ZONES, SEARCH_NOTHING_TO_LEAVE_OUT);
            SelectSearchMethod(2, SEARCH_MULTICAST);
            FillSearchCombo(GetSearchCombo(3), SEARCH_NEIGHBOR_ZONES, SEARCH_MULTICAST);
            SelectSearchMethod(3, SEARCH_DIRECTORY_GK);
        }
        EnableSearch(searching);
        Touch(kChain | kDisconnected);
        return TRUE;
    }
    // Handling both codes for one choice does no harm: a second refill gives the same lists and
    // keeps a choice that is still listed.
    if (code != CBN_SELENDOK && code != CBN_SELCHANGE)
        return FALSE;
    if (id == Ids::IDC_FIRST)
        RefillAfterFirst();
    else if (id == Ids::IDC_SECOND)
        RefillThird();
    else if (id != Ids::IDC_THIRD)
        return FALSE;
    Touch(kChain);
    return TRUE;
}

bool CSystemZonePage::OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
{
    if (tableId != S::kId)
        return false;
    if (!(m_nModifiedGroups & kChain))
        return false;
    // With the search off, default fields replace the stored chain. The combos keep their choices,
    // so turning the search back on finds them again.
    const SearchChainFields f = IsSearching() ? SearchChainFields::Encode(GetSearchComboValue(1), GetSearchComboValue(2),
                                                                           GetSearchComboValue(3))
                                              : SearchChainFields{};
    RecordField(&changeTable, S::SysFirstNGSearchMethod).Set(copy, uint8_t(f.first));
    RecordField(&changeTable, S::SysNGKSearchMethodAfterMC).Set(copy, uint8_t(f.afterMC));
    RecordField(&changeTable, S::SysNGKSearchMethodAfterDefinedZones).Set(copy, uint8_t(f.afterZones));
    RecordField(&changeTable, S::SysNGKSearchMethodAfterDGK).Set(copy, uint8_t(f.afterDGK));
    // Counts as a change even if the four values are the same as before; the touched group
    // decides.
    return true;
}
