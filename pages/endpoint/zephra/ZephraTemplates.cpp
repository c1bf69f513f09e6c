// The templates of the Zephra room system's pages, kept beside their ids and their pages.
#include "pages/endpoint/zephra/ZephraPagesIds.h"
#include "res/DialogTemplate.h"

namespace {

using K = CtrlKind;

const DialogTemplateRegistration registered{
#include "pages/endpoint/zephra/ZephraPages.inc"
};

} // namespace
