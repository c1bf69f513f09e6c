// The templates of the desktop models' pages, kept beside their ids and their pages.
#include "res/DialogTemplate.h"
#include "res/dialogs/ConversationPagesIds.h"

namespace {

using K = CtrlKind;

const DialogTemplateRegistration registered{
#include "pages/endpoint/DesktopPages.inc"
};

} // namespace
