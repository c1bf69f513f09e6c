// A layout description for a dialog template without rectangles. It is shaped like the
// sizers the wx mirror builds from it (rows, columns, grids with spans, group boxes, the
// dialog's buttons, stretch and alignment), so the dialog looks native at any font, and
// ui/DialogGeometry computes the same arrangement in dialog units for the model.
//
//   using namespace layout;
//   Column({
//       Row({Field(2186)}),                                    // "Calling &Rule:" and its list
//       Row({Ctl(2102).Stretch(), Column({Ctl(2215), Ctl(2216), Ctl(2103), Ctl(2104)})}).Stretch(),
//       Row({Group("Video Window", {Ctl(4034)}), Group("Display", {Ctl(4035)})}),
//       Buttons(),
//   })
//
// Controls are named by id, or by their label when they have none (group boxes, labels).
// A control the description leaves out is placed after it, in the default way.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

enum class LayoutKind : uint8_t {
    None,    // no description: the default arrangement
    Column,  // children top to bottom
    Row,     // children left to right
    Grid,    // children in columns, left to right and wrapping; the last column grows
    Group,   // a group box around a column of children
    Control, // one control
    Field,   // a control with its label (the static before it) and its buddy spin (after it)
    Buttons, // the dialog's standard buttons (OK, Cancel, Help...) in the platform's order
    Space,   // an empty gap, or with Stretch a gap that takes free space
};

// Placement across the parent's direction (a column's children horizontally, a row's
// vertically); Fill takes the whole width (height).
enum class LayoutAlign : uint8_t { Fill, Start, Center, End };

struct LayoutNode {
    LayoutKind kind = LayoutKind::None;
    int32_t id = -1;       // Control, Field, Group: the control by id...
    std::string label;     // ...or by its label when its id is -1
    uint8_t columns = 0;   // Grid
    uint8_t span = 1;      // in a Grid: the columns the node takes
    uint8_t stretch = 0;   // share of the free space along the parent's direction
    LayoutAlign align = LayoutAlign::Fill;
    int16_t size = 0;      // Space: dialog units
    int16_t index = -1;    // a control by its place in the template (arrangements the
                           // program makes name controls so)
    std::vector<LayoutNode> children;

    bool IsSet() const { return kind != LayoutKind::None; }
    LayoutNode Stretch(uint8_t share = 1) const
    {
        LayoutNode n = *this;
        n.stretch = share;
        return n;
    }
    LayoutNode Span(uint8_t cols) const
    {
        LayoutNode n = *this;
        n.span = cols;
        return n;
    }
    LayoutNode Align(LayoutAlign a) const
    {
        LayoutNode n = *this;
        n.align = a;
        return n;
    }
};

namespace layout {

// A control named by its id, or by its label when it has no id.
struct ControlRef {
    ControlRef(int32_t controlId) : id(controlId) {}
    ControlRef(const char* controlLabel) : label(controlLabel) {}
    int32_t id = -1;
    const char* label = "";
};

inline LayoutNode Node(LayoutKind kind, std::initializer_list<LayoutNode> children = {})
{
    LayoutNode n;
    n.kind = kind;
    n.children = children;
    return n;
}
inline LayoutNode Column(std::initializer_list<LayoutNode> children)
{
    return Node(LayoutKind::Column, children);
}
inline LayoutNode Row(std::initializer_list<LayoutNode> children)
{
    return Node(LayoutKind::Row, children);
}
inline LayoutNode Grid(uint8_t columns, std::initializer_list<LayoutNode> children)
{
    LayoutNode n = Node(LayoutKind::Grid, children);
    n.columns = columns;
    return n;
}
inline LayoutNode Named(LayoutKind kind, ControlRef ref, std::initializer_list<LayoutNode> children = {})
{
    LayoutNode n = Node(kind, children);
    n.id = ref.id;
    n.label = ref.label;
    return n;
}
inline LayoutNode Group(ControlRef box, std::initializer_list<LayoutNode> children)
{
    return Named(LayoutKind::Group, box, children);
}
inline LayoutNode Ctl(ControlRef control)
{
    return Named(LayoutKind::Control, control);
}
inline LayoutNode Field(ControlRef control)
{
    return Named(LayoutKind::Field, control);
}
inline LayoutNode Buttons()
{
    return Node(LayoutKind::Buttons);
}
inline LayoutNode Space(int16_t dialogUnits = 0)
{
    LayoutNode n = Node(LayoutKind::Space);
    n.size = dialogUnits;
    return n;
}

} // namespace layout
