/*
 * Binds a gateway's three dialing delimiters and two routing boxes to their record fields. Loading
 * and saving are left to the base page; the code here adds the choice of help topic.
 */
#include "pages/node/ServicePages.h"

#include "kernel/tables/NodeKind.h"
#include "res/dialogs/ServicePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

namespace {

using Ids = H323GatewayPageIds;
using G = tables::H323Gateway;
using D = tables::H323PhysicalDevice;

constexpr uint32_t kDelimiterChars = 16;

// The boxes write what they show unless it stays mixed; their bits are the page's own.
const binding::Binding kBindings[] = {
    binding::Text(Ids::IDC_SERVICE_DELIMITER, G::ServiceToFirstNumberDelimiter).Limit(kDelimiterChars).Touched(0x01),
    binding::Text(Ids::IDC_NUMBER_DELIMITER, G::NumberDelimiter).Limit(kDelimiterChars).Touched(0x02),
    binding::Text(Ids::IDC_TERMINATION, G::TerminationDelimiter).Limit(kDelimiterChars).Touched(0x04),
    binding::Check(Ids::IDC_DIAL_ALIAS, D::DialAlias).Touched(0x08),
    binding::Check(Ids::IDC_ROUTE_VIA_SERVICE, D::AutoRouteMessagesViaService).Touched(0x10),
};

} // namespace

const PageClass CH323GatewayPage::kClass = MakePageClass<CH323GatewayPage>("CH323GatewayPage");
const PageRegistration registered(CH323GatewayPage::kClass);

CH323GatewayPage::CH323GatewayPage() : CNodePropertyPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

void CH323GatewayPage::OnLoad()
{
    if (!m_pSheet)
        return;
    // Masks are recomputed on a copy, which leaves the sheet's own selection as it was.
    SelectionInfo selection = m_pSheet->GetSelection();
    selection.UpdateMasks(false, true);
    // The comparison is with the whole mask: one further category in the selection brings back the
    // general help topic.
    SetHelpID(selection.GetCategoryMask() == MakeMask(0, 0x80) ? Ids::kRurareHelpId : Ids::kHelpId);
}
