// The templates of the set-top units' pages, kept beside their ids and their pages.
#include "pages/endpoint/brisa/BrisaPagesIds.h"
#include "res/DialogTemplate.h"

namespace {

using K = CtrlKind;

const DialogTemplateRegistration registered{
#include "pages/endpoint/brisa/BrisaPages.inc"
};

} // namespace
