/*
 * Offers a gatekeeper's secondary aliases page with a single alias type, the network address, and
 * gives it a title of its own.
 */
#include "pages/node/ZonePages.h"

#include "res/StringTable.h"
#include "res/dialogs/ZonePagesIds.h"
#include "sheet/PageRegistry.h"

const AliasTypeDesc CGKRedundancyPage::kAliasTypes[1] = {{CSecondaryAliasesGrid::kNetworkAddress, "Network Address"}};

const PageClass CGKRedundancyPage::kClass = MakePageClass<CGKRedundancyPage>("CGKRedundancyPage");
const PageRegistration registered(CGKRedundancyPage::kClass);

CGKRedundancyPage::CGKRedundancyPage() : CSecondaryAliasesBasePage(GKRedundancyPageIds::kHelpId)
{
}

BOOL CGKRedundancyPage::OnInitDialog()
{
    // The grid gets its one type and column heading before the base initialises the dialog, so
    // keep this call ahead of it.
    m_grid.SetAliasTypes(int32_t(std::size(kAliasTypes)), kAliasTypes, IDS_GK_ADDRESS_COLUMN);
    SetHelpID(GKRedundancyPageIds::kHelpId);
    return CSecondaryAliasesBasePage::OnInitDialog();
}

BOOL CGKRedundancyPage::GetPageTitle(std::string* title)
{
    // The template is the Additional IDs page's; the tab names this one.
    if (title)
        *title = LoadResString(IDS_REDUNDANCY_TITLE);
    return TRUE;
}
