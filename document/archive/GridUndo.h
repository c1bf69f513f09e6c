// A layout change that can be undone: what a grid layout held before a change of its
// styles, properties, default sizes, column widths or column styles. Applying it puts
// that state back and gives the change that would put back what it replaced, so an undo
// yields its redo and a redo its undo. Kinds let a sibling view find the change of the
// same kind in its own lists.
#pragma once

#include "document/archive/GridParam.h"

#include <memory>
#include <utility>
#include <vector>

enum class GridCommandKind : uint8_t {
    Styles,           // the styles map
    Properties,       // display and print settings (the zoom included)
    DefaultRowHeight,
    ColWidths,        // some columns' widths
    DefaultColWidth,
    ColumnStyles,     // some columns' styles, without values (a column format)
};

class CGridLayoutCommand {
public:
    // The state of the part of kind that the layout holds now.
    static std::unique_ptr<CGridLayoutCommand> Capture(const CGXGridParam& param, GridCommandKind kind,
                                                       const std::vector<int32_t>& cols = {});
    GridCommandKind Kind() const { return m_kind; }
    // Puts this state into the layout; returns the state it replaced.
    std::unique_ptr<CGridLayoutCommand> Apply(CGXGridParam& param) const;

private:
    GridCommandKind m_kind = GridCommandKind::Styles;
    CGridStylesMap m_styles;
    CGridProperties m_properties;
    int32_t m_size = 0;
    std::vector<std::pair<int32_t, CGridColumn>> m_cols; // grid column number, its state
};
