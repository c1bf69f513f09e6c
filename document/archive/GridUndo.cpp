/*
 * Captures one part of a grid layout and puts it back later. The kind decides which member holds
 * the state, and Capture and Apply switch on it in parallel, so a new kind needs a case in both.
 * Apply calls Capture itself to produce the opposite command.
 */
#include "document/archive/GridUndo.h"

std::unique_ptr<CGridLayoutCommand> CGridLayoutCommand::Capture(const CGXGridParam& param, GridCommandKind kind,
                                                                const std::vector<int32_t>& cols)
{
    auto c = std::make_unique<CGridLayoutCommand>();
    c->m_kind = kind;
    switch (kind) {
    case GridCommandKind::Styles: c->m_styles = param.styles; break;
    case GridCommandKind::Properties: c->m_properties = param.properties; break;
    case GridCommandKind::DefaultRowHeight: c->m_size = param.defaultRowHeight; break;
    case GridCommandKind::DefaultColWidth: c->m_size = param.defaultColWidth; break;
    case GridCommandKind::ColWidths:
    case GridCommandKind::ColumnStyles:
        // Column numbers start at 1, so column 3 is columns[2]. Numbers outside the layout are
        // dropped, and Apply can therefore subtract 1 without testing for zero.
        for (int32_t col : cols)
            if (col >= 1 && size_t(col) <= param.columns.size())
                c->m_cols.emplace_back(col, param.columns[size_t(col) - 1]);
        break;
    }
    return c;
}

std::unique_ptr<CGridLayoutCommand> CGridLayoutCommand::Apply(CGXGridParam& param) const
{
    std::vector<int32_t> cols;
    for (const auto& [col, state] : m_cols)
        cols.push_back(col);
    // This must run before the switch below overwrites the layout. It covers the same columns,
    // less those this layout lacks.
    auto before = Capture(param, m_kind, cols);
    switch (m_kind) {
    case GridCommandKind::Styles: param.styles = m_styles; break;
    case GridCommandKind::Properties: param.properties = m_properties; break;
    case GridCommandKind::DefaultRowHeight: param.defaultRowHeight = m_size; break;
    case GridCommandKind::DefaultColWidth: param.defaultColWidth = m_size; break;
    case GridCommandKind::ColWidths:
    case GridCommandKind::ColumnStyles:
        // A sibling may show fewer columns: a column it lacks is left alone.
        for (const auto& [col, state] : m_cols) {
            if (size_t(col) > param.columns.size())
                continue;
            CGridColumn& target = param.columns[size_t(col) - 1];
            // The whole column was captured, but only the fields of this kind go back, so a width
            // undo leaves a style changed since then untouched.
            if (m_kind == GridCommandKind::ColWidths) {
                target.width = state.width;
                target.hidden = state.hidden;
            } else {
                target.style = state.style;
            }
        }
        break;
    }
    return before;
}
