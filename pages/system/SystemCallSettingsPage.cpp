/*
 * Builds and registers the call settings page from a table of bindings over the System record,
 * without a page class of its own.
 */
#include "pages/system/SystemPages.h"

#include "res/dialogs/SystemCallSettingsPageIds.h"
#include "sheet/TablePage.h"

namespace {

using Ids = SystemCallSettingsPageIds;
using S = tables::System;

// A typed limit starts at 1 because 0 already stands for the unlimited choice. The wait is enabled
// only by the box in the first row.
const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_BACK_TO_P2P, S::SysAdHocBackToPToP).Touched(0x01),
    // Zero redirections means no limit.
    binding::Limited(Ids::IDC_LIMITED, Ids::IDC_REDIRECTIONS, S::SysMaximumTTL, 0)
        .OffRadio(Ids::IDC_UNLIMITED).Spin(Ids::IDC_REDIRECTIONS_SPIN).Range(1, 255).Touched(0x02),
    binding::Int(Ids::IDC_WAIT, S::SysTimeBeforeP2PAfterAdHoc).Spin(Ids::IDC_WAIT_SPIN).Range(0, 60).Touched(0x04)
        .EnabledBy(Ids::IDC_BACK_TO_P2P),
};

const PageClass kPage = MakeTablePage<CBaseSystemPage>("CSystemCallSettingsPage", Ids::IDD, Ids::kHelpId, kBindings);
const PageRegistration registered(kPage);

} // namespace
