// The main frame's seven default toolbars as data: bar id, title (a string id), the bar
// it docks beside, whether it shows at first, and its buttons in order (0 a separator).
// The frame docks the shown ones at the top; the hidden ones float when shown. The
// view-filter combo sits on the View bar as a drop-down list.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct ToolbarTemplate {
    uint32_t id;
    uint32_t titleId;     // string table
    uint32_t dockedNextTo; // a bar id, 0 for none
    bool shown;           // false: hidden, floating when shown
    std::vector<uint32_t> buttons;
};

// The button that is a drop-down list: its command and its sizes in pixels.
struct ToolbarCombo {
    uint32_t id;
    int32_t width;
    int32_t minWidth;
    int32_t dropHeight;
};

std::span<const ToolbarTemplate> DefaultToolbars();
const ToolbarTemplate* FindToolbar(uint32_t id);
const ToolbarCombo& ViewFilterComboButton();
// The bars the Customize sheet offers, in its order (File, Edit, View, OVX, Nodes, Help).
std::vector<uint32_t> CustomizableToolbars();
