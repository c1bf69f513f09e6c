/*
 * Maps a status index to a shared icon; the icon ids must run consecutively from
 * IDI_NSV_STATUS_FIRST in index order.
 */
#include "views/nodestatus/wx/StatusImages.h"

#include "res/Icons.h"
#include "ui/wx/WxIcons.h"
#include "views/nodestatus/NodeStatusImages.h"

const wxBitmap& StatusImage(int index, int size)
{
    static const wxBitmap none;
    if (index < 0 || index >= kNsvStatusImageCount || size <= 0)
        return none;
    return SharedIconBitmap(IDI_NSV_STATUS_FIRST + uint32_t(index), size);
}
