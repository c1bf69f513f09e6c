// The page registry and page sets: the pages a selection gets, common to all its kinds,
// grouped by category in the order the categories are first met (no category shown as the
// first); pages not built yet stand in as named placeholders.
#include "SheetTestSupport.h"

#include "res/dialogs/PlaceholderPageIds.h"
#include "sheet/PropertyPageSet.h"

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

const std::vector<std::string> kEndpoint = {
    "CGeneralPage", "CStatusPage", "CCallRedirectionPage", "CBandwidthControlPage", "CPickupPermisionsPage",
    "CMCUServicesPage", "CGWServicesPage", "CLCREndpointPage", "CH323Page", "CH323Advanced", "CNodeLDAPPage",
    "CAdditionalIDsPage"};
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
          {8, {"CConversationAudioSWOnlyPage", "CConversationAudioPaloPage", "CHWCameraPage"}},
          {9, {"CHWBoardInfoPage", "CCommunicationQOSPage", "CConversationVideoCapabilitiesPage",
               "CConversationAudioCapabilitiesPage"}}},
         true},
        {"a hunting group and a group", {{NODE_KIND_HUNTING_GROUP, "7001"}, {NODE_KIND_GROUP, "7002"}},
         {{0, {"CGeneralPage"}}}, false},
        {"an administrator and a group", {{NODE_KIND_ADMINISTRATOR, "admin"}, {NODE_KIND_GROUP, "7002"}},
         {{0, {"CGeneralPage"}}}, true},
        {"the server's root item", {{NODE_KIND_SERVER, ""}},
         {{0, {"CKernelDataPage", "CSystemInfoPage", "CSystemDialPlanPage", "CLDAPSettingsPage"}},
          {19, {"CSystemBandwidthControlPage", "CSystemCallSettingsPage", "CMCUAdHocsPage", "CNumberManipulation",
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

// The pages built so far are themselves; the others are placeholders that name the page
// and say it is not available, so a sheet of any kind opens.
TEST_F(SheetTest, PagesNotBuiltYetArePlaceholdersThatSaySo)
{
    for (const char* built : {"CKernelDataPage", "CSystemInfoPage", "CLDAPSettingsPage", "CSystemBandwidthControlPage",
                              "CSystemCallSettingsPage", "CSystemNREP", "CSystemAdvancedH323Page",
                              "CSystemBillingPage", "CSystemLoggingPage"})
        EXPECT_FALSE(IsPlaceholderClass(FindPageClass(built))) << built;
    const PageClass* dialPlan = FindPageClass("CSystemDialPlanPage");
    ASSERT_TRUE(IsPlaceholderClass(dialPlan));
    EXPECT_EQ(FindPageClass("CSystemDialPlanPage"), dialPlan) << "one class per name";
    EXPECT_EQ(FindPageClass(nullptr), nullptr);

    CItemPropertyPage* page = w.Open<CItemPropertyPage>(*dialPlan, 0);
    ASSERT_NE(page, nullptr);
    std::string title;
    page->GetPageTitle(&title);
    EXPECT_EQ(title, "SystemDialPlan");
    EXPECT_EQ(page->GetDlgItemText(PlaceholderPageIds::IDC_MESSAGE), "The page SystemDialPlan is not available in this version of the console.");
}

} // namespace
