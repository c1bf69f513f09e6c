// The template of the firewall ports page, kept beside its ids and its page.
#include "pages/endpoint/firewall/FirewallPageIds.h"
#include "res/DialogTemplate.h"

namespace {

using K = CtrlKind;

const DialogTemplateRegistration registered{
#include "pages/endpoint/firewall/FirewallPage.inc"
};

} // namespace
