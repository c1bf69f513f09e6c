/*
 * Edits a single country and area code on behalf of all nodes that use least-cost routing. Loading
 * shows the server's system dial codes, and the notifications record in two flags what the user
 * changed. If either flag is set, validation asks for both values and OnOK writes both into copies
 * of the matching nodes in the sheet's update set, leaving the cached rows as they are.
 */
#include "pages/lcr/LcrSystemPages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/EndpointValueLists.h"
#include "pages/lcr/DialCodeCheck.h"
#include "res/StringTable.h"
#include "res/dialogs/LcrIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/DataExchange.h"

#include <cstdlib>

namespace {

using Ids = LcrSysLocationPageIds;
using N = tables::NodeBase;

} // namespace

const PageClass CLCRSysLocationPage::kClass = MakePageClass<CLCRSysLocationPage>("CLCRSysLocationPage");
const PageRegistration registered(CLCRSysLocationPage::kClass);

CLCRSysLocationPage::CLCRSysLocationPage() : CLCRSystemPage(Ids::IDD, Ids::kHelpId, N::kId)
{
}

BOOL CLCRSysLocationPage::OnInitDialog()
{
    m_areaCode.SubclassDlgItem(Ids::IDC_AREA_CODE, this);
    m_areaCode.SetAllowedChars("0123456789");
    // Subclassing comes first because the limit is a message to the edit's window.
    m_areaCode.LimitText(kMaxAreaChars);
    return CLCRSystemPage::OnInitDialog();
}

void CLCRSysLocationPage::OnLoad()
{
    // Both stay empty without a server, which leaves the page with no country chosen and a blank
    // area code.
    std::string country, area;
    if (CKernelData* server = GetKernelData(0))
        server->GetSystemDialCodes(&country, &area);
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_COUNTRY);
    if (!combo)
        return;
    // The page can be loaded again after a database update; the entries are then kept, not added a
    // second time.
    if (combo->GetCount() == 0)
        FillCountryCombo(combo, -3, true);
    // No template, or a country the list lacks: no country is chosen.
    m_countryIndex = country.empty() ? -1 : FindComboItemByData(combo, std::atoi(country.c_str()));
    combo->SetCurSel(m_countryIndex);
    // Setting the text raises EN_CHANGE just as typing does. The IsLoading test in OnPageNotify
    // keeps that from counting as a change by the user.
    m_areaCode.SetWindowText(area);
}

BOOL CLCRSysLocationPage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading())
        return FALSE;
    if (id == Ids::IDC_AREA_CODE && code == EN_CHANGE) {
        Touch(T_AREA);
        return TRUE;
    }
    if (id == Ids::IDC_COUNTRY && code == CBN_SELENDOK) {
        auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_COUNTRY);
        const int32_t index = combo ? combo->GetCurSel() : -1;
        // CBN_SELENDOK also arrives when the user picks the entry that was already chosen, so the
        // page is marked as changed only if the index differs from the remembered one.
        if (index != m_countryIndex) {
            m_countryIndex = index;
            Touch(T_COUNTRY);
        }
        return TRUE;
    }
    return FALSE;
}

void CLCRSysLocationPage::OnValidate(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate || !(m_nModifiedGroups & (T_AREA | T_COUNTRY)))
        return;
    // Whatever was touched, both fields are written into every node.
    CheckDialCodesGiven(*this, pDX, Ids::IDC_COUNTRY, Ids::IDC_AREA_CODE);
}

void CLCRSysLocationPage::OnOK()
{
    CLCRSystemPage::OnOK();
    if (!(m_nModifiedGroups & (T_AREA | T_COUNTRY)) || !m_pSheet)
        return;
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_COUNTRY);
    const int32_t index = combo ? combo->GetCurSel() : -1;
    const std::string area = GetDlgItemText(Ids::IDC_AREA_CODE);
    CBaseData* nodes = GetCachedTable(N::kId);
    // GetCurSel gives -1 when nothing is chosen. A missing value is reported as a failed write if
    // there are nodes to write to; without a node table the method just returns.
    if (index < 0 || area.empty() || !nodes) {
        if (nodes)
            FailWrite();
        return;
    }
    // The item data is the country code as a number, and the nodes store it as text: 44 becomes
    // "44". OnLoad converts the other way to find the entry.
    const std::string country = std::to_string(int32_t(combo->GetItemData(index)));
    CBaseData* updates = GetChangeTable(&m_pSheet->GetUpdates(), N::kId);
    if (!updates)
        return;
    const RecordField countryField(updates, N::CountryDialCode), areaField(updates, N::AreaDialCode);
    // Every node that dials through least-cost routing, templates too (the H.323 End
    // Point template is where the page reads the location back), even where the values
    // are already these.
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        const uint8_t* node = nodes->GetRow(r);
        const uint64_t type = NodeTypeOfRecord(node);
        // The node type is a 64-bit mask, passed on in two halves and turned into kind bits. One
        // bit in common with LCR_ENDPOINT_KINDS is enough for the node to be written.
        if (!(NodeTypeMaskToKindMask(MaskLow(type), MaskHigh(type), node) & LCR_ENDPOINT_KINDS))
            continue;
        if (uint8_t* copy = GetChangeRecord(updates, node)) {
            countryField.Set(copy, country);
            areaField.Set(copy, area);
        }
    }
}
