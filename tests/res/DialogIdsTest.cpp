// Every control id a dialog class binds is in the dialog's template, as the kind of
// control the class expects. The controls of the pages' binding tables are checked over
// every built page (tests/sheet/EveryPageTest.cpp).
#include "res/DialogTemplate.h"
#include "res/dialogs/AboutDlgIds.h"
#include "res/dialogs/BaseQOSPageIds.h"
#include "res/dialogs/ConversationPagesIds.h"
#include "res/dialogs/GeneralPageIds.h"
#include "res/dialogs/AdminPageIds.h"
#include "res/dialogs/BandwidthControlPageIds.h"
#include "res/dialogs/CallRedirectionPageIds.h"
#include "res/dialogs/BWGroupsNetworkIds.h"
#include "res/dialogs/GroupCallRedirectionPageIds.h"
#include "res/dialogs/WorkGroupPageIds.h"
#include "res/dialogs/ZonePagesIds.h"
#include "res/dialogs/ResourcePagesIds.h"
#include "res/dialogs/CancelDialogIds.h"
#include "res/dialogs/ChangeNumberRangeDlgIds.h"
#include "res/dialogs/IdleTimeDisconnectionDlgIds.h"
#include "res/dialogs/InitiateISDNCallDlgIds.h"
#include "res/dialogs/InitiateP2PCallDlgIds.h"
#include "res/dialogs/KernelLoginDlgIds.h"
#include "res/dialogs/MainViewOptionsTabIds.h"
#include "res/dialogs/ShowHideColsIds.h"
#include "res/dialogs/SoftwareUpdateIds.h"
#include "res/dialogs/NewServicesDlgIds.h"
#include "res/dialogs/ZRBGrantServicesDlgIds.h"
#include "res/dialogs/SystemLoggingFilterDlgIds.h"
#include "res/dialogs/ToolbarCustomizeIds.h"
#include "res/dialogs/WorkspaceOptionsTabIds.h"
#include "res/dialogs/CategoryBarIds.h"
#include "res/dialogs/KernelDataPageIds.h"
#include "res/dialogs/LDAPSettingsPageIds.h"
#include "res/dialogs/LaunchAppIds.h"
#include "res/dialogs/LcrIds.h"
#include "res/dialogs/NoPagesDescPageIds.h"
#include "res/dialogs/PlaceholderPageIds.h"
#include "res/dialogs/SystemBandwidthControlPageIds.h"
#include "res/dialogs/SystemInfoPageIds.h"
#include "res/dialogs/SystemLoggingPageIds.h"
#include "res/dialogs/SystemSecurityPageIds.h"
#include "res/dialogs/SystemZonePageIds.h"
#include "res/dialogs/SystemDialPlanPageIds.h"
#include "res/dialogs/NumberManipulationIds.h"
#include "res/dialogs/NumberManipulationGroupsIds.h"
#include "res/dialogs/MitelPagesIds.h"
#include "res/dialogs/NodeListPagesIds.h"
#include "res/dialogs/QJPagesIds.h"
#include "res/dialogs/StroviaPagesIds.h"
#include "res/dialogs/ZRBServicePagesIds.h"
#include "res/dialogs/ServicePagesIds.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogIds, EveryBoundIdIsInItsTemplateWithItsKind)
{
    struct Dialog {
        int32_t id;
        std::span<const BoundControl> bound;
    } dialogs[] = {
        {KernelLoginDlgIds::IDD, KernelLoginDlgIds::kBound},
        {CancelDialogIds::IDD, CancelDialogIds::kBound},
        {SUw1SourcePageIds::IDD, SUw1SourcePageIds::kBound},
        {SUw2TargetPageIds::IDD, SUw2TargetPageIds::kBound},
        {SUw3UserPageIds::IDD, SUw3UserPageIds::kBound},
        {SUw4RunPageIds::IDD, SUw4RunPageIds::kBound},
        {SUw5ProgressPageIds::IDD, SUw5ProgressPageIds::kBound},
        {SUpp1VersionPageIds::IDD, SUpp1VersionPageIds::kBound},
        {SUpp2ImpPageIds::IDD, SUpp2ImpPageIds::kBound},
        {SUpp3FtpPageIds::IDD, SUpp3FtpPageIds::kBound},
        {SUpp4ParamsPageIds::IDD, SUpp4ParamsPageIds::kBound},
        {SUpp5RunPageIds::IDD, SUpp5RunPageIds::kBound},
        {AboutDlgIds::IDD, AboutDlgIds::kBound},
        {IdleTimeDisconnectionDlgIds::IDD, IdleTimeDisconnectionDlgIds::kBound},
        {WorkspaceOptionsTabIds::IDD, WorkspaceOptionsTabIds::kBound},
        {MainViewOptionsTabIds::IDD, MainViewOptionsTabIds::kBound},
        {ToolbarsPageIds::IDD, ToolbarsPageIds::kBound},
        {ToolbarCommandsPageIds::IDD, ToolbarCommandsPageIds::kBound},
        {InitiateP2PCallDlgIds::IDD, InitiateP2PCallDlgIds::kBound},
        {InitiateISDNCallDlgIds::IDD, InitiateISDNCallDlgIds::kBound},
        {GeneralPageIds::IDD, GeneralPageIds::kBound},
        {SecondaryAliasesPageIds::IDD, SecondaryAliasesPageIds::kBound},
        {NodeLDAPPageIds::IDD, NodeLDAPPageIds::kBound},
        {PickupPermisionsPageIds::IDD, PickupPermisionsPageIds::kBound},
        {ALGMulticastPageIds::IDD, ALGMulticastPageIds::kBound},
        {ZRBridgeSessionPageIds::IDD, ZRBridgeSessionPageIds::kBound},
        {GWServicesPageIds::IDD, GWServicesPageIds::kBound},
        {MCUServicesPageIds::IDD, MCUServicesPageIds::kBound},
        {H323PageIds::IDD, H323PageIds::kBound},
        {MCUServicePageIds::IDD, MCUServicePageIds::kBound},
        {StatusPageIds::IDD, StatusPageIds::kBound},
        {H323AdvancedIds::IDD, H323AdvancedIds::kBound},
        {ZRBParametersIds::IDD, ZRBParametersIds::kBound},
        {ZRBridgeAdvancedPageIds::IDD, ZRBridgeAdvancedPageIds::kBound},
        {ZRBNetworkSettingsIds::IDD, ZRBNetworkSettingsIds::kBound},
        {ZRBMulticastPageIds::IDD, ZRBMulticastPageIds::kBound},
        {ZRBFirewallPageIds::IDD, ZRBFirewallPageIds::kBound},
        {AdminPageIds::IDD, AdminPageIds::kBound},
        {BandwidthControlPageIds::IDD, BandwidthControlPageIds::kBound},
        {CallRedirectionPageIds::IDD, CallRedirectionPageIds::kBound},
        {WorkGroupPageIds::IDD, WorkGroupPageIds::kBound},
        {GroupCallRedirectionPageIds::IDD, GroupCallRedirectionPageIds::kBound},
        {BWGroupsNetworkIds::IDD, BWGroupsNetworkIds::kBound},
        {ZoneSettingsPageIds::IDD, ZoneSettingsPageIds::kBound},
        {MCUAdHocsPageIds::IDD, MCUAdHocsPageIds::kBound},
        {AccordGWResourcesIds::IDD, AccordGWResourcesIds::kBound},
        {ZoneAdvancedIds::IDD, ZoneAdvancedIds::kBound},
        {BaseQOSPageIds::IDD, BaseQOSPageIds::kBound},
        {ConversationDataPageIds::IDD, ConversationDataPageIds::kBound},
        {ConversationVideoPageIds::IDD, ConversationVideoPageIds::kBound},
        {SystemLoggingFilterDlgIds::IDD, SystemLoggingFilterDlgIds::kBound},
        {SaveSchemeDlgIds::IDD, SaveSchemeDlgIds::kBound},
        {ChangeNumberRangeDlgIds::IDD, ChangeNumberRangeDlgIds::kBound},
        {ShowHideColsIds::IDD, ShowHideColsIds::kBound},
        {ZRBGrantServicesDlgIds::IDD, ZRBGrantServicesDlgIds::kBound},
        {NewServicesDlgIds::IDD, NewServicesDlgIds::kBound},
        // The system pages and the sheet's own pages.
        {CategoryBarIds::IDD, CategoryBarIds::kBound},
        {KernelDataPageIds::IDD, KernelDataPageIds::kBound},
        {LDAPSettingsPageIds::IDD, LDAPSettingsPageIds::kBound},
        {LaunchAppIds::IDD, LaunchAppIds::kBound},
        {NoPagesDescPageIds::IDD, NoPagesDescPageIds::kBound},
        {PlaceholderPageIds::IDD, PlaceholderPageIds::kBound},
        {SystemBandwidthControlPageIds::IDD, SystemBandwidthControlPageIds::kBound},
        {SystemInfoPageIds::IDD, SystemInfoPageIds::kBound},
        {SystemLoggingPageIds::IDD, SystemLoggingPageIds::kBound},
        {SystemSecurityPageIds::IDD, SystemSecurityPageIds::kBound},
        {SystemZonePageIds::IDD, SystemZonePageIds::kBound},
        {SystemDialPlanPageIds::IDD, SystemDialPlanPageIds::kBound},
        {NumberManipulationIds::IDD, NumberManipulationIds::kBound},
        {NumberManipulationGroupsIds::IDD, NumberManipulationGroupsIds::kBound},
        // The routing locations.
        {LcrLocationGeneralPageIds::IDD, LcrLocationGeneralPageIds::kBound},
        {LcrLocationDialingRulesPageIds::IDD, LcrLocationDialingRulesPageIds::kBound},
        {LcrDefaultDialingRulesDlgIds::IDD, LcrDefaultDialingRulesDlgIds::kBound},
        {LcrPrefixesPageIds::IDD, LcrPrefixesPageIds::kBound},
        {LcrSysLocationPageIds::IDD, LcrSysLocationPageIds::kBound},
        // The streaming server's, PBX phone's and ALG proxy's pages.
        {StroviaMixPageIds::IDD, StroviaMixPageIds::kBound},
        {MitelPhonePageIds::IDD, MitelPhonePageIds::kBound},
        {MitelVideoPageIds::IDD, MitelVideoPageIds::kBound},
        {SonaraAppsIds::IDD, SonaraAppsIds::kBound},
        {QJSettingsPageIds::IDD, QJSettingsPageIds::kBound},
        {QJAdvancedIds::IDD, QJAdvancedIds::kBound},
    };
    for (const Dialog& d : dialogs) {
        const DialogTemplate* tmpl = FindDialogTemplate(d.id);
        ASSERT_NE(tmpl, nullptr) << d.id;
        EXPECT_EQ(CheckBoundControls(tmpl, d.bound), std::vector<std::string>{}) << d.id;
    }
}

TEST(DialogIds, AMissingIdOrAnotherKindIsFound)
{
    const DialogTemplate tmpl{7, "T", 0, 0, {{10, CtrlKind::Edit, "", CS_NONE, {}}, {11, CtrlKind::CheckBox, "", CS_NONE, {}}}};
    const BoundControl bound[] = {{10, CtrlKind::Edit}, {11, CtrlKind::RadioButton}, {12, CtrlKind::Edit}};
    EXPECT_EQ(CheckBoundControls(&tmpl, bound), (std::vector<std::string>{
                                                   "control 11 of dialog 7 is of kind 3, not 4",
                                                   "dialog 7 has no control 12",
                                               }));
    EXPECT_EQ(CheckBoundControls(nullptr, bound), std::vector<std::string>{"no template"});
}

} // namespace

namespace {

// A radio that starts a group of its own while no other radio joins it is shown checked
// by the toolkit whatever its dialog says (a toolkit group always holds a checked radio).
TEST(DialogTemplates, NoRadioButtonStandsAloneInItsGroup)
{
    for (int32_t id = 0; id < 0x10000; ++id) {
        const DialogTemplate* t = FindDialogTemplate(id);
        if (!t)
            continue;
        std::vector<size_t> groupSizes;
        for (const ControlTemplate& c : t->controls) {
            if (c.kind != CtrlKind::RadioButton)
                continue;
            if ((c.style & CS_GROUP) || groupSizes.empty())
                groupSizes.push_back(0);
            ++groupSizes.back();
        }
        for (size_t size : groupSizes)
            EXPECT_GT(size, 1u) << "dialog " << id << " \"" << t->caption << "\" has a radio alone in its group";
    }
}

} // namespace
