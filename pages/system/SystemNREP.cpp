/*
 * Builds and registers a page with a bandwidth and a call count from two bindings to the System
 * record.
 */
#include "pages/system/SystemPages.h"

#include "res/dialogs/SystemNREPIds.h"
#include "sheet/TablePage.h"

namespace {

using Ids = SystemNREPIds;
using S = tables::System;

// The bandwidth is shown in thousands: 500 stands for 500000 stored. The upper bound comes to
// 1000000000, which still fits in 32 signed bits.
const binding::Binding kBindings[] = {
    binding::Int(Ids::IDC_BANDWIDTH, S::SysTotalBWForNREPs).Spin(Ids::IDC_BANDWIDTH_SPIN).Unit(1000).Range(100, 1000000, 100).Touched(0x01),
    binding::Int(Ids::IDC_CALLS, S::SysNumberOfNREPs).Spin(Ids::IDC_CALLS_SPIN).Range(0, 32767).Touched(0x02),
};

const PageClass kPage = MakeTablePage<CBaseSystemPage>("CSystemNREP", Ids::IDD, Ids::kHelpId, kBindings);
const PageRegistration registered(kPage);

} // namespace
