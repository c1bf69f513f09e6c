/*
 * Edits how long four kinds of log entries are kept, and links to the view of the log. The
 * bindings cover the four fields, so the page's only hook is the one for a click on the link.
 */
#include "pages/system/SystemPages.h"

#include "res/dialogs/SystemLoggingPageIds.h"

namespace {

using Ids = SystemLoggingPageIds;
using S = tables::System;

// Seconds in a day. The record holds seconds while the page shows days: 7 shown is 604800 stored.
constexpr int32_t kDay = 86400;

// Retention is checked on every save, touched or not.
const binding::Binding kBindings[] = {
    binding::Int(Ids::IDC_INFORMATION, S::SysDelInfoElapsedTime).Spin(Ids::IDC_INFORMATION_SPIN).Unit(kDay).Range(1, 30).Touched(0x08).Always(),
    binding::Int(Ids::IDC_WARNING, S::SysDelWarningElapsedTime).Spin(Ids::IDC_WARNING_SPIN).Unit(kDay).Range(1, 30).Touched(0x04).Always(),
    binding::Int(Ids::IDC_SEVERE, S::SysDelErrorElapsedTime).Spin(Ids::IDC_SEVERE_SPIN).Unit(kDay).Range(1, 30).Touched(0x02).Always(),
    binding::Int(Ids::IDC_ALARM, S::SysDelAlarmElapsedTime).Spin(Ids::IDC_ALARM_SPIN).Unit(kDay).Range(1, 30).Touched(0x01).Always(),
};

} // namespace

const PageClass CSystemLoggingPage::kClass = MakePageClass<CSystemLoggingPage>("CSystemLoggingPage");
const PageRegistration registered(CSystemLoggingPage::kClass);

CSystemLoggingPage::CSystemLoggingPage() : CBaseSystemPage(Ids::IDD, Ids::kHelpId, kBindings) {}

BOOL CSystemLoggingPage::OnPageNotify(int32_t id, int32_t code)
{
    if (id != Ids::IDC_EVENT_LOG_LINK || code != STN_CLICKED)
        return FALSE;
    // May close the sheet this page belongs to, so nothing of the page is used afterwards.
    OpenLinkedView("System Logging");
    return TRUE;
}
