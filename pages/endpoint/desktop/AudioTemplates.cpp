// The templates of the desktop models' audio pages, kept beside their ids and their pages.
#include "pages/endpoint/desktop/AudioPagesIds.h"
#include "res/DialogTemplate.h"

namespace {

using K = CtrlKind;

const DialogTemplateRegistration registered{
#include "pages/endpoint/desktop/AudioPages.inc"
};

} // namespace
