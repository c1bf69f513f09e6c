/*
 * Puts a page of System record settings together from a table of bindings alone, with no page
 * class of its own. MakeTablePage joins the table, the dialog and CBaseSystemPage into a page
 * class, which a namespace-scope object then registers during static initialisation.
 */
#include "pages/system/SystemPages.h"

#include "res/dialogs/SystemAdvancedH323PageIds.h"
#include "sheet/TablePage.h"

namespace {

using Ids = SystemAdvancedH323PageIds;
using S = tables::System;

// Each row has its own Touched bit, 0x01 to 0x20, so one edit does not mark the other fields as
// changed.
const binding::Binding kBindings[] = {
    binding::Int(Ids::IDC_OLC_ACK, S::SysOLCAckTimeOut).Spin(Ids::IDC_OLC_ACK_SPIN).Range(0, 32767).Touched(0x01),
    binding::Int(Ids::IDC_CLOSE_CHANNEL, S::SysCloseChannelTimeout).Spin(Ids::IDC_CLOSE_CHANNEL_SPIN).Range(0, 32767).Touched(0x02),
    binding::Int(Ids::IDC_ONLINE_CHECK, S::SysIRQPeriod).Spin(Ids::IDC_ONLINE_CHECK_SPIN).Range(10, 900, 10).Touched(0x04),
    binding::Check(Ids::IDC_OVERRIDE_KEEP_ALIVE, S::SysOverrideLightRRQTime).Touched(0x08),
    binding::Int(Ids::IDC_REGULAR_COLLECT, S::SysRegularEPCollectOLCsTime).Spin(Ids::IDC_REGULAR_COLLECT_SPIN).Range(0, 32767).Touched(0x10),
    binding::Int(Ids::IDC_SLOW_COLLECT, S::SysSlowEPCollectOLCsTime).Spin(Ids::IDC_SLOW_COLLECT_SPIN).Range(0, 32767).Touched(0x20),
};

const PageClass kPage = MakeTablePage<CBaseSystemPage>("CSystemAdvancedH323Page", Ids::IDD, Ids::kHelpId, kBindings);
const PageRegistration registered(kPage);

} // namespace
