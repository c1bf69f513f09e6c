// The page registry and page sets: the pages a selection gets, common to all its kinds,
// grouped by category in the order the categories are first met (no category shown as the
// first); pages not built yet stand in as named placeholders.
#include "SheetTestSupport.h"

#include "res/dialogs/PlaceholderPageIds.h"
#include "sheet/PageRegistry.h"
#include "sheet/PageTitles.h"
#include "sheet/PropertyPageSet.h"

#include <set>

namespace {

using namespace sheettest;

using Entries = std::vector<std::pair<int, std::vector<std::string>>>;

Entries Flatten(const CPropertyPageSet& set)
{
    Entries out;
    for (size_t i = 0; i < set.GetCount(); ++i) {
        std::vector<std::string> names;
        for (const PageClass* p : set.GetAt(i).pages)
            names.emplace_back(p->name);
        out.emplace_back(set.GetAt(i).category, names);
    }
    return out;
}

// The endpoint pages of units in a zone: a node of a zone has no Status page.
const std::vector<std::string> kEndpoint = {
    "CGeneralPage", "CCallRedirectionPage", "CBandwidthControlPage", "CPickupPermisionsPage", "CMCUServicesPage",
    "CGWServicesPage", "CLCREndpointPage", "CH323Page", "CH323Advanced", "CNodeLDAPPage", "CAdditionalIDsPage"};
const std::vector<std::string> kUpdate = {"SUpp1VersionPage", "SUpp2ImpPage", "SUpp3FtpPage", "SUpp4ParamsPage",
                                          "SUpp5RunPage"};

TEST_F(SheetTest, PagesCommonToAMixedSelectionByCategoryInRegistryOrder)
{
    struct Case {
        const char* what;
        std::vector<std::pair<uint64_t, const char*>> items;
        Entries want;
        bool categories;
    };
    const Case cases[] = {
        {"a Kivo unit and a Corsa unit",
         {{NODE_KIND_KIVO, "10002"}, {NODE_KIND_CORSA, "10003"}},
         {{0, kEndpoint},
          {10, kUpdate},
          {4, {"CIncomingCallsPage", "COutgoingCallsPage"}},
          {5, {"CUserInfoKivoPage"}},
          {6, {"CCommunicationLanPage", "CFirewallPage", "CCommunicationLoginPage"}},
          // The Kivo's machine is a PC with the software client only: no camera page, and
          // the software client's audio page, not the Palo's.
          {8, {"CConversationAudioSWOnlyPage"}},
          {9,
           {"CHWBoardInfoPage", "CCommunicationQOSPage", "CConversationVideoCapabilitiesPage",
            "CConversationAudioCapabilitiesPage"}}},
         true},
        {"a hunting group and a group",
         {{NODE_KIND_HUNTING_GROUP, "7001"}, {NODE_KIND_GROUP, "7002"}},
         {{0, {"CGeneralPage"}}},
         false},
        {"an administrator and a group",
         {{NODE_KIND_ADMINISTRATOR, "admin"}, {NODE_KIND_GROUP, "7002"}},
         {{0, {"CGeneralPage"}}},
         true},
        {"the server's root item",
         {{NODE_KIND_SERVER, ""}},
         {{0, {"CKernelDataPage", "CSystemInfoPage", "CSystemDialPlanPage", "CLDAPSettingsPage"}},
          {19,
           {"CSystemBandwidthControlPage", "CSystemCallSettingsPage", "CMCUAdHocsPage", "CNumberManipulation",
            "CNumberManipulationGroups"}},
          {20, {"CLCRSysLocationPage", "CLCRPrefixesPage"}},
          {16, {"CSystemSecurityPage", "CSystemNREP"}},
          {17, {"CSystemZonePage", "CSystemAdvancedH323Page"}},
          {18, {"CSystemBillingPage", "CSystemLoggingPage"}}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectionInfo sel;
        for (const auto& [kind, key] : c.items)
            sel.Add(kind, key, w.Server());
        const CPropertyPageSet set(&sel);
        EXPECT_EQ(Flatten(set), c.want);
        EXPECT_EQ(set.HasCategories(), c.categories);
    }
}

// Every page of the registry is built and is itself. A page the console does not know by
// its name (a kernel of a later version may name one) opens as a placeholder that names it
// and says it is not available, so a sheet of any kind still opens.
TEST_F(SheetTest, EveryRegistryPageIsBuiltAndAnUnknownPageIsAPlaceholderThatSaysSo)
{
    ASSERT_FALSE(BuiltPageClasses().empty());
    for (const PageClass* built : BuiltPageClasses()) {
        EXPECT_EQ(FindPageClass(built->name), built) << built->name;
        EXPECT_FALSE(IsPlaceholderClass(built)) << built->name;
    }
    for (const PageRegistryEntry& row : PageRegistry())
        EXPECT_FALSE(IsPlaceholderClass(FindPageClass(row.page))) << row.page << " is not built";

    const char* unknown = "CPageOfALaterVersion";
    const PageClass* placeholder = FindPageClass(unknown);
    ASSERT_TRUE(IsPlaceholderClass(placeholder));
    EXPECT_EQ(FindPageClass(unknown), placeholder) << "one class per name";
    EXPECT_EQ(FindPageClass(nullptr), nullptr);

    CMultiPropertySheet* sheet = w.OpenNodes({placeholder}, {"10000"}, NODE_KIND_DESKTOP);
    ASSERT_NE(sheet, nullptr);
    CItemPropertyPage* page = sheet->GetItemPage(0);
    ASSERT_NE(page, nullptr);
    std::string title;
    page->GetPageTitle(&title);
    EXPECT_FALSE(title.empty());
    EXPECT_EQ(page->GetDlgItemText(PlaceholderPageIds::IDC_MESSAGE),
              "The page " + title + " is not available in this version of the console.");
}

// Every page of the registry has its own title, built or not: the tabs and the menus of
// pages show titles, never class names.
TEST_F(SheetTest, EveryPageOfTheRegistryHasItsTitle)
{
    std::set<std::string> seen;
    for (const PageRegistryEntry& entry : PageRegistry()) {
        if (!seen.insert(entry.page).second)
            continue;
        SCOPED_TRACE(entry.page);
        const std::string title = PageTitleOfClass(entry.page);
        EXPECT_FALSE(title.empty());
        std::string shown;
        FindPageClass(entry.page)->Create()->GetPageTitle(&shown);
        EXPECT_EQ(shown, title);
    }
    EXPECT_GT(seen.size(), 100u);
    const std::pair<const char*, const char*> known[] = {{"CPickupPermisionsPage", "Pickup Permissions"},
                                                          {"CH323Advanced", "H.323 Parameters"},
                                                          {"CALGMulticastPage", "Multicast Distribution"},
                                                          {"SUpp3FtpPage", "Update FTP"},
                                                          {"CGeneralPage", "General"}};
    for (const auto& [page, title] : known)
        EXPECT_EQ(PageTitleOfClass(page), title) << page;
}

} // namespace
