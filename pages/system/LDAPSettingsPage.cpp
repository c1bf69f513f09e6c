/*
 * Edits the LDAP proxy switch, the area code option and two pending-message times through a
 * binding table. The code beyond that table cross-checks the two times and opens another view from
 * a link.
 */
#include "pages/system/SystemPages.h"

#include "res/StringTable.h"
#include "res/dialogs/LDAPSettingsPageIds.h"
#include "ui/DataExchange.h"

namespace {

using Ids = LDAPSettingsPageIds;
using S = tables::System;

const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_ENABLE_UPDATE, S::SysLDAPProxyEnabled).Touched(0x01),
    binding::Check(Ids::IDC_PREFIX, S::SysIncludeAreaCodeToLDAP).Touched(0x02),
    binding::Int(Ids::IDC_TRIGGER, S::SysPendingMessageTriggerTime).Spin(Ids::IDC_TRIGGER_SPIN).Unit(60).Range(1, 540).Touched(0x04),
    binding::Int(Ids::IDC_TIME_TO_LIVE, S::SysPendingMessageTimeToLive).Spin(Ids::IDC_TIME_TO_LIVE_SPIN).Unit(60).Range(1, 43200).Touched(0x08),
};

} // namespace

const PageClass CLDAPSettingsPage::kClass = MakePageClass<CLDAPSettingsPage>("CLDAPSettingsPage");
const PageRegistration registered(CLDAPSettingsPage::kClass);

CLDAPSettingsPage::CLDAPSettingsPage() : CBaseSystemPage(Ids::IDD, Ids::kHelpId, kBindings) {}

void CLDAPSettingsPage::OnValidate(CDataExchange* pDX)
{
    // On every save, touched or not.
    BOOL trigger = FALSE, ttl = FALSE;
    const int64_t triggerMinutes = GetDlgItemInt(Ids::IDC_TRIGGER, &trigger);
    const int64_t ttlMinutes = GetDlgItemInt(Ids::IDC_TIME_TO_LIVE, &ttl);
    // The test is skipped when either field holds no valid number, as its flag is then FALSE.
    // Equal times pass: a trigger of 10 with a time to live of 10 is accepted, while 10 with 9
    // fails and puts the focus on the time to live.
    if (trigger && ttl && ttlMinutes < triggerMinutes) {
        pDX->PrepareEditCtrl(Ids::IDC_TIME_TO_LIVE);
        pDX->Fail(LoadResString(IDS_TTL_SHORTER));
    }
}

BOOL CLDAPSettingsPage::OnPageNotify(int32_t id, int32_t code)
{
    if (id != Ids::IDC_SERVERS_LINK || code != STN_CLICKED)
        return FALSE;
    OpenLinkedView("LDAP Servers");
    return TRUE;
}
