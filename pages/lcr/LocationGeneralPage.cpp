/*
 * Edits the name, description, country and area code of the selected routing locations through a
 * binding table handed to the base page. The country is a keyed combo: FillKeyCombo selects the
 * item whose data equals the dial code in the key, and GetComboKey turns the chosen item's data
 * back into key text. On a saving pass OnValidate requires a name before it has the two dial codes
 * checked.
 */
#include "pages/lcr/LcrPages.h"

#include "pages/endpoint/base/EndpointValueLists.h"
#include "pages/lcr/DialCodeCheck.h"
#include "res/StringTable.h"
#include "res/dialogs/LcrIds.h"
#include "ui/DataExchange.h"

#include <cstdlib>

namespace {

using Ids = LcrLocationGeneralPageIds;
using L = tables::RoutingLocations;
using P = CLCRLocationGeneralPage;

const binding::Binding kBindings[] = {
    binding::Text(Ids::IDC_NAME, L::Name).Touched(P::T_NAME),
    binding::Text(Ids::IDC_DESCRIPTION, L::Description).Touched(P::T_DESCRIPTION),
    binding::KeyCombo(Ids::IDC_COUNTRY, L::CountryDialCode).Touched(P::T_COUNTRY),
    binding::Text(Ids::IDC_AREA_CODE, L::AreaDialCode).Touched(P::T_AREA),
};

} // namespace

const PageClass CLCRLocationGeneralPage::kClass = MakePageClass<CLCRLocationGeneralPage>("CLCRLocationGeneralPage");
const PageRegistration registered(CLCRLocationGeneralPage::kClass);

CLCRLocationGeneralPage::CLCRLocationGeneralPage() : CLCRLocationBasePage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

BOOL CLCRLocationGeneralPage::OnInitDialog()
{
    m_areaCode.SubclassDlgItem(Ids::IDC_AREA_CODE, this);
    m_areaCode.SetAllowedChars("0123456789");
    return CLCRLocationBasePage::OnInitDialog();
}

void CLCRLocationGeneralPage::FillKeyCombo(const binding::Binding&, CComboBox* combo, const std::string& key)
{
    // The countries are filled in only while the combo is empty; later loads just move the
    // selection. A key of "49" selects the item whose data is 49.
    if (combo->GetCount() == 0)
        FillCountryCombo(combo, -3, true);
    // A mixed or unset country selects none: the user must choose one to save.
    combo->SetCurSel(key.empty() ? -1 : FindComboItemByData(combo, std::atoi(key.c_str())));
}

bool CLCRLocationGeneralPage::GetComboKey(const binding::Binding&, CComboBox* combo, std::string* key)
{
    // No selection gives a negative index, so an unset country returns false and leaves *key as it
    // was.
    const int32_t index = combo ? combo->GetCurSel() : -1;
    if (index < 0 || !key)
        return false;
    *key = std::to_string(int32_t(combo->GetItemData(index)));
    return true;
}

void CLCRLocationGeneralPage::LoadData()
{
    CLCRLocationBasePage::LoadData();
    std::vector<uint8_t*> records;
    GetSelectedLocations(records, false);
    // Several locations share a description, country and area code, never a name.
    if (records.size() != 1)
        EnableControl(Ids::IDC_NAME, FALSE);
}

void CLCRLocationGeneralPage::OnValidate(CDataExchange* pDX)
{
    // Passes that do not save may leave the name empty.
    if (!pDX->m_bSaveAndValidate)
        return;
    if (GetDlgItemText(Ids::IDC_NAME).empty()) {
        // The control is named before Fail reports on it, and the return leaves the dial codes
        // unchecked until there is a name.
        pDX->PrepareEditCtrl(Ids::IDC_NAME);
        pDX->Fail(LoadResString(IDS_LCR_ENTER_LOCATION_NAME));
        return;
    }
    CheckDialCodesGiven(*this, pDX, Ids::IDC_COUNTRY, Ids::IDC_AREA_CODE);
}
