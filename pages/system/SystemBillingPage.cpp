#include "pages/system/SystemPages.h"

#include "res/dialogs/SystemBillingPageIds.h"

namespace {

using Ids = SystemBillingPageIds;
using S = tables::System;

const binding::Binding kBindings[] = {
    binding::Int(Ids::IDC_MAX_RECORDS, S::SysMaxRecordsInBillingFile).Spin(Ids::IDC_MAX_RECORDS_SPIN).Range(0, 32767).Touched(0x01),
    binding::Check(Ids::IDC_ENABLE_BILLING, S::SysEnableBilling).Touched(0x02),
};

} // namespace

const PageClass CSystemBillingPage::kClass = MakePageClass<CSystemBillingPage>("CSystemBillingPage");

CSystemBillingPage::CSystemBillingPage() : CBaseSystemPage(Ids::IDD, Ids::kHelpId, kBindings) {}
