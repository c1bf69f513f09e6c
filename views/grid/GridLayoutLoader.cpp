/*
 * Copies a built-in layout resource into a grid layout: title, columns in resource order, named
 * styles, and the header and footer lines for printing.
 */
#include "views/grid/GridLayoutLoader.h"

#include "document/archive/GridParam.h"
#include "res/GridLayouts.h"

bool LoadGridLayout(uint32_t resourceId, CGXGridParam& param)
{
    const GridLayoutResource* r = FindGridLayoutResource(resourceId);
    if (!r)
        return false;
    param.name = r->title;
    // Columns are replaced, not added to, so a second load does not double them; an unknown id has
    // returned before param is touched.
    param.columns.clear();
    for (const GridLayoutColumn& c : r->columns) {
        CGridColumn col;
        col.fieldId = c.columnId;
        col.title = c.header;
        col.width = c.width;
        param.columns.push_back(col);
    }
    for (const GridLayoutStyle& s : r->styles) {
        CGridStyle style;
        style.interior = s.interior;
        style.textColour = s.textColour;
        param.styles.RegisterStyle(s.name, style);
    }
    CGridPrintSettings& print = param.properties.print;
    print.header = {{r->title, kGridPrintPlaceholder, "$D"}};
    print.footer = {{"", kGridPrintPlaceholder, "$P / $N"}};
    return true;
}
