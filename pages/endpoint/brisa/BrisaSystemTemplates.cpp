// The templates of the set-top units' audio, video and options pages, kept beside their ids
// and their pages.
#include "pages/endpoint/brisa/BrisaSystemPagesIds.h"
#include "res/DialogTemplate.h"

namespace {

using K = CtrlKind;

const DialogTemplateRegistration registered{
#include "pages/endpoint/brisa/BrisaSystemPages.inc"
};

} // namespace
