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
    // The page keeps a reference to cls, so cls must outlive it. The entries that FindPageClass
    // makes do, since they sit in a static map and are never erased. The help id passed to the
    // base is 0.
    explicit CPlaceholderPage(const PageClass& cls) : CItemPropertyPage(PlaceholderPageIds::IDD, 0), m_class(cls) {}
    // Gives back the very descriptor the page was made from, so a page made through FindPageClass
    // reports the same pointer that the lookup returned, and IsPlaceholderClass holds for it.
    const PageClass* GetPageClass() const override { return &m_class; }
    // The answer depends on the selection's access alone. The page does not check the kind of the
    // selected items, as the registry's rows already tie page names to kinds.
    BOOL IsApplicable(const SelectionInfo* selection) override { return CheckSelectionAccess(selection); }
    // A null title is accepted: nothing is written and the answer is still TRUE.
    BOOL GetPageTitle(std::string* title) override
    {
        if (title)
            *title = Title();
        return TRUE;
    }
    // The base's set-up runs before the message text is filled in, and its result is not used.
    BOOL OnInitDialog() override
    {
        CItemPropertyPage::OnInitDialog();
        // The message takes its text from the same Title() as the tab, so the two always name the
        // page alike.
        SetDlgItemText(PlaceholderPageIds::IDC_MESSAGE, FormatResString(IDS_NOT_AVAILABLE, {Title()}));
        return TRUE;
    }

private:
    // The page's own title; a class the console does not know by its name: "CGeneralPage"
    // reads "General".
    std::string Title() const
    {
        // The known title is asked for first. Trimming the class name is only the fallback for
        // when that comes back empty.
        std::string s = PageTitleOfClass(m_class.name);
        if (!s.empty())
            return s;
        // A descriptor without a name gives an empty title instead of building a string from a
        // null pointer.
        s = m_class.name ? m_class.name : "";
        // The length test keeps a name that is just "C" from becoming empty. Names that start with
        // another letter stay whole here: "SUpp5RunPage" loses only its ending below and reads
        // "SUpp5Run".
        if (s.size() > 1 && s[0] == 'C')
            s.erase(0, 1);
        // The name must be longer than the ending itself, so the title cannot be trimmed to
        // nothing: "CPage" has become "Page" by now, is 4 long, and stays. A name without the
        // ending keeps its tail, so "CHDMonitor" reads "HDMonitor".
        if (s.size() > 4 && s.compare(s.size() - 4, 4, "Page") == 0)
            s.erase(s.size() - 4);
        return s;
    }
    // Not owned; see the constructor for how long it must live.
    const PageClass& m_class;
};

// The create function shared by all placeholder classes. One function can serve every name because
// the descriptor it is called through comes in as self and carries the name. Its address also
// serves as the mark that IsPlaceholderClass looks for.
std::unique_ptr<CItemPropertyPage> CreatePlaceholder(const PageClass& self)
{
    return std::make_unique<CPlaceholderPage>(self);
}

// One entry of a kind's sheet. The category belongs to the entry and not to the page, so the same
// page can stand under different categories for different kinds: CGeneralPage is under
// PAGE_CATEGORY_NONE for a Gateway and under PAGE_CATEGORY_OVX for a ZRB.
struct Item {
    const char* page; // a class name, or one of the two sets below
    uint32_t category;
};

// A kind is one bit in one of two 32-bit masks, and the other mask is 0. Both must be looked at
// together, as the same value means different kinds in each: low 0x1 is the server root, high 0x1
// is ZRB. The span only points at the item array, which has static storage.
struct KindPages {
    uint32_t low;
    uint32_t high;
    std::span<const Item> items;
};

// Two groups of pages recur; a row naming one stands for all its pages, in this order.
constexpr const char kEndpointSet[] = "endpoint set";
// Expand recognises both set markers by their address, not their text. A row must therefore use
// the constant itself; a row with the same words written as a literal would be taken for the name
// of a page class.
constexpr const char kUpdateSet[] = "update set";
// A change here reaches every kind whose array names kEndpointSet. It does not reach kinds that
// spell out a similar list themselves, such as SIP UA, which has no CH323Advanced, or PNRD, which
// has no CStatusPage and ends with CZoneAdvanced; those must be edited on their own.
constexpr const char* kEndpointPages[] = {
    "CGeneralPage",    "CStatusPage",   "CCallRedirectionPage", "CBandwidthControlPage",
    "CPickupPermisionsPage", "CMCUServicesPage", "CGWServicesPage", "CLCREndpointPage",
    "CH323Page",       "CH323Advanced", "CNodeLDAPPage",        "CAdditionalIDsPage",
};
// These five pages take the category of the row that names the set. That is how the Administrator
// sheet has them under PAGE_CATEGORY_SOFTWARE_UPDATE while its other pages have
// PAGE_CATEGORY_NONE.
constexpr const char* kUpdatePages[] = {
    "SUpp1VersionPage", "SUpp2ImpPage", "SUpp3FtpPage", "SUpp4ParamsPage", "SUpp5RunPage",
};

// The kinds in registry order; a kind's pages in the order of its sheet.
// Kivo set (high 0x1000)
constexpr Item kKivoSet[] = {
    {kEndpointSet, PAGE_CATEGORY_OVX}, {kUpdateSet, PAGE_CATEGORY_SOFTWARE_UPDATE}, {"CConversationVideoPage", PAGE_CATEGORY_CONVERSATION}, {"CConversationDataKivoPage", PAGE_CATEGORY_CONVERSATION},
    {"CIncomingCallsPage", PAGE_CATEGORY_CALLS}, {"COutgoingCallsPage", PAGE_CATEGORY_CALLS}, {"CCallManagementRingingPage", PAGE_CATEGORY_CALLS},
    {"CCallManagementIPTVPage", PAGE_CATEGORY_CALLS}, {"CCallManagementMulticastPage", PAGE_CATEGORY_CALLS}, {"CUserInfoKivoPage", PAGE_CATEGORY_USER_DATA},
    {"CCommunicationLanPage", PAGE_CATEGORY_NETWORK}, {"CFirewallPage", PAGE_CATEGORY_NETWORK}, {"CCommunicationLoginPage", PAGE_CATEGORY_NETWORK},
    {"CConversationAudioSWOnlyPage", PAGE_CATEGORY_HARDWARE}, {"CConversationAudioPaloPage", PAGE_CATEGORY_HARDWARE}, {"CHWCameraPage", PAGE_CATEGORY_HARDWARE},
    {"CHWBoardInfoPage", PAGE_CATEGORY_ADVANCED}, {"CCommunicationQOSPage", PAGE_CATEGORY_ADVANCED}, {"CConversationVideoCapabilitiesPage", PAGE_CATEGORY_ADVANCED},
    {"CConversationAudioCapabilitiesPage", PAGE_CATEGORY_ADVANCED}
};
// Desktop set (low 0x200)
constexpr Item kDesktopSet[] = {
    {kEndpointSet, PAGE_CATEGORY_OVX}, {"CConversationVideoPage", PAGE_CATEGORY_CONVERSATION}, {"CConversationDataPage", PAGE_CATEGORY_CONVERSATION}, {"CIncomingCallsPage", PAGE_CATEGORY_CALLS},
    {"CCallManagementRingingPage", PAGE_CATEGORY_CALLS}, {"CCallManagementIPTVPage", PAGE_CATEGORY_CALLS}, {"CCallManagementMulticastPage", PAGE_CATEGORY_CALLS},
    {"CUserDataGeneralPage", PAGE_CATEGORY_USER_DATA}, {"CUserDataLocationPage", PAGE_CATEGORY_USER_DATA}, {"CCommunicationMVIPPage", PAGE_CATEGORY_NETWORK},
    {"CCommunicationLanPage", PAGE_CATEGORY_NETWORK}, {"CFirewallPage", PAGE_CATEGORY_NETWORK}, {"CCommunicationLoginPage", PAGE_CATEGORY_NETWORK},
    {"CTelephonyPhoneNumbersPage", PAGE_CATEGORY_TELEPHONY}, {"CTelephonySPIDNumbersPage", PAGE_CATEGORY_TELEPHONY}, {"CTelephonySwitchTypePage", PAGE_CATEGORY_TELEPHONY},
    {"CTelephonyMSNPage", PAGE_CATEGORY_TELEPHONY}, {"CTelephonySubAddressingPage", PAGE_CATEGORY_TELEPHONY}, {"CTelephonyDialingPage", PAGE_CATEGORY_TELEPHONY},
    {"CConversationAudioTevloPage", PAGE_CATEGORY_HARDWARE}, {"CConversationAudioOstrelPage", PAGE_CATEGORY_HARDWARE}, {"CConversationAudioPaloPage", PAGE_CATEGORY_HARDWARE},
    {"CHWCameraPage", PAGE_CATEGORY_HARDWARE}, {"CHWBoardInfoPage", PAGE_CATEGORY_ADVANCED}, {"CCommunicationQOSPage", PAGE_CATEGORY_ADVANCED},
    {"CCommunicationMultipleIntrasPage", PAGE_CATEGORY_ADVANCED}, {"CConversationVideoCapabilitiesPage", PAGE_CATEGORY_ADVANCED},
    {"CConversationAudioCapabilitiesPage", PAGE_CATEGORY_ADVANCED}
};
// server root (low 0x1)
constexpr Item kServerRoot[] = {
    {"CKernelDataPage", PAGE_CATEGORY_OVX}, {"CSystemInfoPage", PAGE_CATEGORY_OVX}, {"CSystemDialPlanPage", PAGE_CATEGORY_OVX}, {"CLDAPSettingsPage", PAGE_CATEGORY_OVX},
    {"CSystemBandwidthControlPage", PAGE_CATEGORY_CALL_CONTROL}, {"CSystemCallSettingsPage", PAGE_CATEGORY_CALL_CONTROL}, {"CMCUAdHocsPage", PAGE_CATEGORY_CALL_CONTROL},
    {"CNumberManipulation", PAGE_CATEGORY_CALL_CONTROL}, {"CNumberManipulationGroups", PAGE_CATEGORY_CALL_CONTROL}, {"CLCRSysLocationPage", PAGE_CATEGORY_ISDN_CALL_ROUTING},
    {"CLCRPrefixesPage", PAGE_CATEGORY_ISDN_CALL_ROUTING}, {"CSystemSecurityPage", PAGE_CATEGORY_SECURITY}, {"CSystemNREP", PAGE_CATEGORY_SECURITY}, {"CSystemZonePage", PAGE_CATEGORY_H323_SIP},
    {"CSystemAdvancedH323Page", PAGE_CATEGORY_H323_SIP}, {"CSystemBillingPage", PAGE_CATEGORY_REPORTING}, {"CSystemLoggingPage", PAGE_CATEGORY_REPORTING}
};
// Administrator (low 0x2)
constexpr Item kAdministrator[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CStatusPage", PAGE_CATEGORY_NONE}, {"CAdminPage", PAGE_CATEGORY_NONE}, {kUpdateSet, PAGE_CATEGORY_SOFTWARE_UPDATE}
};
// Hunting Group (low 0x8)
constexpr Item kHuntingGroup[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CGroupCallRedirectionPage", PAGE_CATEGORY_NONE}, {"CWorkGroupPage", PAGE_CATEGORY_NONE}, {"CNodeLDAPPage", PAGE_CATEGORY_NONE},
    {"CAdditionalIDsPage", PAGE_CATEGORY_NONE}
};
// Group (low 0x40)
constexpr Item kGroup[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}
};
// GW Service HG (low 0x4000)
constexpr Item kGwServiceHg[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CGWServiceWorkGroupPage", PAGE_CATEGORY_NONE}
};
// MCU Permission Group (low 0x1000000)
constexpr Item kMcuPermissionGroup[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CMCUServicePermissionGroupPage", PAGE_CATEGORY_NONE}
};
// Ad-Hoc Permission Group (high 0x8000)
constexpr Item kAdHocPermissionGroup[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CMCUServicePermissionGroupPage", PAGE_CATEGORY_NONE}
};
// Rurare Hunting Group (low 0x800000)
constexpr Item kRurareHuntingGroup[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CRadureZEVGroupPage", PAGE_CATEGORY_NONE}
};
// Rurare Meeting Room (low 0x80000000)
constexpr Item kRurareMeetingRoom[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CMCUServicePage", PAGE_CATEGORY_NONE}, {"CRurazoVevudezUdazGroupPage", PAGE_CATEGORY_NONE}, {"CNodeLDAPPage", PAGE_CATEGORY_NONE},
    {"CAdditionalIDsPage", PAGE_CATEGORY_NONE}
};
// Brisa (low 0x8000)
constexpr Item kBrisa[] = {
    {kEndpointSet, PAGE_CATEGORY_OVX}, {"CBrisaLANPage", PAGE_CATEGORY_BRISA_NETWORK}, {"CFirewallPage", PAGE_CATEGORY_BRISA_NETWORK}, {"CBrisaH323Page", PAGE_CATEGORY_BRISA_NETWORK},
    {"CBrisaQoSPage", PAGE_CATEGORY_BRISA_NETWORK}, {"CBrisaISDNNumbersPage", PAGE_CATEGORY_BRISA_NETWORK}, {"CBrisaSwitchTypePage", PAGE_CATEGORY_BRISA_NETWORK},
    {"CBrisaSPIDNumbersPage", PAGE_CATEGORY_BRISA_NETWORK}, {"CBrisaVideoPage", PAGE_CATEGORY_VIDEO}, {"CBrisaAudioPage", PAGE_CATEGORY_AUDIO}, {"CBrisaOptionsPage", PAGE_CATEGORY_OPTIONS},
    {"CBrisaGeneralPage", PAGE_CATEGORY_OPTIONS}, {"CBrisaSecurityPage", PAGE_CATEGORY_OPTIONS}
};
// Zephra (high 0x80000)
constexpr Item kZephra[] = {
    {kEndpointSet, PAGE_CATEGORY_OVX}, {"CBrisaLANPage", PAGE_CATEGORY_BRISA_NETWORK}, {"CHDStreaming", PAGE_CATEGORY_BRISA_NETWORK}, {"CFirewallPage", PAGE_CATEGORY_BRISA_NETWORK},
    {"CBrisaH323Page", PAGE_CATEGORY_BRISA_NETWORK}, {"CBrisaQoSPage", PAGE_CATEGORY_BRISA_NETWORK}, {"CBrisaISDNNumbersPage", PAGE_CATEGORY_BRISA_NETWORK}, {"CBrisaSwitchTypePage", PAGE_CATEGORY_BRISA_NETWORK},
    {"CBrisaSPIDNumbersPage", PAGE_CATEGORY_BRISA_NETWORK}, {"CHDCameraPage", PAGE_CATEGORY_CAMERA}, {"CHDAudio", PAGE_CATEGORY_AUDIO}, {"CHDOptionsPage", PAGE_CATEGORY_OPTIONS},
    {"CHDCallsPage", PAGE_CATEGORY_OPTIONS}, {"CHDMcuCalls", PAGE_CATEGORY_OPTIONS}, {"CHDMonitor", PAGE_CATEGORY_OPTIONS}, {"CZephraSecurityPage", PAGE_CATEGORY_OPTIONS},
    {"CHDVersionPage", PAGE_CATEGORY_OPTIONS}, {"CHDFTPPage", PAGE_CATEGORY_OPTIONS}
};
// H.323 End Point (low 0x10)
constexpr Item kH323EndPoint[] = {
    {kEndpointSet, PAGE_CATEGORY_NONE}
};
// Halvo (low 0x2000000)
constexpr Item kHalvo[] = {
    {kEndpointSet, PAGE_CATEGORY_NONE}
};
// H.323 Gatekeeper (low 0x100)
constexpr Item kH323Gatekeeper[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CStatusPage", PAGE_CATEGORY_NONE}
};
// LDAP Proxy (low 0x10000)
constexpr Item kLdapProxy[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CStatusPage", PAGE_CATEGORY_NONE}
};
// Gateway (low 0x1000)
constexpr Item kGateway[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CStatusPage", PAGE_CATEGORY_NONE}, {"CH323Page", PAGE_CATEGORY_NONE}, {"CH323Advanced", PAGE_CATEGORY_NONE},
    {"CH323GatewayPage", PAGE_CATEGORY_NONE}, {"CLCRGatewayPage", PAGE_CATEGORY_NONE}
};
// Gateway Service (low 0x2000)
constexpr Item kGatewayService[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CBandwidthControlPage", PAGE_CATEGORY_NONE}
};
// MCU (low 0x400)
constexpr Item kMcu[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CStatusPage", PAGE_CATEGORY_NONE}, {"CBandwidthControlPage", PAGE_CATEGORY_NONE}, {"CH323Page", PAGE_CATEGORY_NONE},
    {"CH323Advanced", PAGE_CATEGORY_NONE}
};
// MCU Service (low 0x800)
constexpr Item kMcuService[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CBandwidthControlPage", PAGE_CATEGORY_NONE}, {"CMCUServicePage", PAGE_CATEGORY_NONE}, {"CNodeLDAPPage", PAGE_CATEGORY_NONE},
    {"CAdditionalIDsPage", PAGE_CATEGORY_NONE}
};
// ZRB (high 0x1)
constexpr Item kZrb[] = {
    {"CGeneralPage", PAGE_CATEGORY_OVX}, {"CStatusPage", PAGE_CATEGORY_OVX}, {"CZRBFirewallPage", PAGE_CATEGORY_OVX}, {"CH323Page", PAGE_CATEGORY_OVX}, {"CH323Advanced", PAGE_CATEGORY_OVX},
    {kUpdateSet, PAGE_CATEGORY_SOFTWARE_UPDATE}
};
// ZRB Service (high 0x10000)
constexpr Item kZrbService[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CMCUServicePage", PAGE_CATEGORY_NONE}, {"CZRBridgeSessionPage", PAGE_CATEGORY_NONE}, {"CZRBDualVideo", PAGE_CATEGORY_NONE},
    {"CZRBMulticastPage", PAGE_CATEGORY_NONE}, {"CZRBParameters", PAGE_CATEGORY_NONE}, {"CZRBridgeAdvancedPage", PAGE_CATEGORY_NONE}, {"CZRBH263Annexes", PAGE_CATEGORY_NONE},
    {"CZRBServiceAudio", PAGE_CATEGORY_NONE}, {"CZRBQoSPage", PAGE_CATEGORY_NONE}, {"CZRBNetworkSettings", PAGE_CATEGORY_NONE}, {"CNodeLDAPPage", PAGE_CATEGORY_NONE},
    {"CAdditionalIDsPage", PAGE_CATEGORY_NONE}
};
// ZRB-A (high 0x400000)
constexpr Item kZrbA[] = {
    {"CGeneralPage", PAGE_CATEGORY_OVX}, {"CStatusPage", PAGE_CATEGORY_OVX}, {"CZRBFirewallPage", PAGE_CATEGORY_OVX}, {"CH323Page", PAGE_CATEGORY_OVX}, {"CH323Advanced", PAGE_CATEGORY_OVX},
    {kUpdateSet, PAGE_CATEGORY_SOFTWARE_UPDATE}
};
// ZRB-A Service (high 0x2000000)
constexpr Item kZrbAService[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CMCUServicePage", PAGE_CATEGORY_NONE}, {"CZRBridgeSessionPage", PAGE_CATEGORY_NONE}, {"CZRBDualVideo", PAGE_CATEGORY_NONE},
    {"CZRBMulticastPage", PAGE_CATEGORY_NONE}, {"CZRBParameters", PAGE_CATEGORY_NONE}, {"CZRBridgeAdvancedPage", PAGE_CATEGORY_NONE}, {"CZRBH263Annexes", PAGE_CATEGORY_NONE},
    {"CZRBServiceAudio", PAGE_CATEGORY_NONE}, {"CZRBQoSPage", PAGE_CATEGORY_NONE}, {"CNodeLDAPPage", PAGE_CATEGORY_NONE}, {"CAdditionalIDsPage", PAGE_CATEGORY_NONE}
};
// ZRB-B (high 0x1000000)
constexpr Item kZrbB[] = {
    {"CGeneralPage", PAGE_CATEGORY_OVX}, {"CStatusPage", PAGE_CATEGORY_OVX}, {"CZRBFirewallPage", PAGE_CATEGORY_OVX}, {"CH323Page", PAGE_CATEGORY_OVX}, {"CH323Advanced", PAGE_CATEGORY_OVX},
    {kUpdateSet, PAGE_CATEGORY_SOFTWARE_UPDATE}
};
// ZRB-B Service (high 0x4000000)
constexpr Item kZrbBService[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CMCUServicePage", PAGE_CATEGORY_NONE}, {"CZRBridgeSessionPage", PAGE_CATEGORY_NONE}, {"CZRBDualVideo", PAGE_CATEGORY_NONE},
    {"CZRBMulticastPage", PAGE_CATEGORY_NONE}, {"CZRBParameters", PAGE_CATEGORY_NONE}, {"CZRBridgeAdvancedPage", PAGE_CATEGORY_NONE}, {"CZRBH263Annexes", PAGE_CATEGORY_NONE},
    {"CZRBServiceAudio", PAGE_CATEGORY_NONE}, {"CZRBQoSPage", PAGE_CATEGORY_NONE}, {"CZRBNetworkSettings", PAGE_CATEGORY_NONE}, {"CNodeLDAPPage", PAGE_CATEGORY_NONE},
    {"CAdditionalIDsPage", PAGE_CATEGORY_NONE}
};
// Zone (low 0x4000000)
constexpr Item kZone[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CZoneSettingsPage", PAGE_CATEGORY_NONE}, {"CBandwidthControlPage", PAGE_CATEGORY_NONE}, {"CMCUServicesPage", PAGE_CATEGORY_NONE},
    {"CGWServicesPage", PAGE_CATEGORY_NONE}, {"CLCREndpointPage", PAGE_CATEGORY_NONE}, {"CH323Advanced", PAGE_CATEGORY_NONE}, {"CAdditionalIDsPage", PAGE_CATEGORY_NONE},
    {"CGKRedundancyPage", PAGE_CATEGORY_NONE}, {"CZoneAdvanced", PAGE_CATEGORY_NONE}
};
// NRD (low 0x10000000)
constexpr Item kNrd[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CCallRedirectionPage", PAGE_CATEGORY_NONE}, {"CBandwidthControlPage", PAGE_CATEGORY_NONE},
    {"CPickupPermisionsPage", PAGE_CATEGORY_NONE}, {"CMCUServicesPage", PAGE_CATEGORY_NONE}, {"CGWServicesPage", PAGE_CATEGORY_NONE}, {"CLCREndpointPage", PAGE_CATEGORY_NONE},
    {"CZoneAdvanced", PAGE_CATEGORY_NONE}
};
// PNRD (low 0x20000000)
constexpr Item kPnrd[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CCallRedirectionPage", PAGE_CATEGORY_NONE}, {"CBandwidthControlPage", PAGE_CATEGORY_NONE},
    {"CPickupPermisionsPage", PAGE_CATEGORY_NONE}, {"CMCUServicesPage", PAGE_CATEGORY_NONE}, {"CGWServicesPage", PAGE_CATEGORY_NONE}, {"CLCREndpointPage", PAGE_CATEGORY_NONE},
    {"CH323Page", PAGE_CATEGORY_NONE}, {"CH323Advanced", PAGE_CATEGORY_NONE}, {"CNodeLDAPPage", PAGE_CATEGORY_NONE}, {"CAdditionalIDsPage", PAGE_CATEGORY_NONE},
    {"CZoneAdvanced", PAGE_CATEGORY_NONE}
};
// Short Dial (low 0x40000000)
constexpr Item kShortDial[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CCallRedirectionPage", PAGE_CATEGORY_NONE}, {"CNodeLDAPPage", PAGE_CATEGORY_NONE}, {"CAdditionalIDsPage", PAGE_CATEGORY_NONE}
};
// QLM (high 0x2)
constexpr Item kQlm[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CStatusPage", PAGE_CATEGORY_NONE}
};
// Sonara Phone (high 0x4)
constexpr Item kSonaraPhone[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CMitelPhonePage", PAGE_CATEGORY_NONE}, {"CMitelVideoPage", PAGE_CATEGORY_NONE}, {"CSonaraApps", PAGE_CATEGORY_NONE}
};
// SIP Proxy (high 0x100)
constexpr Item kSipProxy[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CStatusPage", PAGE_CATEGORY_NONE}
};
// SIP UA (high 0x200)
constexpr Item kSipUa[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CStatusPage", PAGE_CATEGORY_NONE}, {"CCallRedirectionPage", PAGE_CATEGORY_NONE}, {"CBandwidthControlPage", PAGE_CATEGORY_NONE},
    {"CPickupPermisionsPage", PAGE_CATEGORY_NONE}, {"CMCUServicesPage", PAGE_CATEGORY_NONE}, {"CGWServicesPage", PAGE_CATEGORY_NONE}, {"CLCREndpointPage", PAGE_CATEGORY_NONE},
    {"CH323Page", PAGE_CATEGORY_NONE}, {"CNodeLDAPPage", PAGE_CATEGORY_NONE}, {"CAdditionalIDsPage", PAGE_CATEGORY_NONE}
};
// Strovia (high 0x80)
constexpr Item kStrovia[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CStatusPage", PAGE_CATEGORY_NONE}, {"CStroviaFTPPage", PAGE_CATEGORY_NONE}, {"CStroviaMixPage", PAGE_CATEGORY_NONE}
};
// Presidio (high 0x200000)
constexpr Item kPresidio[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CStatusPage", PAGE_CATEGORY_NONE}
};
// Rurare Gateway (high 0x400)
constexpr Item kRurareGateway[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CStatusPage", PAGE_CATEGORY_NONE}, {"CH323GatewayPage", PAGE_CATEGORY_NONE}, {"CAccordGWResources", PAGE_CATEGORY_NONE},
    {"CLCRGatewayPage", PAGE_CATEGORY_NONE}
};
// Gateway Location (high 0x800)
constexpr Item kGatewayLocation[] = {
    {"CLCRLocationGeneralPage", PAGE_CATEGORY_NONE}, {"CLCRLocationDialingRulesPage", PAGE_CATEGORY_NONE}
};
// ALG (high 0x20000)
constexpr Item kAlg[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CStatusPage", PAGE_CATEGORY_NONE}, {"CQJSettingsProprtyPage", PAGE_CATEGORY_NONE}, {"CBandwidthControlPage", PAGE_CATEGORY_NONE},
    {"CQJVPNSettings", PAGE_CATEGORY_NONE}, {"CQJTimeouts", PAGE_CATEGORY_NONE}, {"CQJAdvanced", PAGE_CATEGORY_NONE}, {"CALGMulticastPage", PAGE_CATEGORY_NONE},
    {"CQJQoSPage", PAGE_CATEGORY_NONE}
};
// Auth Proxy (high 0x10)
constexpr Item kAuthProxy[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CStatusPage", PAGE_CATEGORY_NONE}
};
// Corsa (high 0x100000)
constexpr Item kCorsa[] = {
    {kEndpointSet, PAGE_CATEGORY_OVX}, {kUpdateSet, PAGE_CATEGORY_SOFTWARE_UPDATE}, {"CIncomingCallsPage", PAGE_CATEGORY_CALLS}, {"COutgoingCallsPage", PAGE_CATEGORY_CALLS},
    {"CHDBroadcastPage", PAGE_CATEGORY_CALLS}, {"CUserInfoKivoPage", PAGE_CATEGORY_USER_DATA}, {"CCommunicationLanPage", PAGE_CATEGORY_NETWORK}, {"CFirewallPage", PAGE_CATEGORY_NETWORK},
    {"CCommunicationLoginPage", PAGE_CATEGORY_NETWORK}, {"CTelephonyPhoneNumbersPage", PAGE_CATEGORY_TELEPHONY}, {"CTelephonySPIDNumbersPage", PAGE_CATEGORY_TELEPHONY},
    {"CTelephonySwitchTypePage", PAGE_CATEGORY_TELEPHONY}, {"CTelephonyMSNPage", PAGE_CATEGORY_TELEPHONY}, {"CTelephonySubAddressingPage", PAGE_CATEGORY_TELEPHONY},
    {"CTelephonyDialingPage", PAGE_CATEGORY_TELEPHONY}, {"CConversationAudioSWOnlyPage", PAGE_CATEGORY_HARDWARE}, {"CConversationAudioPaloPage", PAGE_CATEGORY_HARDWARE},
    {"CHWCameraPage", PAGE_CATEGORY_HARDWARE}, {"CHWBoardInfoPage", PAGE_CATEGORY_ADVANCED}, {"CHDGeneralOptions", PAGE_CATEGORY_ADVANCED}, {"CCommunicationQOSPage", PAGE_CATEGORY_ADVANCED},
    {"CConversationVideoCapabilitiesPage", PAGE_CATEGORY_ADVANCED}, {"CConversationAudioCapabilitiesPage", PAGE_CATEGORY_ADVANCED}, {"CH264Page", PAGE_CATEGORY_ADVANCED}
};
// Kivo HD (high 0x800000)
constexpr Item kKivoHd[] = {
    {kEndpointSet, PAGE_CATEGORY_OVX}, {kUpdateSet, PAGE_CATEGORY_SOFTWARE_UPDATE}, {"CIncomingCallsPage", PAGE_CATEGORY_CALLS}, {"COutgoingCallsPage", PAGE_CATEGORY_CALLS},
    {"CCallManagementRingingPage", PAGE_CATEGORY_CALLS}, {"CHDBroadcastPage", PAGE_CATEGORY_CALLS}, {"CUserInfoKivoPage", PAGE_CATEGORY_USER_DATA},
    {"CCommunicationLanPage", PAGE_CATEGORY_NETWORK}, {"CFirewallPage", PAGE_CATEGORY_NETWORK}, {"CCommunicationLoginPage", PAGE_CATEGORY_NETWORK}, {"CHDVaultisPage", PAGE_CATEGORY_NETWORK},
    {"CConversationAudioSWOnlyPage", PAGE_CATEGORY_HARDWARE}, {"CConversationAudioPaloPage", PAGE_CATEGORY_HARDWARE}, {"CHWCameraPage", PAGE_CATEGORY_HARDWARE},
    {"CHWBoardInfoPage", PAGE_CATEGORY_ADVANCED}, {"CHDGeneralOptions", PAGE_CATEGORY_ADVANCED}, {"CCommunicationQOSPage", PAGE_CATEGORY_ADVANCED},
    {"CConversationVideoCapabilitiesPage", PAGE_CATEGORY_ADVANCED}, {"CConversationAudioCapabilitiesPage", PAGE_CATEGORY_ADVANCED}, {"CH264Page", PAGE_CATEGORY_ADVANCED}
};
// Bandwidth Group (high 0x40000)
constexpr Item kBandwidthGroup[] = {
    {"CGeneralPage", PAGE_CATEGORY_NONE}, {"CBWGroupsNetwork", PAGE_CATEGORY_NONE}, {"CBWGroupBandwidth", PAGE_CATEGORY_NONE}
};

// Ties each item array to its kind's bit. An array above has no effect until it has a row here,
// and the order of these rows is the order of the kinds in the finished registry. Kinds may look
// alike and still need a row each, as H.323 End Point and Halvo do, because the rows are told
// apart by their masks.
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

// Turns the compact arrays into flat rows, keeping the order of kinds, then of items, then of
// pages within a set. The Administrator array, for example, has 4 items: three plain pages give 3
// rows and the update set gives 5, so the kind ends up with 8 rows, all with low 0x2 and high 0.
// The single endpoint set item of Halvo becomes 12 rows.
std::vector<PageRegistryEntry> Expand()
{
    // Grows as the rows are added. PageRegistry hands out a view only after this function is done,
    // so nobody holds a pointer into the vector while it may still move.
    std::vector<PageRegistryEntry> rows;
    // A page listed by two kinds gives a row for each of them, and nothing here looks for
    // duplicates. A kind that names a set and also lists one of its pages would therefore show
    // that page twice.
    for (const KindPages& kind : kKinds)
        for (const Item& item : kind.items) {
            // Adds one row from the current kind and item with the given page name. Since only the
            // name is passed in, every page of a set shares the kind's masks and the item's
            // category.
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
    // Holds addresses, not copies and not owned objects, so a lookup returns the registered
    // PageClass itself and callers can compare classes by pointer.
    static std::vector<const PageClass*> classes;
    return classes;
}

// The names of the categories, in their order.
constexpr uint32_t kCategoryNames[] = {
    IDS_CATEGORY_OVX,
    IDS_CATEGORY_DISPLAY,
    IDS_CATEGORY_CONVERSATION,
    IDS_CATEGORY_ADDRESS_BOOK,
    IDS_CATEGORY_CALLS,
    IDS_CATEGORY_USER_DATA,
    IDS_CATEGORY_NETWORK,
    IDS_CATEGORY_TELEPHONY,
    IDS_CATEGORY_HARDWARE,
    IDS_CATEGORY_ADVANCED,
    IDS_CATEGORY_SOFTWARE_UPDATE,
    IDS_CATEGORY_BRISA_NETWORK,
    IDS_CATEGORY_VIDEO,
    IDS_CATEGORY_CAMERA,
    IDS_CATEGORY_AUDIO,
    IDS_CATEGORY_OPTIONS,
    IDS_CATEGORY_SECURITY,
    IDS_CATEGORY_H323_SIP,
    IDS_CATEGORY_REPORTING,
    IDS_CATEGORY_CALL_CONTROL,
    IDS_CATEGORY_ISDN_CALL_ROUTING,
};
// PAGE_CATEGORY_NONE is one past the last named category, so a new category without a name here
// stops the build. Only the count is checked: two names in the wrong order would still compile and
// label the wrong categories, so a new name has to go in at the position of its category's value.
static_assert(std::size(kCategoryNames) == PAGE_CATEGORY_NONE);

} // namespace

// Only the address is stored, which is why the class has to outlive the registration. Its name
// must not be null, as FindPageClass compares it with strcmp. Duplicate names are not rejected;
// the lookup would take whichever was registered first, and the language does not fix that order
// between source files.
PageRegistration::PageRegistration(const PageClass& cls)
{
    Registered().push_back(&cls);
}

// A view of the list's own storage. A registration made later could move that storage and leave an
// earlier view dangling, so the view should be taken only once static set-up is over. The order of
// the classes carries no meaning.
std::span<const PageClass* const> BuiltPageClasses()
{
    return Registered();
}

// The rows are built on the first call and never change after that, so the returned view, and
// pointers to its rows, can be kept while the program runs.
std::span<const PageRegistryEntry> PageRegistry()
{
    static const std::vector<PageRegistryEntry> rows = Expand();
    return rows;
}

// The category's value is the index into the names, and 0 means that it has no name. With 21
// names, 0 to 20 give a name, while -1 and 21, which is PAGE_CATEGORY_NONE, give 0. Callers can
// therefore pass a row's category without testing for PAGE_CATEGORY_NONE first.
uint32_t GetCategoryNameId(int category)
{
    return category >= 0 && category < int(std::size(kCategoryNames)) ? kCategoryNames[category] : 0;
}

// The name lookup doubles as the range check, so a category without a name has no icon either. The
// icon ids must run without gaps from IDI_CATEGORY_FIRST in the order of the categories: category
// 3 gives IDI_CATEGORY_FIRST + 3. Inserting a category in the middle means shifting the icons
// along with the names.
uint32_t GetCategoryIconId(int category)
{
    return GetCategoryNameId(category) ? IDI_CATEGORY_FIRST + uint32_t(category) : 0;
}

// For a name that is not null the result is never null: it is a registered class or else a
// placeholder. A misspelt name in the tables above therefore does not fail but shows up as a page
// that is not available; IsPlaceholderClass tells the two apart. The pointer is not the caller's
// to free, and asking again for an unregistered name returns the same one.
const PageClass* FindPageClass(const char* name)
{
    // Checked first because both strcmp and the string key of the map need real text.
    if (!name)
        return nullptr;
    for (const PageClass* built : BuiltPageClasses())
        if (std::strcmp(built->name, name) == 0)
            return built;
    // One placeholder class per name; the map's nodes never move.
    static std::map<std::string, PageClass> placeholders;
    // The search makes its own string from the name, so the caller's text need not outlive the
    // call.
    auto it = placeholders.find(name);
    // The first request for a name adds its entry. The name field starts out null because the text
    // it should point to, the key inside the map, exists only after the insertion. Template, help
    // id, bindings and gate keep their defaults, as CPlaceholderPage brings its own template and
    // help id.
    if (it == placeholders.end())
        it = placeholders.emplace(name, PageClass{nullptr, &CreatePlaceholder}).first;
    // Points the name at the map's own key and not at the argument, which may be gone after the
    // call. The key is const and its node stays put, so the pointer holds for as long as the entry
    // does. On a repeated request this writes the same value again.
    it->second.name = it->first.c_str();
    return &it->second;
}

// Decides by the create function and not by the name, so it works for any descriptor, including
// one a placeholder page returns from GetPageClass. A null page is not a placeholder, and neither
// is a class from MakePageClass, whose create function is its own instance of CreatePageOf.
bool IsPlaceholderClass(const PageClass* page)
{
    return page && page->create == &CreatePlaceholder;
}
