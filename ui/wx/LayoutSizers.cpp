/*
 * Turns the layout tree that ResolveLayout gives for a template into nested wx sizers, making the
 * widgets on the way. BuildLayoutSizers starts a Builder on the root node; Build picks a method by
 * the node's kind, and the container methods call Build again for their children. A parent window
 * travels down the recursion, because the children of a group live in its static box. The finished
 * tree sits in an outer sizer that adds the dialog margin and the least size.
 */
#include "ui/wx/LayoutSizers.h"

#include "ui/DialogGeometry.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {

// Keeps references to the template and the create function, so it must not outlive the call that
// supplied them.
class Builder {
public:
    Builder(const DialogTemplate& t, wxWindow* top, const std::function<wxWindow*(int32_t, wxWindow*)>& create)
        : m_t(t), m_top(top), m_create(create)
    {
        m_gap = top->ConvertDialogToPixels(wxSize(kDlgGap, kDlgGap));
    }

    // One node: a window, a sizer, or a spacer (size).
    struct Built {
        wxWindow* window = nullptr;
        wxSizer* sizer = nullptr;
        wxSize spacer;
        // A default wxSize is 0 by 0, so an all-zero spacer counts as nothing built.
        bool IsSet() const { return window || sizer || spacer != wxSize(); }
    };

    // A control with a negative index, or one for which create returns null, comes back unset.
    // Container kinds give a sizer even when they have no children.
    Built Build(const LayoutNode& n, wxWindow* parent)
    {
        Built b;
        switch (n.kind) {
        case LayoutKind::Control:
            if (n.index >= 0)
                b.window = m_create(n.index, parent);
            break;
        case LayoutKind::Column: b.sizer = Line(n.children, parent, true); break;
        case LayoutKind::Row: b.sizer = Line(n.children, parent, false); break;
        case LayoutKind::Field: b.sizer = FieldLine(n.children, 0, parent); break;
        case LayoutKind::Grid: b.sizer = GridOf(n, parent); break;
        case LayoutKind::Group: b.sizer = GroupOf(n, parent); break;
        case LayoutKind::Buttons: b.sizer = ButtonsOf(n, parent); break;
        case LayoutKind::Space: {
            const wxSize px = m_top->ConvertDialogToPixels(wxSize(n.size, n.size));
            // At least one pixel each way: a size of 0 would otherwise equal wxSize() and the
            // space would be dropped as unset.
            b.spacer = wxSize(std::max(px.x, 1), std::max(px.y, 1));
            break;
        }
        case LayoutKind::None: break;
        }
        return b;
    }

private:
    // Alignment across the line's direction: a column aligns its children left to right, a row top
    // to bottom.
    static int Cross(LayoutAlign a, bool vertical)
    {
        switch (a) {
        case LayoutAlign::Fill: return wxEXPAND;
        case LayoutAlign::Start: return vertical ? wxALIGN_LEFT : wxALIGN_TOP;
        case LayoutAlign::Center: return vertical ? wxALIGN_CENTER_HORIZONTAL : wxALIGN_CENTER_VERTICAL;
        case LayoutAlign::End: return vertical ? wxALIGN_RIGHT : wxALIGN_BOTTOM;
        }
        return 0;
    }
    static void Add(wxSizer* s, const Built& b, int flags, int proportion = 0)
    {
        if (b.window)
            s->Add(b.window, proportion, flags);
        else if (b.sizer)
            s->Add(b.sizer, proportion, flags);
        else
            s->Add(b.spacer.x, b.spacer.y, proportion, flags);
    }

    // A column or row: a flexible grid of one column (row), whose gaps skip hidden rows.
    wxSizer* Line(const std::vector<LayoutNode>& children, wxWindow* parent, bool vertical)
    {
        // The 0 leaves that dimension open, so the grid gains a row (or column) with each child
        // added.
        auto* s = vertical ? new wxFlexGridSizer(0, 1, m_gap.y, 0) : new wxFlexGridSizer(1, 0, 0, m_gap.x);
        // The single column (row) must grow, or wxEXPAND would fill only the widest (tallest)
        // child's size.
        if (vertical)
            s->AddGrowableCol(0);
        else
            s->AddGrowableRow(0);
        s->SetFlexibleDirection(wxBOTH);
        // Counts only children that were added, so it matches the grid's own index. With an unset
        // child, then A, then B with stretch 2, B is in slot 1 and that slot grows with weight 2.
        int slot = 0;
        for (const auto& c : children) {
            const Built b = Build(c, parent);
            if (!b.IsSet())
                continue;
            Add(s, b, Cross(c.align, vertical));
            if (c.stretch) {
                if (vertical)
                    s->AddGrowableRow(slot, c.stretch);
                else
                    s->AddGrowableCol(slot, c.stretch);
            }
            ++slot;
        }
        return s;
    }

    // A field's control and buddy spin from first (its label, when it has one, before).
    wxSizer* FieldLine(const std::vector<LayoutNode>& children, size_t first, wxWindow* parent)
    {
        auto* s = new wxBoxSizer(wxHORIZONTAL);
        for (size_t i = first; i < children.size(); ++i) {
            const Built b = Build(children[i], parent);
            if (!b.IsSet())
                continue;
            // Only reachable when first is 0; GridOf passes 1 because it puts the label in a cell
            // of its own.
            if (i == 0 && children.size() > 1 && IsStaticLabel(children[i]) && b.window)
                s->Add(b.window, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, m_gap.x);
            else
                Add(s, b, wxEXPAND, children[i].stretch);
        }
        return s;
    }

    // Fills cells left to right and wraps when a child does not fit. With 4 columns, a labelled
    // field takes columns 0 and 1; a child of span 3 then needs 2 + 3 = 5, so it starts row 1.
    // Unlike in Line, a child that builds nothing still uses up its cells.
    wxSizer* GridOf(const LayoutNode& n, wxWindow* parent)
    {
        auto* s = new wxGridBagSizer(m_gap.y, m_gap.x);
        const int cols = std::max<int>(n.columns, 1);
        int row = 0, col = 0, lastCol = -1;
        for (const auto& c : n.children) {
            const bool labelled = c.kind == LayoutKind::Field && c.children.size() > 1 && IsStaticLabel(c.children[0]);
            const int span = std::clamp<int>(labelled ? 2 : c.span, 1, cols);
            if (col + span > cols) {
                ++row;
                col = 0;
            }
            if (labelled) {
                const Built label = Build(c.children[0], parent);
                if (label.window)
                    s->Add(label.window, wxGBPosition(row, col), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL);
                wxSizer* rest = FieldLine(c.children, 1, parent);
                s->Add(rest, wxGBPosition(row, col + 1), wxGBSpan(1, 1), wxEXPAND);
                lastCol = std::max(lastCol, col + 1);
            } else {
                const Built b = Build(c, parent);
                const int flags = (c.align == LayoutAlign::Fill ? wxEXPAND : Cross(c.align, true) | wxALIGN_CENTER_VERTICAL);
                if (b.window)
                    s->Add(b.window, wxGBPosition(row, col), wxGBSpan(1, span), flags);
                else if (b.sizer)
                    s->Add(b.sizer, wxGBPosition(row, col), wxGBSpan(1, span), flags);
                else if (b.spacer != wxSize())
                    s->Add(b.spacer.x, b.spacer.y, wxGBPosition(row, col), wxGBSpan(1, span));
                // Spacers do not count, so the column that takes the spare width is the rightmost
                // one given to another kind of child.
                if (c.kind != LayoutKind::Space)
                    lastCol = std::max(lastCol, col + span - 1);
            }
            col += span;
        }
        if (lastCol >= 0)
            s->AddGrowableCol(lastCol);
        return s;
    }
    // The range tests must stay ahead of the lookup, as they guard the index into the controls.
    bool IsStaticLabel(const LayoutNode& n) const
    {
        return n.kind == LayoutKind::Control && n.index >= 0 && static_cast<size_t>(n.index) < m_t.controls.size() &&
               m_t.controls[n.index].kind == CtrlKind::Static;
    }

    // Uses the template's own box when create returns a wxStaticBox, otherwise a new one without a
    // label. The children are created with the box as their parent, not the dialog.
    wxSizer* GroupOf(const LayoutNode& n, wxWindow* parent)
    {
        wxWindow* boxWindow = n.index >= 0 ? m_create(n.index, parent) : nullptr;
        auto* box = dynamic_cast<wxStaticBox*>(boxWindow);
        auto* s = box ? new wxStaticBoxSizer(box, wxVERTICAL) : new wxStaticBoxSizer(wxVERTICAL, parent);
        wxSizer* inner = Line(n.children, s->GetStaticBox(), true);
        s->Add(inner, 1, wxEXPAND | wxALL, m_gap.x);
        return s;
    }

    wxSizer* ButtonsOf(const LayoutNode& n, wxWindow* parent)
    {
        auto* s = new wxStdDialogButtonSizer;
        for (const auto& c : n.children)
            if (auto* b = dynamic_cast<wxButton*>(Build(c, parent).window))
                s->AddButton(b);
        // Must follow the last AddButton: it places the buttons, which AddButton has sorted by
        // their standard ids, in the platform's order.
        s->Realize();
        return s;
    }

    const DialogTemplate& m_t;
    // Dialog units are converted on this window at every depth, while the widgets' parent is
    // passed as an argument.
    wxWindow* m_top;
    const std::function<wxWindow*(int32_t, wxWindow*)>& m_create;
    wxSize m_gap;
};

} // namespace

// Widgets are created in tree order, which wx also takes as the default tab order. The returned
// sizer is not yet set on parent; that is left to the caller.
wxSizer* BuildLayoutSizers(const DialogTemplate& t, wxWindow* parent,
                           const std::function<wxWindow*(int32_t index, wxWindow* parent)>& create)
{
    Builder b(t, parent, create);
    const LayoutNode root = ResolveLayout(t);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    const Builder::Built built = b.Build(root, parent);
    if (built.sizer)
        outer->Add(built.sizer, 1, wxEXPAND | wxALL, parent->ConvertDialogToPixels(wxSize(kDlgMargin, 0)).x);
    if (t.cx > 0 && t.cy > 0) // a size the template gives is the least the dialog gets
        outer->SetMinSize(parent->ConvertDialogToPixels(wxSize(t.cx, t.cy)));
    return outer;
}
