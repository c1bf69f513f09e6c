// The templates of the HD clients' general options and Vaultis pages, kept beside their
// ids and their pages.
#include "pages/endpoint/hd/HDPagesIds.h"
#include "res/DialogTemplate.h"

namespace {

using K = CtrlKind;

const DialogTemplateRegistration registered{
#include "pages/endpoint/hd/HDPages.inc"
};

} // namespace
