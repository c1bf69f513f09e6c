// The ISDN pages of the set-top units: the line's own numbers, its switch type and its
// SPIDs, all in the unit's BrisaISDN record.
#include "pages/endpoint/brisa/BrisaPages.h"

#include "kernel/data/KernelData.h"
#include "pages/endpoint/brisa/BrisaPagesIds.h"
#include "res/StringTable.h"
#include "sheet/TablePage.h"

namespace {

using I = tables::BrisaISDN;
using B = CBaseBrisaPage;

// Numbers 3 to 6 exist only on a line with BRI numbers.
using PN = BrisaISDNNumbersPageIds;
// The touched bits are local to a page: the SPID table further down uses the same six values for
// its own fields.
const binding::Binding kNumberBindings[] = {
    binding::Text(PN::IDC_NUMBER1, I::ISDNLocalNumber1).NoCase().Limit(30).Touched(0x01),
    binding::Text(PN::IDC_NUMBER2, I::ISDNLocalNumber2).NoCase().Limit(30).Touched(0x02),
    binding::Text(PN::IDC_NUMBER3, I::ISDNLocalNumber3).NoCase().Limit(30).Kind(B::KIND_BRI_NUMBERS).Touched(0x04),
    binding::Text(PN::IDC_NUMBER4, I::ISDNLocalNumber4).NoCase().Limit(30).Kind(B::KIND_BRI_NUMBERS).Touched(0x08),
    binding::Text(PN::IDC_NUMBER5, I::ISDNLocalNumber5).NoCase().Limit(30).Kind(B::KIND_BRI_NUMBERS).Touched(0x10),
    binding::Text(PN::IDC_NUMBER6, I::ISDNLocalNumber6).NoCase().Limit(30).Kind(B::KIND_BRI_NUMBERS).Touched(0x20),
};
// No class of its own is needed here: the template, the help id and the bindings are all that set
// this page apart from the switch type page.
const PageClass kNumbersPage =
    MakeTablePage<CBrisaIsdnPage>("CBrisaISDNNumbersPage", PN::IDD, PN::kHelpId, kNumberBindings);
const PageRegistration registeredNumbers(kNumbersPage);

// The set-top units' own list of switch types, in its order (not the desktop models').
using SW = BrisaSwitchTypePageIds;
// Each entry pairs a label with the code kept in ISDNSwitch. The codes have gaps, so a position in
// the list is not a code: the third entry is stored as 7.
const binding::ComboItem kSwitchTypes[] = {
    {IDS_GERMAN_1TR6, 1},   {IDS_BRISA_ATT_5ESS, 2},        {IDS_JAPANESE_KDD, 7},  {IDS_EURO_ISDN_NET3, 8},
    {IDS_SWISS_NET, 9},     {IDS_BRISA_NATIONAL_ISDN1, 10}, {IDS_JAPANESE_NTT, 12}, {IDS_BRISA_AUSTRALIAN_TSO13, 13},
    {IDS_FRENCH_VN3_4, 15},
};
const binding::Binding kSwitchBindings[] = {
    binding::Combo(SW::IDC_SWITCH_TYPE, I::ISDNSwitch).Items(kSwitchTypes).Touched(0x01),
};
const PageClass kSwitchPage =
    MakeTablePage<CBrisaIsdnPage>("CBrisaSwitchTypePage", SW::IDD, SW::kHelpId, kSwitchBindings);
const PageRegistration registeredSwitch(kSwitchPage);

using SP = BrisaSPIDNumbersPageIds;
// SPIDs 3 to 6 are tied to the same BRI kind as local numbers 3 to 6.
const binding::Binding kSpidBindings[] = {
    binding::Text(SP::IDC_SPID1, I::SPIDNumber1).NoCase().Limit(30).Touched(0x01),
    binding::Text(SP::IDC_SPID2, I::SPIDNumber2).NoCase().Limit(30).Touched(0x02),
    binding::Text(SP::IDC_SPID3, I::SPIDNumber3).NoCase().Limit(30).Kind(B::KIND_BRI_NUMBERS).Touched(0x04),
    binding::Text(SP::IDC_SPID4, I::SPIDNumber4).NoCase().Limit(30).Kind(B::KIND_BRI_NUMBERS).Touched(0x08),
    binding::Text(SP::IDC_SPID5, I::SPIDNumber5).NoCase().Limit(30).Kind(B::KIND_BRI_NUMBERS).Touched(0x10),
    binding::Text(SP::IDC_SPID6, I::SPIDNumber6).NoCase().Limit(30).Kind(B::KIND_BRI_NUMBERS).Touched(0x20),
};

} // namespace

bool IsSpidSwitchType(int32_t code)
{
    // Codes 2 and 10 can be picked from kSwitchTypes; 5 is not in that list, so it matches only a
    // value the record already holds.
    return code == 2 || code == 5 || code == 10;
}

CBrisaIsdnPage::CBrisaIsdnPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings)
    : CBaseBrisaPage(templateId, helpId, bindings)
{
}

BOOL CBrisaIsdnPage::IsApplicable(const SelectionInfo* selection)
{
    // The tests run from left to right, so HasIsdnNumbers is asked only once the base accepts the
    // selection and kernel data exists.
    return CBaseBrisaPage::IsApplicable(selection) && GetKernelData(0) && HasIsdnNumbers(selection);
}

// Unlike the two pages above, this one overrides ApplyControlKinds and therefore has a class.
const PageClass CBrisaSPIDNumbersPage::kClass = MakePageClass<CBrisaSPIDNumbersPage>("CBrisaSPIDNumbersPage");
const PageRegistration registeredSpid(CBrisaSPIDNumbersPage::kClass);

CBrisaSPIDNumbersPage::CBrisaSPIDNumbersPage() : CBrisaIsdnPage(SP::IDD, SP::kHelpId, kSpidBindings)
{
}

// Merges the switch types of the selected units' ISDN records into one value and keeps the base's
// control states only if that value uses SPIDs. Two lines with code 2 merge to 2 and stay usable;
// codes 2 and 10 merge to mixed and lock the page, though either alone would leave it open.
void CBrisaSPIDNumbersPage::ApplyControlKinds()
{
    CBrisaIsdnPage::ApplyControlKinds();
    std::vector<uint8_t*> lines;
    GetDeviceRecords(lines, I::kId);
    const CBaseData* table = GetCachedTable(I::kId);
    // Stays unset when there is no record, no table or no readable type, and the page is then
    // locked.
    int32_t merged = MERGE_UNSET;
    for (const uint8_t* line : lines) {
        int64_t code = 0;
        // A line whose type cannot be read is left out of the merge and does not count as code 0.
        if (table && CBindingEngine::ReadInt(*table, line, I::ISDNSwitch, code))
            MergeIntValue(&merged, int32_t(code));
    }
    // Mixed types disable it too: the SPIDs of one line mean nothing on another.
    if (!IsSpidSwitchType(merged))
        EnableAll(FALSE);
}
