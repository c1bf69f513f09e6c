// The columns of the server table views as tables: per column id how its cells look and
// edit (read-only, text with a maximum length, filtered text, spin with a maximum,
// password, drop-down list, check box) and whether an empty text is refused. A view
// gives the style of a cell from its row here and converts values in its own code.
#pragma once

#include "document/archive/GridStyle.h"

#include <cstdint>
#include <span>

struct ServerColumn {
    enum Kind : uint8_t { ReadOnly, Text, Filtered, Spin, Password, DropDown, CheckBox };
    int32_t columnId;
    Kind kind;
    int32_t limit;          // the maximum length, or a spin cell's maximum
    bool required;          // an empty text is refused ("Please type a value in the %1 field.")
    const char* allowed = nullptr; // the characters a filtered text takes
};

// The column of an id; null when the table has none.
const ServerColumn* FindServerColumn(std::span<const ServerColumn> columns, int32_t columnId);
// The cell style of a column: its control and limits.
void ApplyServerColumnStyle(const ServerColumn& column, CGridStyle& style);
