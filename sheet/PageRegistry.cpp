#include "sheet/PageRegistry.h"

#include "res/Icons.h"
#include "res/StringTable.h"
#include "res/dialogs/PlaceholderPageIds.h"
#include "sheet/ItemPropertyPage.h"
#include "sheet/PageTitles.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A page of the registry that is not built yet: its tab is named after the class and it
// says that the page is not available; it asks for what a node page asks (one server,
// view rights).
class CPlaceholderPage : public CItemPropertyPage {
public:
    explicit CPlaceholderPage(const PageClass& cls) : CItemPropertyPage(PlaceholderPageIds::IDD, 0), m_class(cls) {}
    const PageClass* GetPageClass() const override { return &m_class; }
    BOOL IsApplicable(const SelectionInfo* selection) override { return CheckSelectionAccess(selection); }
    BOOL GetPageTitle(std::string* title) override
    {
        if (title)
            *title = Title();
        return TRUE;
    }
    BOOL OnInitDialog() override
    {
        CItemPropertyPage::OnInitDialog();
        SetDlgItemText(PlaceholderPageIds::IDC_MESSAGE, FormatResString(IDS_NOT_AVAILABLE, {Title()}));
        return TRUE;
    }

private:
    static constexpr uint32_t IDS_NOT_AVAILABLE = 41010;
    // The page's own title; a class the console does not know by its name: "CGeneralPage"
    // reads "General".
    std::string Title() const
    {
        std::string s = PageTitleOfClass(m_class.name);
        if (!s.empty())
            return s;
        s = m_class.name ? m_class.name : "";
        if (s.size() > 1 && s[0] == 'C')
            s.erase(0, 1);
        if (s.size() > 4 && s.compare(s.size() - 4, 4, "Page") == 0)
            s.erase(s.size() - 4);
        return s;
    }
    const PageClass& m_class;
};

std::unique_ptr<CItemPropertyPage> CreatePlaceholder(const PageClass& self)
{
    return std::make_unique<CPlaceholderPage>(self);
}

struct Item {
    const char* page; // a class name, or one of the two sets below
    uint32_t category;
};

struct KindPages {
    uint32_t low;
    uint32_t high;
    std::span<const Item> items;
};

// Two groups of pages recur; a row naming one stands for all its pages, in this order.
constexpr const char kEndpointSet[] = "endpoint set";
constexpr const char kUpdateSet[] = "update set";
constexpr const char* kEndpointPages[] = {
    "CGeneralPage",    "CStatusPage",   "CCallRedirectionPage", "CBandwidthControlPage",
    "CPickupPermisionsPage", "CMCUServicesPage", "CGWServicesPage", "CLCREndpointPage",
    "CH323Page",       "CH323Advanced", "CNodeLDAPPage",        "CAdditionalIDsPage",
};
constexpr const char* kUpdatePages[] = {
    "SUpp1VersionPage", "SUpp2ImpPage", "SUpp3FtpPage", "SUpp4ParamsPage", "SUpp5RunPage",
};

// The kinds in registry order; a kind's pages in the order of its sheet.
// Kivo set (high 0x1000)
constexpr Item kKivoSet[] = {
    {kEndpointSet, 0}, {kUpdateSet, 10}, {"CConversationVideoPage", 2}, {"CConversationDataKivoPage", 2},
    {"CIncomingCallsPage", 4}, {"COutgoingCallsPage", 4}, {"CCallManagementRingingPage", 4},
    {"CCallManagementIPTVPage", 4}, {"CCallManagementMulticastPage", 4}, {"CUserInfoKivoPage", 5},
    {"CCommunicationLanPage", 6}, {"CFirewallPage", 6}, {"CCommunicationLoginPage", 6},
    {"CConversationAudioSWOnlyPage", 8}, {"CConversationAudioPaloPage", 8}, {"CHWCameraPage", 8},
    {"CHWBoardInfoPage", 9}, {"CCommunicationQOSPage", 9}, {"CConversationVideoCapabilitiesPage", 9},
    {"CConversationAudioCapabilitiesPage", 9}
};
// Desktop set (low 0x200)
constexpr Item kDesktopSet[] = {
    {kEndpointSet, 0}, {"CConversationVideoPage", 2}, {"CConversationDataPage", 2}, {"CIncomingCallsPage", 4},
    {"CCallManagementRingingPage", 4}, {"CCallManagementIPTVPage", 4}, {"CCallManagementMulticastPage", 4},
    {"CUserDataGeneralPage", 5}, {"CUserDataLocationPage", 5}, {"CCommunicationMVIPPage", 6},
    {"CCommunicationLanPage", 6}, {"CFirewallPage", 6}, {"CCommunicationLoginPage", 6},
    {"CTelephonyPhoneNumbersPage", 7}, {"CTelephonySPIDNumbersPage", 7}, {"CTelephonySwitchTypePage", 7},
    {"CTelephonyMSNPage", 7}, {"CTelephonySubAddressingPage", 7}, {"CTelephonyDialingPage", 7},
    {"CConversationAudioTevloPage", 8}, {"CConversationAudioOstrelPage", 8}, {"CConversationAudioPaloPage", 8},
    {"CHWCameraPage", 8}, {"CHWBoardInfoPage", 9}, {"CCommunicationQOSPage", 9},
    {"CCommunicationMultipleIntrasPage", 9}, {"CConversationVideoCapabilitiesPage", 9},
    {"CConversationAudioCapabilitiesPage", 9}
};
// server root (low 0x1)
constexpr Item kServerRoot[] = {
    {"CKernelDataPage", 0}, {"CSystemInfoPage", 0}, {"CSystemDialPlanPage", 0}, {"CLDAPSettingsPage", 0},
    {"CSystemBandwidthControlPage", 19}, {"CSystemCallSettingsPage", 19}, {"CMCUAdHocsPage", 19},
    {"CNumberManipulation", 19}, {"CNumberManipulationGroups", 19}, {"CLCRSysLocationPage", 20},
    {"CLCRPrefixesPage", 20}, {"CSystemSecurityPage", 16}, {"CSystemNREP", 16}, {"CSystemZonePage", 17},
    {"CSystemAdvancedH323Page", 17}, {"CSystemBillingPage", 18}, {"CSystemLoggingPage", 18}
};
// Administrator (low 0x2)
constexpr Item kAdministrator[] = {
    {"CGeneralPage", 21}, {"CStatusPage", 21}, {"CAdminPage", 21}, {kUpdateSet, 10}
};
// Hunting Group (low 0x8)
constexpr Item kHuntingGroup[] = {
    {"CGeneralPage", 21}, {"CGroupCallRedirectionPage", 21}, {"CWorkGroupPage", 21}, {"CNodeLDAPPage", 21},
    {"CAdditionalIDsPage", 21}
};
// Group (low 0x40)
constexpr Item kGroup[] = {
    {"CGeneralPage", 21}
};
// GW Service HG (low 0x4000)
constexpr Item kGwServiceHg[] = {
    {"CGeneralPage", 21}, {"CGWServiceWorkGroupPage", 21}
};
// MCU Permission Group (low 0x1000000)
constexpr Item kMcuPermissionGroup[] = {
    {"CGeneralPage", 21}, {"CMCUServicePermissionGroupPage", 21}
};
// Ad-Hoc Permission Group (high 0x8000)
constexpr Item kAdHocPermissionGroup[] = {
    {"CGeneralPage", 21}, {"CMCUServicePermissionGroupPage", 21}
};
// Rurare Hunting Group (low 0x800000)
constexpr Item kRurareHuntingGroup[] = {
    {"CGeneralPage", 21}, {"CRadureZEVGroupPage", 21}
};
// Rurare Meeting Room (low 0x80000000)
constexpr Item kRurareMeetingRoom[] = {
    {"CGeneralPage", 21}, {"CMCUServicePage", 21}, {"CRurazoVevudezUdazGroupPage", 21}, {"CNodeLDAPPage", 21},
    {"CAdditionalIDsPage", 21}
};
// Brisa (low 0x8000)
constexpr Item kBrisa[] = {
    {kEndpointSet, 0}, {"CBrisaLANPage", 11}, {"CFirewallPage", 11}, {"CBrisaH323Page", 11},
    {"CBrisaQoSPage", 11}, {"CBrisaISDNNumbersPage", 11}, {"CBrisaSwitchTypePage", 11},
    {"CBrisaSPIDNumbersPage", 11}, {"CBrisaVideoPage", 12}, {"CBrisaAudioPage", 14}, {"CBrisaOptionsPage", 15},
    {"CBrisaGeneralPage", 15}, {"CBrisaSecurityPage", 15}
};
// Zephra (high 0x80000)
constexpr Item kZephra[] = {
    {kEndpointSet, 0}, {"CBrisaLANPage", 11}, {"CHDStreaming", 11}, {"CFirewallPage", 11},
    {"CBrisaH323Page", 11}, {"CBrisaQoSPage", 11}, {"CBrisaISDNNumbersPage", 11}, {"CBrisaSwitchTypePage", 11},
    {"CBrisaSPIDNumbersPage", 11}, {"CHDCameraPage", 13}, {"CHDAudio", 14}, {"CHDOptionsPage", 15},
    {"CHDCallsPage", 15}, {"CHDMcuCalls", 15}, {"CHDMonitor", 15}, {"CZephraSecurityPage", 15},
    {"CHDVersionPage", 15}, {"CHDFTPPage", 15}
};
// H.323 End Point (low 0x10)
constexpr Item kH323EndPoint[] = {
    {kEndpointSet, 21}
};
// Halvo (low 0x2000000)
constexpr Item kHalvo[] = {
    {kEndpointSet, 21}
};
// H.323 Gatekeeper (low 0x100)
constexpr Item kH323Gatekeeper[] = {
    {"CGeneralPage", 21}, {"CStatusPage", 21}
};
// LDAP Proxy (low 0x10000)
constexpr Item kLdapProxy[] = {
    {"CGeneralPage", 21}, {"CStatusPage", 21}
};
// Gateway (low 0x1000)
constexpr Item kGateway[] = {
    {"CGeneralPage", 21}, {"CStatusPage", 21}, {"CH323Page", 21}, {"CH323Advanced", 21},
    {"CH323GatewayPage", 21}, {"CLCRGatewayPage", 21}
};
// Gateway Service (low 0x2000)
constexpr Item kGatewayService[] = {
    {"CGeneralPage", 21}, {"CBandwidthControlPage", 21}
};
// MCU (low 0x400)
constexpr Item kMcu[] = {
    {"CGeneralPage", 21}, {"CStatusPage", 21}, {"CBandwidthControlPage", 21}, {"CH323Page", 21},
    {"CH323Advanced", 21}
};
// MCU Service (low 0x800)
constexpr Item kMcuService[] = {
    {"CGeneralPage", 21}, {"CBandwidthControlPage", 21}, {"CMCUServicePage", 21}, {"CNodeLDAPPage", 21},
    {"CAdditionalIDsPage", 21}
};
// ZRB (high 0x1)
constexpr Item kZrb[] = {
    {"CGeneralPage", 0}, {"CStatusPage", 0}, {"CZRBFirewallPage", 0}, {"CH323Page", 0}, {"CH323Advanced", 0},
    {kUpdateSet, 10}
};
// ZRB Service (high 0x10000)
constexpr Item kZrbService[] = {
    {"CGeneralPage", 21}, {"CMCUServicePage", 21}, {"CZRBridgeSessionPage", 21}, {"CZRBDualVideo", 21},
    {"CZRBMulticastPage", 21}, {"CZRBParameters", 21}, {"CZRBridgeAdvancedPage", 21}, {"CZRBH263Annexes", 21},
    {"CZRBServiceAudio", 21}, {"CZRBQoSPage", 21}, {"CZRBNetworkSettings", 21}, {"CNodeLDAPPage", 21},
    {"CAdditionalIDsPage", 21}
};
// ZRB-A (high 0x400000)
constexpr Item kZrbA[] = {
    {"CGeneralPage", 0}, {"CStatusPage", 0}, {"CZRBFirewallPage", 0}, {"CH323Page", 0}, {"CH323Advanced", 0},
    {kUpdateSet, 10}
};
// ZRB-A Service (high 0x2000000)
constexpr Item kZrbAService[] = {
    {"CGeneralPage", 21}, {"CMCUServicePage", 21}, {"CZRBridgeSessionPage", 21}, {"CZRBDualVideo", 21},
    {"CZRBMulticastPage", 21}, {"CZRBParameters", 21}, {"CZRBridgeAdvancedPage", 21}, {"CZRBH263Annexes", 21},
    {"CZRBServiceAudio", 21}, {"CZRBQoSPage", 21}, {"CNodeLDAPPage", 21}, {"CAdditionalIDsPage", 21}
};
// ZRB-B (high 0x1000000)
constexpr Item kZrbB[] = {
    {"CGeneralPage", 0}, {"CStatusPage", 0}, {"CZRBFirewallPage", 0}, {"CH323Page", 0}, {"CH323Advanced", 0},
    {kUpdateSet, 10}
};
// ZRB-B Service (high 0x4000000)
constexpr Item kZrbBService[] = {
    {"CGeneralPage", 21}, {"CMCUServicePage", 21}, {"CZRBridgeSessionPage", 21}, {"CZRBDualVideo", 21},
    {"CZRBMulticastPage", 21}, {"CZRBParameters", 21}, {"CZRBridgeAdvancedPage", 21}, {"CZRBH263Annexes", 21},
    {"CZRBServiceAudio", 21}, {"CZRBQoSPage", 21}, {"CZRBNetworkSettings", 21}, {"CNodeLDAPPage", 21},
    {"CAdditionalIDsPage", 21}
};
// Zone (low 0x4000000)
constexpr Item kZone[] = {
    {"CGeneralPage", 21}, {"CZoneSettingsPage", 21}, {"CBandwidthControlPage", 21}, {"CMCUServicesPage", 21},
    {"CGWServicesPage", 21}, {"CLCREndpointPage", 21}, {"CH323Advanced", 21}, {"CAdditionalIDsPage", 21},
    {"CGKRedundancyPage", 21}, {"CZoneAdvanced", 21}
};
// NRD (low 0x10000000)
constexpr Item kNrd[] = {
    {"CGeneralPage", 21}, {"CCallRedirectionPage", 21}, {"CBandwidthControlPage", 21},
    {"CPickupPermisionsPage", 21}, {"CMCUServicesPage", 21}, {"CGWServicesPage", 21}, {"CLCREndpointPage", 21},
    {"CZoneAdvanced", 21}
};
// PNRD (low 0x20000000)
constexpr Item kPnrd[] = {
    {"CGeneralPage", 21}, {"CCallRedirectionPage", 21}, {"CBandwidthControlPage", 21},
    {"CPickupPermisionsPage", 21}, {"CMCUServicesPage", 21}, {"CGWServicesPage", 21}, {"CLCREndpointPage", 21},
    {"CH323Page", 21}, {"CH323Advanced", 21}, {"CNodeLDAPPage", 21}, {"CAdditionalIDsPage", 21},
    {"CZoneAdvanced", 21}
};
// Short Dial (low 0x40000000)
constexpr Item kShortDial[] = {
    {"CGeneralPage", 21}, {"CCallRedirectionPage", 21}, {"CNodeLDAPPage", 21}, {"CAdditionalIDsPage", 21}
};
// QLM (high 0x2)
constexpr Item kQlm[] = {
    {"CGeneralPage", 21}, {"CStatusPage", 21}
};
// Sonara Phone (high 0x4)
constexpr Item kSonaraPhone[] = {
    {"CGeneralPage", 21}, {"CMitelPhonePage", 21}, {"CMitelVideoPage", 21}, {"CSonaraApps", 21}
};
// SIP Proxy (high 0x100)
constexpr Item kSipProxy[] = {
    {"CGeneralPage", 21}, {"CStatusPage", 21}
};
// SIP UA (high 0x200)
constexpr Item kSipUa[] = {
    {"CGeneralPage", 21}, {"CStatusPage", 21}, {"CCallRedirectionPage", 21}, {"CBandwidthControlPage", 21},
    {"CPickupPermisionsPage", 21}, {"CMCUServicesPage", 21}, {"CGWServicesPage", 21}, {"CLCREndpointPage", 21},
    {"CH323Page", 21}, {"CNodeLDAPPage", 21}, {"CAdditionalIDsPage", 21}
};
// Strovia (high 0x80)
constexpr Item kStrovia[] = {
    {"CGeneralPage", 21}, {"CStatusPage", 21}, {"CStroviaFTPPage", 21}, {"CStroviaMixPage", 21}
};
// Presidio (high 0x200000)
constexpr Item kPresidio[] = {
    {"CGeneralPage", 21}, {"CStatusPage", 21}
};
// Rurare Gateway (high 0x400)
constexpr Item kRurareGateway[] = {
    {"CGeneralPage", 21}, {"CStatusPage", 21}, {"CH323GatewayPage", 21}, {"CAccordGWResources", 21},
    {"CLCRGatewayPage", 21}
};
// Gateway Location (high 0x800)
constexpr Item kGatewayLocation[] = {
    {"CLCRLocationGeneralPage", 21}, {"CLCRLocationDialingRulesPage", 21}
};
// ALG (high 0x20000)
constexpr Item kAlg[] = {
    {"CGeneralPage", 21}, {"CStatusPage", 21}, {"CQJSettingsProprtyPage", 21}, {"CBandwidthControlPage", 21},
    {"CQJVPNSettings", 21}, {"CQJTimeouts", 21}, {"CQJAdvanced", 21}, {"CALGMulticastPage", 21},
    {"CQJQoSPage", 21}
};
// Auth Proxy (high 0x10)
constexpr Item kAuthProxy[] = {
    {"CGeneralPage", 21}, {"CStatusPage", 21}
};
// Corsa (high 0x100000)
constexpr Item kCorsa[] = {
    {kEndpointSet, 0}, {kUpdateSet, 10}, {"CIncomingCallsPage", 4}, {"COutgoingCallsPage", 4},
    {"CHDBroadcastPage", 4}, {"CUserInfoKivoPage", 5}, {"CCommunicationLanPage", 6}, {"CFirewallPage", 6},
    {"CCommunicationLoginPage", 6}, {"CTelephonyPhoneNumbersPage", 7}, {"CTelephonySPIDNumbersPage", 7},
    {"CTelephonySwitchTypePage", 7}, {"CTelephonyMSNPage", 7}, {"CTelephonySubAddressingPage", 7},
    {"CTelephonyDialingPage", 7}, {"CConversationAudioSWOnlyPage", 8}, {"CConversationAudioPaloPage", 8},
    {"CHWCameraPage", 8}, {"CHWBoardInfoPage", 9}, {"CHDGeneralOptions", 9}, {"CCommunicationQOSPage", 9},
    {"CConversationVideoCapabilitiesPage", 9}, {"CConversationAudioCapabilitiesPage", 9}, {"CH264Page", 9}
};
// Kivo HD (high 0x800000)
constexpr Item kKivoHd[] = {
    {kEndpointSet, 0}, {kUpdateSet, 10}, {"CIncomingCallsPage", 4}, {"COutgoingCallsPage", 4},
    {"CCallManagementRingingPage", 4}, {"CHDBroadcastPage", 4}, {"CUserInfoKivoPage", 5},
    {"CCommunicationLanPage", 6}, {"CFirewallPage", 6}, {"CCommunicationLoginPage", 6}, {"CHDVaultisPage", 6},
    {"CConversationAudioSWOnlyPage", 8}, {"CConversationAudioPaloPage", 8}, {"CHWCameraPage", 8},
    {"CHWBoardInfoPage", 9}, {"CHDGeneralOptions", 9}, {"CCommunicationQOSPage", 9},
    {"CConversationVideoCapabilitiesPage", 9}, {"CConversationAudioCapabilitiesPage", 9}, {"CH264Page", 9}
};
// Bandwidth Group (high 0x40000)
constexpr Item kBandwidthGroup[] = {
    {"CGeneralPage", 21}, {"CBWGroupsNetwork", 21}, {"CBWGroupBandwidth", 21}
};

constexpr KindPages kKinds[] = {
    {0x0, 0x1000, kKivoSet},
    {0x200, 0x0, kDesktopSet},
    {0x1, 0x0, kServerRoot},
    {0x2, 0x0, kAdministrator},
    {0x8, 0x0, kHuntingGroup},
    {0x40, 0x0, kGroup},
    {0x4000, 0x0, kGwServiceHg},
    {0x1000000, 0x0, kMcuPermissionGroup},
    {0x0, 0x8000, kAdHocPermissionGroup},
    {0x800000, 0x0, kRurareHuntingGroup},
    {0x80000000, 0x0, kRurareMeetingRoom},
    {0x8000, 0x0, kBrisa},
    {0x0, 0x80000, kZephra},
    {0x10, 0x0, kH323EndPoint},
    {0x2000000, 0x0, kHalvo},
    {0x100, 0x0, kH323Gatekeeper},
    {0x10000, 0x0, kLdapProxy},
    {0x1000, 0x0, kGateway},
    {0x2000, 0x0, kGatewayService},
    {0x400, 0x0, kMcu},
    {0x800, 0x0, kMcuService},
    {0x0, 0x1, kZrb},
    {0x0, 0x10000, kZrbService},
    {0x0, 0x400000, kZrbA},
    {0x0, 0x2000000, kZrbAService},
    {0x0, 0x1000000, kZrbB},
    {0x0, 0x4000000, kZrbBService},
    {0x4000000, 0x0, kZone},
    {0x10000000, 0x0, kNrd},
    {0x20000000, 0x0, kPnrd},
    {0x40000000, 0x0, kShortDial},
    {0x0, 0x2, kQlm},
    {0x0, 0x4, kSonaraPhone},
    {0x0, 0x100, kSipProxy},
    {0x0, 0x200, kSipUa},
    {0x0, 0x80, kStrovia},
    {0x0, 0x200000, kPresidio},
    {0x0, 0x400, kRurareGateway},
    {0x0, 0x800, kGatewayLocation},
    {0x0, 0x20000, kAlg},
    {0x0, 0x10, kAuthProxy},
    {0x0, 0x100000, kCorsa},
    {0x0, 0x800000, kKivoHd},
    {0x0, 0x40000, kBandwidthGroup},
};

std::vector<PageRegistryEntry> Expand()
{
    std::vector<PageRegistryEntry> rows;
    for (const KindPages& kind : kKinds)
        for (const Item& item : kind.items) {
            auto add = [&](const char* page) { rows.push_back({kind.low, kind.high, page, item.category}); };
            if (item.page == kEndpointSet)
                for (const char* page : kEndpointPages)
                    add(page);
            else if (item.page == kUpdateSet)
                for (const char* page : kUpdatePages)
                    add(page);
            else
                add(item.page);
        }
    return rows;
}

// The registered page classes. A function's own static, so registrations from the
// statics of any file find it made, whatever order the files' statics are set up in.
std::vector<const PageClass*>& Registered()
{
    static std::vector<const PageClass*> classes;
    return classes;
}

// The names of the categories 0 to 20.
constexpr uint32_t kCategoryNames[] = {2502, 26018, 26019, 26020, 26021, 26022, 26023, 26024, 26025, 2509, 1674,
                                       2064, 2061,  2062,  2060,  2063,  1569,  1570,  1571,  1588,  1647};

} // namespace

PageRegistration::PageRegistration(const PageClass& cls)
{
    Registered().push_back(&cls);
}

std::span<const PageClass* const> BuiltPageClasses()
{
    return Registered();
}

std::span<const PageRegistryEntry> PageRegistry()
{
    static const std::vector<PageRegistryEntry> rows = Expand();
    return rows;
}

uint32_t GetCategoryNameId(int category)
{
    return category >= 0 && category < int(std::size(kCategoryNames)) ? kCategoryNames[category] : 0;
}

uint32_t GetCategoryIconId(int category)
{
    return GetCategoryNameId(category) ? IDI_CATEGORY_FIRST + uint32_t(category) : 0;
}

const PageClass* FindPageClass(const char* name)
{
    if (!name)
        return nullptr;
    for (const PageClass* built : BuiltPageClasses())
        if (std::strcmp(built->name, name) == 0)
            return built;
    // One placeholder class per name; the map's nodes never move.
    static std::map<std::string, PageClass> placeholders;
    auto it = placeholders.find(name);
    if (it == placeholders.end())
        it = placeholders.emplace(name, PageClass{nullptr, &CreatePlaceholder}).first;
    it->second.name = it->first.c_str();
    return &it->second;
}

bool IsPlaceholderClass(const PageClass* page)
{
    return page && page->create == &CreatePlaceholder;
}
