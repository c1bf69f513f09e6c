// The templates of the Zephra room system's streaming, upgrade, general, security and
// version pages, kept beside their ids and their pages.
#include "pages/endpoint/zephra/ZephraSystemPagesIds.h"
#include "res/DialogTemplate.h"

namespace {

using K = CtrlKind;

const DialogTemplateRegistration registered{
#include "pages/endpoint/zephra/ZephraSystemPages.inc"
};

} // namespace
