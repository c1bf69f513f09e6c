// The templates of the desktop models' pages, kept beside their ids and their pages.
#include "pages/endpoint/desktop/ConversationPagesIds.h"
#include "res/DialogTemplate.h"

namespace {

using K = CtrlKind;

const DialogTemplateRegistration registered{
#include "pages/endpoint/desktop/DesktopPages.inc"
};

} // namespace
