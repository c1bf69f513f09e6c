// The dialog templates of the program, found by id. One file of templates per part of
// the program under res/dialogs/; a new part adds its file and one line below, and the
// id headers of its dialogs to the includes.
#include "res/DialogTemplate.h"
#include "res/dialogs/AboutDlgIds.h"
#include "res/dialogs/CancelDialogIds.h"
#include "res/dialogs/CategoryBarIds.h"
#include "res/dialogs/ChangeNumberRangeDlgIds.h"
#include "res/dialogs/NewServicesDlgIds.h"
#include "res/dialogs/ZRBGrantServicesDlgIds.h"
#include "res/dialogs/IdleTimeDisconnectionDlgIds.h"
#include "res/dialogs/InitiateISDNCallDlgIds.h"
#include "res/dialogs/LaunchAppIds.h"
#include "res/dialogs/InitiateP2PCallDlgIds.h"
#include "res/dialogs/KernelDataPageIds.h"
#include "res/dialogs/KernelLoginDlgIds.h"
#include "res/dialogs/LDAPSettingsPageIds.h"
#include "res/dialogs/MainViewOptionsTabIds.h"
#include "res/dialogs/NoPagesDescPageIds.h"
#include "res/dialogs/PlaceholderPageIds.h"
#include "res/dialogs/ShowHideColsIds.h"
#include "res/dialogs/SoftwareUpdateIds.h"
#include "res/dialogs/SystemAdvancedH323PageIds.h"
#include "res/dialogs/SystemBandwidthControlPageIds.h"
#include "res/dialogs/SystemBillingPageIds.h"
#include "res/dialogs/SystemCallSettingsPageIds.h"
#include "res/dialogs/SystemInfoPageIds.h"
#include "res/dialogs/SystemLoggingFilterDlgIds.h"
#include "res/dialogs/SystemLoggingPageIds.h"
#include "res/dialogs/SystemNREPIds.h"
#include "res/dialogs/SystemSecurityPageIds.h"
#include "res/dialogs/SystemZonePageIds.h"
#include "res/dialogs/SystemDialPlanPageIds.h"
#include "res/dialogs/NumberManipulationIds.h"
#include "res/dialogs/NumberManipulationGroupsIds.h"
#include "res/dialogs/ToolbarCustomizeIds.h"
#include "res/dialogs/WorkspaceOptionsTabIds.h"
#include "res/dialogs/BaseQOSPageIds.h"
#include "res/dialogs/ConversationPagesIds.h"
#include "res/dialogs/GeneralPageIds.h"
#include "res/dialogs/LcrIds.h"
#include "res/dialogs/LcrNodePagesIds.h"
#include "res/dialogs/AdminPageIds.h"
#include "res/dialogs/BandwidthControlPageIds.h"
#include "res/dialogs/CallRedirectionPageIds.h"
#include "res/dialogs/BWGroupBandwidthIds.h"
#include "res/dialogs/BWGroupsNetworkIds.h"
#include "res/dialogs/GroupCallRedirectionPageIds.h"
#include "res/dialogs/WorkGroupPageIds.h"
#include "res/dialogs/MitelPagesIds.h"
#include "res/dialogs/NodeListPagesIds.h"
#include "res/dialogs/QJPagesIds.h"
#include "res/dialogs/StroviaPagesIds.h"
#include "res/dialogs/ZRBServicePagesIds.h"
#include "res/dialogs/ServicePagesIds.h"
#include "res/dialogs/ZonePagesIds.h"
#include "res/dialogs/ResourcePagesIds.h"

#include <algorithm>

namespace {

using K = CtrlKind;

const std::vector<DialogTemplate>& AllTemplates()
{
    static const std::vector<DialogTemplate> all = [] {
        std::vector<DialogTemplate> v;
        const std::vector<DialogTemplate> parts[] = {
            {
#include "res/dialogs/KernelLink.inc"
            },
            {
#include "res/dialogs/Frame.inc"
            },
            {
#include "res/dialogs/Sheet.inc"
            },
            {
#include "res/dialogs/SystemPages.inc"
            },
            {
#include "res/dialogs/Calls.inc"
            },
            {
#include "res/dialogs/NodePages.inc"
#include "res/dialogs/EventLog.inc"
#include "res/dialogs/Nodes.inc"
#include "res/dialogs/NodeStatus.inc"
#include "res/dialogs/Devices.inc"
#include "res/dialogs/SoftwareUpdate.inc"
#include "res/dialogs/ZRBServicePages.inc"
#include "res/dialogs/ServicePages.inc"
            },
            {
#include "res/dialogs/Lcr.inc"
            },
        };
        for (const auto& part : parts)
            v.insert(v.end(), part.begin(), part.end());
        std::stable_sort(v.begin(), v.end(), [](const DialogTemplate& a, const DialogTemplate& b) { return a.id < b.id; });
        return v;
    }();
    return all;
}

} // namespace

const DialogTemplate* FindDialogTemplate(int32_t id)
{
    const auto& v = AllTemplates();
    auto it = std::lower_bound(v.begin(), v.end(), id, [](const DialogTemplate& t, int32_t key) { return t.id < key; });
    return it != v.end() && it->id == id ? &*it : nullptr;
}

std::vector<std::string> CheckBoundControls(const DialogTemplate* tmpl, std::span<const BoundControl> bound)
{
    if (!tmpl)
        return {"no template"};
    std::vector<std::string> problems;
    for (const BoundControl& b : bound) {
        const ControlTemplate* c = tmpl->Find(b.id);
        if (!c)
            problems.push_back("dialog " + std::to_string(tmpl->id) + " has no control " + std::to_string(b.id));
        else if (c->kind != b.kind)
            problems.push_back("control " + std::to_string(b.id) + " of dialog " + std::to_string(tmpl->id) +
                               " is of kind " + std::to_string(int(c->kind)) + ", not " + std::to_string(int(b.kind)));
    }
    return problems;
}
