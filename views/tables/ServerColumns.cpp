/*
 * Turns a column description into grid cell settings. A view looks its column up by id and passes
 * the entry on to have the control and limits set; both functions work only on what they are given
 * and keep no state.
 */
#include "views/tables/ServerColumns.h"

#include "ui/GridControls.h"

// The result points into the caller's array and is valid only as long as that array. With
// duplicate ids the first entry wins.
const ServerColumn* FindServerColumn(std::span<const ServerColumn> columns, int32_t columnId)
{
    for (const ServerColumn& c : columns)
        if (c.columnId == columnId)
            return &c;
    return nullptr;
}

void ApplyServerColumnStyle(const ServerColumn& column, CGridStyle& style)
{
    switch (column.kind) {
    case ServerColumn::ReadOnly:
        style.readOnly = true;
        break;
    case ServerColumn::Text:
        style.SetControl(GRID_CTRL_EDIT).SetMaxLength(column.limit);
        break;
    case ServerColumn::Filtered:
        style.SetControl(IDS_CTRL_FILTEREDIT).SetMaxLength(column.limit);
        style.SetUserAttribute(IDS_UA_ALLOWED_CHARS, column.allowed ? column.allowed : "");
        break;
    case ServerColumn::Spin:
        // Bounds from 0: the kernel keeps these values in signed 16 or 32 bits.
        style.SetControl(IDS_CTRL_FILTERSPIN);
        style.spinMin = 0;
        style.spinMax = column.limit;
        style.validMin = 0;
        style.validMax = column.limit;
        style.startValue = 0;
        style.SetUserAttribute(IDS_UA_ALLOWED_CHARS, "0123456789");
        break;
    case ServerColumn::Password:
        style.SetControl(GRID_CTRL_PASSWORD).SetMaxLength(column.limit);
        break;
    // Sets no choices: the view must fill choiceList itself, as CLoginStatusView does after
    // calling the base class.
    case ServerColumn::DropDown:
        style.SetControl(GRID_CTRL_DROPDOWNLIST);
        break;
    case ServerColumn::CheckBox:
        style.SetControl(GRID_CTRL_CHECKBOX);
        style.hAlign = GridHAlign::Center;
        break;
    }
}
