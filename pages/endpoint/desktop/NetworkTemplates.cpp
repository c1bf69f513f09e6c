// The templates of the desktop models' network and telephony pages, kept beside their ids
// and their pages.
#include "pages/endpoint/desktop/NetworkPagesIds.h"
#include "pages/endpoint/desktop/TelephonyPagesIds.h"
#include "res/DialogTemplate.h"

namespace {

using K = CtrlKind;

const DialogTemplateRegistration registered{
#include "pages/endpoint/desktop/NetworkPages.inc"
#include "pages/endpoint/desktop/TelephonyPages.inc"
};

} // namespace
