/*
 * Lists two page classes in a static array, so the returned span stays valid.
 */
#include "pages/node/NodePages.h"

std::span<const PageClass* const> NodePageClasses()
{
    static const PageClass* const classes[] = {&CGeneralPage::kClass, &CQJQoSPage::kClass};
    return classes;
}
