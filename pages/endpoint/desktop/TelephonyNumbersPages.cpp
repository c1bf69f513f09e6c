/*
 * Lets the user set how many ISDN lines and SPIDs a unit uses and type the number of each. Both
 * pages share a base that fills the count list, enables as many number fields as the count says
 * and marks the count as touched when the choice changes. The phone page holds the line count the
 * two have in common and pushes each change to the SPID page, which reads it back to limit its own
 * list. For that the SPID page must already have its window, so the phone page creates it by
 * activating it briefly. The numbers are bound to their fields, while each page writes its count
 * itself in OnOK.
 */
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/ChangeCopies.h"
#include "pages/endpoint/base/EndpointValueLists.h"
#include "pages/endpoint/desktop/TelephonyPages.h"
#include "pages/endpoint/desktop/TelephonyPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/DataExchange.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

using PN = TelephonyPhoneNumbersPageIds;
using SP = TelephonySPIDNumbersPageIds;
using HW = tables::RPXHWGeneral;
using ISDN = tables::RPXHWISDNGeneral;
using BC = tables::RPXHWBChannelNumbers;
using SN = tables::RPXHWSPIDNumbers;

// Number n (from 1) sets the touched bit n.
constexpr uint32_t NumberBit(int n)
{
    // Number 1 gives 0x2 and number 6 gives 0x40; no number takes bit 0.
    return 1u << n;
}

// The ids must follow one another without a gap, because EnableNumberEdits reaches the fields by
// adding to the first id.
const binding::Binding kPhoneBindings[] = {
    binding::Text(PN::IDC_FIRST_NUMBER, BC::BChannel1Number).Limit(32).Touched(NumberBit(1)),
    binding::Text(PN::IDC_FIRST_NUMBER + 1, BC::BChannel2Number).Limit(32).Touched(NumberBit(2)),
    binding::Text(PN::IDC_FIRST_NUMBER + 2, BC::BChannel3Number).Limit(32).Touched(NumberBit(3)),
    binding::Text(PN::IDC_FIRST_NUMBER + 3, BC::BChannel4Number).Limit(32).Touched(NumberBit(4)),
    binding::Text(PN::IDC_FIRST_NUMBER + 4, BC::BChannel5Number).Limit(32).Touched(NumberBit(5)),
    binding::Text(PN::IDC_LAST_NUMBER, BC::BChannel6Number).Limit(32).Touched(NumberBit(6)),
};

// These reuse the bits of the phone numbers without a clash, as each page keeps its own touched
// groups.
const binding::Binding kSpidBindings[] = {
    binding::Text(SP::IDC_FIRST_NUMBER, SN::SPID1Number).Limit(32).Touched(NumberBit(1)),
    binding::Text(SP::IDC_FIRST_NUMBER + 1, SN::SPID2Number).Limit(32).Touched(NumberBit(2)),
    binding::Text(SP::IDC_FIRST_NUMBER + 2, SN::SPID3Number).Limit(32).Touched(NumberBit(3)),
    binding::Text(SP::IDC_FIRST_NUMBER + 3, SN::SPID4Number).Limit(32).Touched(NumberBit(4)),
    binding::Text(SP::IDC_FIRST_NUMBER + 4, SN::SPID5Number).Limit(32).Touched(NumberBit(5)),
    binding::Text(SP::IDC_LAST_NUMBER, SN::SPID6Number).Limit(32).Touched(NumberBit(6)),
};

// Reads through the server's table, so it also works where no page exists yet. A missing server,
// record or value gives 0, which callers can't tell from a stored 0.
int64_t FieldOf(CKernelData* server, const uint8_t* record, const AnyField& field)
{
    const CBaseData* table = server ? server->GetTable(field.table) : nullptr;
    int64_t v = 0;
    return table && record && CBindingEngine::ReadInt(*table, record, field, v) ? v : 0;
}

// The count a list's text gives: text that is no number counts as 0.
int32_t CountOf(CComboBox* combo)
{
    const std::string text = combo && combo->GetCurSel() >= 0 ? combo->GetItemText(combo->GetCurSel()) : "";
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be a number: "4" gives 4, while "N/A", "4x" and an empty text give 0.
    return end && end != text.c_str() && *end == '\0' ? int32_t(v) : 0;
}

} // namespace

// ---------------------------------------------------------------- applicability

bool IsIsdnRuleMet(const SelectionInfo* selection, IsdnRule rule)
{
    // The first item's server stands for the whole selection; every key is looked up there.
    CKernelData* server = selection && !selection->IsEmpty() ? selection->GetItem(0).server : nullptr;
    if (!server)
        return false;
    int32_t merged = MERGE_UNSET;
    for (const SelectionInfo::Item& item : selection->GetItems()) {
        const uint8_t* board = server->FindHardwareRecord(item.key.c_str(), HW::kId);
        const uint8_t* isdn = server->FindHardwareRecord(item.key.c_str(), ISDN::kId);
        // One unit without a board or ISDN record settles it for the whole selection.
        if (!board || !isdn)
            return false;
        const auto type = int32_t(FieldOf(server, board, HW::BoardType));
        const auto enabled = int32_t(FieldOf(server, isdn, ISDN::ISDNEnabled));
        const bool meets = rule == IsdnRule::Spid
                               ? IsSPIDApplicable(type, enabled, int32_t(FieldOf(server, isdn, ISDN::SwitchType)),
                                                  int32_t(FieldOf(server, isdn, ISDN::NumberOfUsedBChannels)))
                               : IsPhoneNumbersApplicable(type, enabled);
        MergeIntValue(&merged, meets ? 1 : 0);
    }
    // Units that disagree merge to the mixed marker, not to 1, so the rule holds only when every
    // unit meets it.
    return merged == 1;
}

BOOL CIsdnDesktopPage::IsApplicable(const SelectionInfo* selection)
{
    return CBaseDesktopPage::IsApplicable(selection) && IsIsdnRuleMet(selection, Rule());
}

// ---------------------------------------------------------------- the numbers base

void CBaseTelephonyNumbersPage::EnableNumberEdits()
{
    // A count of 4 enables the first four fields and disables the rest. "N/A" counts as 0 and
    // disables them all.
    const int32_t count = CountOf(GetDlgItemAs<CComboBox>(GetCountComboId()));
    for (int32_t i = 0; i < GetNumberEditCount(); ++i)
        EnableControl(GetFirstNumberEditId() + i, i < count);
}

void CBaseTelephonyNumbersPage::ApplyControlKinds()
{
    // The base goes first, so that the states set here for the count list and the number fields
    // are the ones that remain.
    CIsdnDesktopPage::ApplyControlKinds();
    EnableControl(GetCountComboId(), m_countEnabled);
    EnableNumberEdits();
}

// Returns TRUE only when the list was rebuilt. OnLineCountChanged relies on this to tell a real
// change from a repeated call.
BOOL CBaseTelephonyNumbersPage::FillCountCombo(CComboBox* combo, int32_t first, int32_t last, int32_t step,
                                               int32_t current)
{
    if (!combo)
        return FALSE;
    const int32_t count = combo->GetCount();
    // Compares only the last entry and the selected one, so a list with other steps in between
    // also passes as up to date and is kept.
    if (count > 0 && int64_t(combo->GetItemData(count - 1)) == last && GetComboItemData(combo) == current)
        return FALSE;
    combo->ResetContent();
    // Half of a line count of 0 or 1 is 0, and a step of 0 would never end the loop below.
    step = std::max(step, 1);
    // From 2 to 6 by 2 this offers 2, 4 and 6; with a last value below the first it offers
    // nothing.
    for (int32_t v = first; v <= last; v += step)
        combo->SetItemData(combo->AddString(std::to_string(v)), uint64_t(int64_t(v)));
    SelectComboItemByData(combo, current);
    // The current value is not among the entries, as when units differ or the value is above the
    // maximum. An extra "N/A" entry carries MERGE_MIXED as its data, so readers of the data see
    // that no count is chosen.
    if (combo->GetCurSel() < 0) {
        const int32_t na = combo->AddString(MERGE_TEXT_MIXED);
        combo->SetItemData(na, uint64_t(int64_t(MERGE_MIXED)));
        combo->SetCurSel(na);
    }
    return TRUE;
}

BOOL CBaseTelephonyNumbersPage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading() || id != GetCountComboId() || code != CBN_SELCHANGE)
        return FALSE;
    auto* combo = GetDlgItemAs<CComboBox>(id);
    const int32_t now = combo ? combo->GetCurSel() : -1;
    // Picking the entry already selected touches nothing, so it causes no write. OnCountChosen
    // below is told all the same.
    if (now != m_countIndex) {
        m_countIndex = now;
        Touch(T_COUNT);
        EnableNumberEdits();
    }
    OnCountChosen(GetComboItemData(combo));
    return TRUE;
}

// ---------------------------------------------------------------- Phone Numbers

const PageClass CTelephonyPhoneNumbersPage::kClass =
    MakePageClass<CTelephonyPhoneNumbersPage>("CTelephonyPhoneNumbersPage");
const PageRegistration registeredPhone(CTelephonyPhoneNumbersPage::kClass);

CTelephonyPhoneNumbersPage::CTelephonyPhoneNumbersPage()
    : CBaseTelephonyNumbersPage(PN::IDD, PN::kHelpId, kPhoneBindings)
{
}

int32_t CTelephonyPhoneNumbersPage::GetFirstNumberEditId() const
{
    return PN::IDC_FIRST_NUMBER;
}
int32_t CTelephonyPhoneNumbersPage::GetLastNumberEditId() const
{
    return PN::IDC_LAST_NUMBER;
}
int32_t CTelephonyPhoneNumbersPage::GetCountComboId() const
{
    return PN::IDC_COUNT;
}

void CTelephonyPhoneNumbersPage::OnLoad()
{
    WatchDeviceTable(HW::kId);
    WatchDeviceTable(ISDN::kId);
    auto* combo = GetDlgItemAs<CComboBox>(PN::IDC_COUNT);
    if (combo)
        combo->ResetContent();
    // Forgets the old position along with the old entries; it stays -1 when the list can't be
    // offered.
    m_countIndex = -1;
    std::vector<uint8_t*> boards, lines;
    GetDeviceRecords(boards, HW::kId);
    GetDeviceRecords(lines, ISDN::kId);
    // The count can be edited only when there are as many board records as ISDN records, and at
    // least one.
    m_countEnabled = !lines.empty() && boards.size() == lines.size();
    int32_t shared = MERGE_UNSET;
    if (m_countEnabled && combo) {
        // The fewest lines any unit's board offers, each unit by its own records.
        CKernelData* server = GetKernelData(0);
        // Still INT32_MAX after the loop means that no unit had both records; the list then gets 0
        // as its end and shows only "N/A".
        int32_t maximum = INT32_MAX;
        for (const std::string& key : GetSelectionKeys()) {
            const uint8_t* board = server ? server->FindHardwareRecord(key.c_str(), HW::kId) : nullptr;
            const uint8_t* isdn = server ? server->FindHardwareRecord(key.c_str(), ISDN::kId) : nullptr;
            if (board && isdn)
                maximum = std::min(maximum, GetIsdnLineFieldCount(int32_t(FieldOf(server, board, HW::BoardType)),
                                                                  int32_t(FieldOf(server, isdn, ISDN::ISDNEnabled))));
        }
        // With boards for 4 and 6 lines the list offers 2 and 4. Units that all use 6 would then
        // show "N/A", as 6 is not offered.
        FillCountCombo(combo, 2, maximum == INT32_MAX ? 0 : maximum, 2,
                       MergedInt(*this, lines, ISDN::NumberOfUsedBChannels));
        m_countIndex = combo->GetCurSel();
        // Takes what the list really shows, not the stored value, so "N/A" is passed on as
        // MERGE_MIXED.
        shared = int32_t(GetComboItemData(combo));
    }
    // Also runs when the count is disabled; the SPID page then gets MERGE_UNSET and turns to its
    // own records.
    SetSharedLineCount(shared, false);
    const bool corsaOnly = m_pSheet && CheckSelection(&m_pSheet->GetSelection(), MaskLow(NODE_KIND_CORSA),
                                                      MaskHigh(NODE_KIND_CORSA), true, true, 0, false);
    ShowControlGroup(PN::IDC_COUNT_GROUP, PN::IDC_NUMBERS_GROUP, !corsaOnly, &m_countGroup);
}

void CTelephonyPhoneNumbersPage::OnCountChosen(int64_t count)
{
    SetSharedLineCount(int32_t(count), true);
}

void CTelephonyPhoneNumbersPage::SetSharedLineCount(int32_t count, bool chosen)
{
    // Stored before the SPID page is called, because that page fetches the value back through
    // SharedLineCount.
    m_sharedCount = count;
    auto* spid =
        m_pSheet
            ? dynamic_cast<CTelephonySPIDNumbersPage*>(m_pSheet->FindPageOfClass(&CTelephonySPIDNumbersPage::kClass))
            : nullptr;
    if (spid && !spid->IsCreated() && chosen && m_pSheet->IsCreated()) {
        // A choice reaches a SPID page not shown yet: it is made now, so that it writes.
        m_pSheet->SetActivePage(spid);
        m_pSheet->SetActivePage(this);
    }
    // Asked again because the activation above may just have created the page. Without a window it
    // has no list to update.
    if (!spid || !spid->IsCreated())
        return;
    // A load reloads a SPID page the user left alone: it shows its units' count then, and
    // nothing is written that nobody chose.
    if (chosen || spid->m_nModifiedGroups != 0)
        spid->OnLineCountChanged();
    else
        spid->LoadData();
}

void CTelephonyPhoneNumbersPage::OnSheetFilled()
{
    // The SPID page follows the line count only once it exists: its window is made now.
    CItemPropertyPage* spid = m_pSheet ? m_pSheet->FindPageOfClass(&CTelephonySPIDNumbersPage::kClass) : nullptr;
    if (!spid || spid->IsCreated() || !m_pSheet->IsCreated())
        return;
    // Remembered so that the user finds the same page in front after the short switch.
    CPropertyPage* active = m_pSheet->GetActivePage();
    m_pSheet->SetActivePage(spid);
    if (active)
        m_pSheet->SetActivePage(active);
}

void CTelephonyPhoneNumbersPage::OnOK()
{
    CBaseTelephonyNumbersPage::OnOK();
    auto* combo = GetDlgItemAs<CComboBox>(PN::IDC_COUNT);
    const int64_t count = combo ? GetComboItemData(combo) : MERGE_UNSET;
    // An untouched count is not written, and a negative one is a marker such as "N/A", not a
    // count.
    if (!m_pSheet || !(m_nModifiedGroups & T_COUNT) || count < 0)
        return;
    std::vector<uint8_t*> lines;
    GetDeviceRecords(lines, ISDN::kId);
    // kPhoneBindings has no entry for the count, so it is written here, to the ISDN table and only
    // in records that hold another value.
    WriteCopies(*this, m_pSheet->GetUpdates(), ISDN::kId, lines, [&](CBaseData& table, uint8_t* copy) {
        return SetIntWhereDiffers(table, copy, ISDN::NumberOfUsedBChannels, count);
    });
}

// ---------------------------------------------------------------- SPID Numbers

const PageClass CTelephonySPIDNumbersPage::kClass =
    MakePageClass<CTelephonySPIDNumbersPage>("CTelephonySPIDNumbersPage");
const PageRegistration registeredSpid(CTelephonySPIDNumbersPage::kClass);

CTelephonySPIDNumbersPage::CTelephonySPIDNumbersPage() : CBaseTelephonyNumbersPage(SP::IDD, SP::kHelpId, kSpidBindings)
{
}

int32_t CTelephonySPIDNumbersPage::GetFirstNumberEditId() const
{
    return SP::IDC_FIRST_NUMBER;
}
int32_t CTelephonySPIDNumbersPage::GetLastNumberEditId() const
{
    return SP::IDC_LAST_NUMBER;
}
int32_t CTelephonySPIDNumbersPage::GetCountComboId() const
{
    return SP::IDC_COUNT;
}

int32_t CTelephonySPIDNumbersPage::SharedLineCount() const
{
    auto* phone =
        m_pSheet
            ? dynamic_cast<CTelephonyPhoneNumbersPage*>(m_pSheet->FindPageOfClass(&CTelephonyPhoneNumbersPage::kClass))
            : nullptr;
    // MERGE_UNSET tells the caller that there is no phone page with a window to ask; OnLoad then
    // works out a limit of its own.
    return phone && phone->IsCreated() ? phone->GetSharedLineCount() : MERGE_UNSET;
}

void CTelephonySPIDNumbersPage::OnLoad()
{
    WatchDeviceTable(ISDN::kId);
    WatchDeviceTable(HW::kId);
    auto* combo = GetDlgItemAs<CComboBox>(SP::IDC_COUNT);
    if (combo)
        combo->ResetContent();
    m_countIndex = -1;
    std::vector<uint8_t*> spids, lines;
    GetDeviceRecords(spids, SN::kId);
    GetDeviceRecords(lines, ISDN::kId);
    // Needs as many SPID records as ISDN records. OnOK checks this flag again before it writes.
    m_countEnabled = !lines.empty() && spids.size() == lines.size();
    if (!m_countEnabled || !combo)
        return;
    int32_t maximum = SharedLineCount();
    // Without a usable shared count, the fewest channels any unit uses become the limit: units
    // with 4 and 2 give 2.
    if (maximum < 0) {
        maximum = INT32_MAX;
        const CBaseData* table = GetCachedTable(ISDN::kId);
        for (const uint8_t* l : lines) {
            int64_t used = 0;
            if (table && CBindingEngine::ReadInt(*table, l, ISDN::NumberOfUsedBChannels, used))
                maximum = std::min(maximum, int32_t(used));
        }
    }
    // A load offers every count from 0 up, so that any stored count within the limit can be shown.
    FillCountCombo(combo, 0, maximum, 1, MergedInt(*this, spids, SN::NumberOfSPIDs));
    m_countIndex = combo->GetCurSel();
}

void CTelephonySPIDNumbersPage::OnLineCountChanged()
{
    // All the lines, half of them, or none; a count that is no number leaves only "N/A".
    const int32_t lines = SharedLineCount();
    auto* combo = GetDlgItemAs<CComboBox>(SP::IDC_COUNT);
    // Four lines offer 0, 2 and 4 with 4 selected, so a new line count also replaces the SPID
    // count. If the list already ends at 4 with 4 chosen, nothing is rebuilt or touched.
    if (FillCountCombo(combo, 0, lines, lines / 2, lines)) {
        m_countIndex = combo->GetCurSel();
        Touch(T_COUNT);
        EnableNumberEdits();
    }
}

void CTelephonySPIDNumbersPage::OnValidate(CDataExchange* pDX)
{
    auto* combo = GetDlgItemAs<CComboBox>(SP::IDC_COUNT);
    // A list left showing "N/A" writes no count, so it stops nothing.
    if (!(m_nModifiedGroups & T_COUNT) || !combo || GetComboItemData(combo) == MERGE_MIXED)
        return;
    const std::string text = combo->GetItemText(combo->GetCurSel());
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The text is parsed before its range is checked, so DDV_MinMaxInt sees only whole numbers and
    // lets 0 to 255 pass.
    if (!end || end == text.c_str() || *end != '\0' || !DDV_MinMaxInt(pDX, v, 0, 255)) {
        pDX->PrepareEditCtrl(SP::IDC_COUNT);
        // The range check may have failed the exchange already; text that is no number has not, so
        // it is failed here.
        if (!pDX->Failed())
            pDX->Fail();
    }
}

void CTelephonySPIDNumbersPage::OnOK()
{
    CBaseTelephonyNumbersPage::OnOK();
    auto* combo = GetDlgItemAs<CComboBox>(SP::IDC_COUNT);
    // A count that was disabled at the last load is not written, even if it is marked as touched.
    if (!m_pSheet || !combo || !m_countEnabled || !(m_nModifiedGroups & T_COUNT))
        return;
    const int64_t count = GetComboItemData(combo);
    if (count < 0)
        return;
    std::vector<uint8_t*> spids;
    GetDeviceRecords(spids, SN::kId);
    // Goes to the SPID table, whereas the line count of the phone page goes to the ISDN table.
    WriteCopies(*this, m_pSheet->GetUpdates(), SN::kId, spids, [&](CBaseData& table, uint8_t* copy) {
        return SetIntWhereDiffers(table, copy, SN::NumberOfSPIDs, count);
    });
}
