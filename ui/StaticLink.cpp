/*
 * Makes a dialog's static report clicks, adding the link style unless it is a picture.
 */
#include "ui/StaticLink.h"

BOOL CStaticLink::SubclassDlgItem(int32_t id, CWnd* parent)
{
    if (!CWnd::SubclassDlgItem(id, parent))
        return FALSE;
    const bool picture = (GetStyle() & CS_ICON) != 0;
    ModifyStyle(0, picture ? uint32_t(CS_NOTIFY) : uint32_t(CS_NOTIFY | CS_LINK));
    return TRUE;
}
