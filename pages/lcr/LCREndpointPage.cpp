#include "pages/lcr/LcrNodePages.h"

#include "document/AdminDoc.h"
#include "res/dialogs/LcrNodePagesIds.h"
#include "sheet/DocumentSheets.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

namespace {

using Ids = LcrEndpointPageIds;
using N = tables::NodeBase;
using P = CLCREndpointPage;

// The precedence can be chosen only while least-cost routing is on.
const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_USE_LCR, N::LCRActive).Touched(P::T_USE_LCR),
    binding::Radio(Ids::IDC_BANDWIDTH_FIRST, Ids::IDC_LCR_FIRST, N::LCRPriorityOverBW)
        .EnabledBy(Ids::IDC_USE_LCR)
        .Touched(P::T_PRECEDENCE),
};

} // namespace

const PageClass CLCREndpointPage::kClass = MakePageClass<CLCREndpointPage>("CLCREndpointPage");
const PageRegistration registered(CLCREndpointPage::kClass);

CLCREndpointPage::CLCREndpointPage() : CNodeBasePropertyPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

BOOL CLCREndpointPage::OnInitDialog()
{
    m_bandwidthRules.SubclassDlgItem(Ids::IDC_BANDWIDTH_RULES, this);
    return CNodeBasePropertyPage::OnInitDialog();
}

void CLCREndpointPage::FillControls(const std::vector<uint8_t*>&)
{
    // The link opens the node's own sheet, which a node being created does not have yet.
    if (CWnd* link = GetDlgItem(Ids::IDC_BANDWIDTH_RULES))
        link->EnableWindow(!(m_pSheet && m_pSheet->IsWizardSheet()));
}

BOOL CLCREndpointPage::OnPageNotify(int32_t id, int32_t code)
{
    if (id != Ids::IDC_BANDWIDTH_RULES || code != STN_CLICKED)
        return FALSE;
    CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
    if (!doc || m_pSheet->IsWizardSheet() || !CDocumentSheets(*doc).QueryApplyPendingChanges())
        return TRUE;
    // The gateway service rules of the endpoint are edited on its Gateway Services page.
    SelectionInfo selection = m_pSheet->GetSelection();
    CDocumentSheets(*doc).ShowProperties(&selection, true, PAGE_CATEGORY_NONE, FindPageClass("CGWServicesPage"), true);
    return TRUE;
}
