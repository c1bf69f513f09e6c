// The templates of the desktop models' call, multicast, broadcast, intra and user data
// pages, kept beside their ids and their pages.
#include "pages/endpoint/desktop/CallPagesIds.h"
#include "res/DialogTemplate.h"

namespace {

using K = CtrlKind;

const DialogTemplateRegistration registered{
#include "pages/endpoint/desktop/CallPages.inc"
};

} // namespace
