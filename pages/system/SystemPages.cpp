/*
 * Offers a fixed list of system page classes as a span.
 */
#include "pages/system/SystemPages.h"

#include "pages/system/KernelDataPage.h"

std::span<const PageClass* const> SystemPageClasses()
{
    // Static because the span only points to the array, which must outlive the call.
    static const PageClass* const classes[] = {
        &CKernelDataPage::kClass,         &CSystemInfoPage::kClass,    &CLDAPSettingsPage::kClass,
        &CSystemBandwidthControlPage::kClass, &CSystemCallSettingsPage::kClass, &CSystemNREP::kClass,
        &CSystemAdvancedH323Page::kClass, &CSystemBillingPage::kClass, &CSystemLoggingPage::kClass,
    };
    return classes;
}
