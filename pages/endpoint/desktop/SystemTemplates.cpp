// The templates of the desktop models' system info, camera, capability and H.264 pages,
// kept beside their ids and their pages.
#include "pages/endpoint/desktop/SystemPagesIds.h"
#include "res/DialogTemplate.h"

namespace {

using K = CtrlKind;

const DialogTemplateRegistration registered{
#include "pages/endpoint/desktop/SystemPages.inc"
};

} // namespace
