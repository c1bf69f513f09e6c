/*
 * Builds and registers the billing settings page from two bindings to the System record, with
 * CBaseSystemPage supplying the behaviour.
 */
#include "pages/system/SystemPages.h"

#include "res/dialogs/SystemBillingPageIds.h"
#include "sheet/TablePage.h"

namespace {

using Ids = SystemBillingPageIds;
using S = tables::System;

const binding::Binding kBindings[] = {
    binding::Int(Ids::IDC_MAX_RECORDS, S::SysMaxRecordsInBillingFile).Spin(Ids::IDC_MAX_RECORDS_SPIN).Range(0, 32767).Touched(0x01),
    binding::Check(Ids::IDC_ENABLE_BILLING, S::SysEnableBilling).Touched(0x02),
};

// Defined before the registration below, since objects of one source file are initialised in
// order.
const PageClass kPage = MakeTablePage<CBaseSystemPage>("CSystemBillingPage", Ids::IDD, Ids::kHelpId, kBindings);
const PageRegistration registered(kPage);

} // namespace
