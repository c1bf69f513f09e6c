/*
 * Checks the country combo and then the area field, stopping at the first failure so that one
 * message is shown; a missing combo counts as no country selected.
 */
#include "pages/lcr/DialCodeCheck.h"

#include "res/StringTable.h"
#include "ui/DataExchange.h"

void CheckDialCodesGiven(const CDialog& page, CDataExchange* pDX, int32_t countryId, int32_t areaId)
{
    auto* combo = page.GetDlgItemAs<CComboBox>(countryId);
    if (!combo || combo->GetCurSel() < 0) {
        pDX->PrepareCtrl(countryId);
        pDX->Fail(LoadResString(IDS_LCR_SELECT_COUNTRY));
        return;
    }
    if (page.GetDlgItemText(areaId).empty()) {
        pDX->PrepareEditCtrl(areaId);
        pDX->Fail(LoadResString(IDS_LCR_ENTER_AREA_CODE));
    }
}
