/*
 * Four property pages over ISDN hardware records are defined and registered here. The MSN and
 * sub-addressing pages consist of a binding table alone, while dialing and switch type are classes
 * whose lists are filled in OnInitDialog before the base class runs. The dialing and switch type
 * pages meet in the data: confirming a new country on the first also writes a switch type to the
 * ISDN record, and the second shows that country as its location. Edits are tracked as touched
 * bits, which decide what follows when the dialog is confirmed.
 */
#include "pages/endpoint/desktop/TelephonyPages.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/ChangeCopies.h"
#include "pages/endpoint/base/EndpointValueLists.h"
#include "pages/endpoint/desktop/TelephonyPagesIds.h"
#include "res/StringTable.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/TablePage.h"
#include "ui/AdminMessageBox.h"

namespace {

using D = TelephonyDialingPageIds;
using ST = TelephonySwitchTypePageIds;
using MSN = TelephonyMSNPageIds;
using SA = TelephonySubAddressingPageIds;
using DI = tables::RPXHWDialing;
using ISDN = tables::RPXHWISDNGeneral;
using MN = tables::RPXHWMSNNumbers;

// ---- MSN and sub-addressing: only their tables. The addresses are edited, and written,
// only while MSN support is checked.
constexpr uint32_t AddressBit(int n)
{
    // Bit 0 belongs to the MSN support box, so addresses start at bit 1: address 1 gives 0x2 and
    // address 10 gives 0x400. An argument of 0 would collide with the box.
    return 1u << n;
}
// The edits are addressed by offset from the first id, one less than the number in the field's
// name: IDC_FIRST_ADDRESS + 2 is 4100 and holds MSNAddress03 with bit 0x8. Id, field and bit have
// to move together when a row changes.
const binding::Binding kMsnBindings[] = {
    binding::Check(MSN::IDC_MSN_SUPPORT, ISDN::MSNSupport).Touched(0x1),
    binding::Text(MSN::IDC_FIRST_ADDRESS, MN::MSNAddress01)
        .Limit(32)
        .EnabledBy(MSN::IDC_MSN_SUPPORT)
        .Touched(AddressBit(1)),
    binding::Text(MSN::IDC_FIRST_ADDRESS + 1, MN::MSNAddress02)
        .Limit(32)
        .EnabledBy(MSN::IDC_MSN_SUPPORT)
        .Touched(AddressBit(2)),
    binding::Text(MSN::IDC_FIRST_ADDRESS + 2, MN::MSNAddress03)
        .Limit(32)
        .EnabledBy(MSN::IDC_MSN_SUPPORT)
        .Touched(AddressBit(3)),
    binding::Text(MSN::IDC_FIRST_ADDRESS + 3, MN::MSNAddress04)
        .Limit(32)
        .EnabledBy(MSN::IDC_MSN_SUPPORT)
        .Touched(AddressBit(4)),
    binding::Text(MSN::IDC_FIRST_ADDRESS + 4, MN::MSNAddress05)
        .Limit(32)
        .EnabledBy(MSN::IDC_MSN_SUPPORT)
        .Touched(AddressBit(5)),
    binding::Text(MSN::IDC_FIRST_ADDRESS + 5, MN::MSNAddress06)
        .Limit(32)
        .EnabledBy(MSN::IDC_MSN_SUPPORT)
        .Touched(AddressBit(6)),
    binding::Text(MSN::IDC_FIRST_ADDRESS + 6, MN::MSNAddress07)
        .Limit(32)
        .EnabledBy(MSN::IDC_MSN_SUPPORT)
        .Touched(AddressBit(7)),
    binding::Text(MSN::IDC_FIRST_ADDRESS + 7, MN::MSNAddress08)
        .Limit(32)
        .EnabledBy(MSN::IDC_MSN_SUPPORT)
        .Touched(AddressBit(8)),
    binding::Text(MSN::IDC_FIRST_ADDRESS + 8, MN::MSNAddress09)
        .Limit(32)
        .EnabledBy(MSN::IDC_MSN_SUPPORT)
        .Touched(AddressBit(9)),
    binding::Text(MSN::IDC_LAST_ADDRESS, MN::MSNAddress10)
        .Limit(32)
        .EnabledBy(MSN::IDC_MSN_SUPPORT)
        .Touched(AddressBit(10)),
};
const PageClass kMsnPage = MakeTablePage<CIsdnDesktopPage>("CTelephonyMSNPage", MSN::IDD, MSN::kHelpId, kMsnBindings);
// Objects at namespace scope in one source file are initialised in order of definition, so the
// page class has to stand above its registration, and the bindings above the class.
const PageRegistration registeredMsn(kMsnPage);

// The sub-address lives in the same ISDN general table as the MSN support flag and the switch
// type, so three pages here edit different fields of one record.
const binding::Binding kSubAddressBindings[] = {
    binding::Text(SA::IDC_SUB_ADDRESS, ISDN::SubAddress).Limit(32).Touched(0x1),
};
const PageClass kSubAddressPage =
    MakeTablePage<CIsdnDesktopPage>("CTelephonySubAddressingPage", SA::IDD, SA::kHelpId, kSubAddressBindings);
const PageRegistration registeredSubAddress(kSubAddressPage);

// ---- dialing and switch type: the lists are filled by the pages, the codes as item data.
const binding::Binding kDialingBindings[] = {
    binding::Combo(D::IDC_COUNTRY, DI::Country).Touched(CTelephonyDialingPage::T_COUNTRY),
    binding::Text(D::IDC_AREA_CODE, DI::AreaCode).Limit(16).Touched(CTelephonyDialingPage::T_AREA),
    binding::Text(D::IDC_LONG_DISTANCE, DI::LongDistance).Limit(16).Touched(CTelephonyDialingPage::T_LONG),
    binding::Text(D::IDC_EXTERNAL, DI::PBXExternalNumber).Limit(16).Touched(CTelephonyDialingPage::T_EXTERNAL),
    binding::Text(D::IDC_INTERNATIONAL, DI::International).Limit(16).Touched(CTelephonyDialingPage::T_INTERNATIONAL),
};

// The touched bits are named in the page class, but the list's entries come from OnInitDialog; the
// table only ties the chosen item's code to SwitchType.
const binding::Binding kSwitchTypeBindings[] = {
    binding::Combo(ST::IDC_SWITCH_TYPE, ISDN::SwitchType).Touched(CTelephonySwitchTypePage::T_SWITCH),
    binding::Check(ST::IDC_RESTRICTED_56K, ISDN::Restrict56kAccess).Touched(CTelephonySwitchTypePage::T_56K),
};

} // namespace

// ---------------------------------------------------------------- Dialing

const PageClass CTelephonyDialingPage::kClass = MakePageClass<CTelephonyDialingPage>("CTelephonyDialingPage");
const PageRegistration registeredDialing(CTelephonyDialingPage::kClass);

CTelephonyDialingPage::CTelephonyDialingPage() : CIsdnDesktopPage(D::IDD, D::kHelpId, kDialingBindings)
{
}

// The count test keeps the list from being filled twice should the combo already hold entries.
BOOL CTelephonyDialingPage::OnInitDialog()
{
    // The countries are listed before the first load selects the units' one.
    if (auto* combo = GetDlgItemAs<CComboBox>(D::IDC_COUNTRY); combo && combo->GetCount() == 0)
        FillCountryCombo(combo, -1, false);
    return CIsdnDesktopPage::OnInitDialog();
}

void CTelephonyDialingPage::OnLoad()
{
    // Every load rearms the warning, so it can appear once more after the page has been refreshed.
    m_noticeShown = false;
}

BOOL CTelephonyDialingPage::OnPageNotify(int32_t id, int32_t code)
{
    // Filling the page may itself move the selection, so notifications during a load are ignored.
    // CBN_SELENDOK arrives when the user accepts an entry, not while merely moving through the
    // open list.
    if (IsLoading() || id != D::IDC_COUNTRY || code != CBN_SELENDOK || m_noticeShown)
        return FALSE;
    // Set before the message box opens, because a modal box keeps dispatching messages and a
    // further notification in that time must not open a second one.
    m_noticeShown = true;
    AdminMessageBox(IDS_COUNTRY_CHANGES_SWITCH_TYPE, MB_OK | MB_ICONWARNING);
    return TRUE;
}

void CTelephonyDialingPage::OnOK()
{
    // The base handles the bound fields first; the code below adds only the dependent switch type.
    // It still reads m_nModifiedGroups afterwards, so it relies on this call leaving the touched
    // bits in place.
    CIsdnDesktopPage::OnOK();
    auto* combo = GetDlgItemAs<CComboBox>(D::IDC_COUNTRY);
    const int64_t country = combo ? GetComboItemData(combo) : MERGE_UNSET;
    CKernelData* server = GetKernelData(0);
    // Nothing is derived unless the user touched the country and the list yields a code of zero or
    // more. Changing only the area code therefore leaves the switch types alone.
    if (!m_pSheet || !server || !(m_nModifiedGroups & T_COUNTRY) || country < 0)
        return;
    // Each unit whose country changes takes that country's switch type, on its own ISDN record.
    const CBaseData* dialing = GetCachedTable(DI::kId);
    // The comparison is made unit by unit. With units at countries 1 and 44 and 44 chosen, the
    // first gets the new switch type and the second keeps its own, even if that was set by hand. A
    // unit lacking either record, or whose country cannot be read, is skipped.
    for (const std::string& key : GetSelectionKeys()) {
        const uint8_t* place = server->FindHardwareRecord(key.c_str(), DI::kId);
        uint8_t* isdn = server->FindHardwareRecord(key.c_str(), ISDN::kId);
        int64_t was = 0;
        if (!place || !isdn || !dialing || !CBindingEngine::ReadInt(*dialing, place, DI::Country, was) ||
            was == country)
            continue;
        const int32_t switchType = GetLocationCodeOfCountry(int32_t(country));
        // The change goes into a copy tied to the sheet's updates, not straight into the record
        // found above.
        WriteCopies(*this, m_pSheet->GetUpdates(), ISDN::kId, {isdn}, [&](CBaseData& table, uint8_t* copy) {
            return SetIntWhereDiffers(table, copy, ISDN::SwitchType, switchType);
        });
    }
}

// ---------------------------------------------------------------- Switch Type

const PageClass CTelephonySwitchTypePage::kClass = MakePageClass<CTelephonySwitchTypePage>("CTelephonySwitchTypePage");
const PageRegistration registeredSwitchType(CTelephonySwitchTypePage::kClass);

CTelephonySwitchTypePage::CTelephonySwitchTypePage() : CIsdnDesktopPage(ST::IDD, ST::kHelpId, kSwitchTypeBindings)
{
}

BOOL CTelephonySwitchTypePage::OnInitDialog()
{
    if (auto* combo = GetDlgItemAs<CComboBox>(ST::IDC_SWITCH_TYPE); combo && combo->GetCount() == 0)
        FillIsdnSwitchTypeCombo(combo);
    // Taken before the base class runs, while the controls still have their template places, since
    // OnLoad may hide the 56K group.
    RememberControlPositions();
    return CIsdnDesktopPage::OnInitDialog();
}

void CTelephonySwitchTypePage::OnLoad()
{
    // The country sits in the dialing table, which none of this page's bindings name, so the page
    // asks for that table itself.
    WatchDeviceTable(DI::kId);
    std::vector<uint8_t*> places;
    GetDeviceRecords(places, DI::kId);
    const int32_t country = MergedInt(*this, places, DI::Country);
    // The location is display only. Units at different countries show the mixed text, no value
    // shows an empty field, and a single shared code is turned into its name.
    SetDlgItemText(ST::IDC_LOCATION, country == MERGE_MIXED   ? std::string(MERGE_TEXT_MIXED)
                                     : country == MERGE_UNSET ? std::string()
                                                              : GetCountryName(country));
    // One Corsa in the selection is enough to hide the 56K box for all of it, as the mask combines
    // the kinds of the selected items.
    const bool corsa = m_pSheet && (m_pSheet->GetSelection().GetKindMask() & NODE_KIND_CORSA) != 0;
    ShowControlGroup(ST::IDC_RESTRICTED_56K, 0, !corsa, &m_56kGroup);
}
