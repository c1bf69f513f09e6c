/*
 * Works out where the controls of a dialog go and how large the dialog is, from a template alone
 * or from a live dialog's current control states. Compute copies the controls into items that keep
 * the template's indices; a template with a complete set of rectangles keeps them, and otherwise
 * Resolver turns its description into a tree of control indices. Engine then measures that tree
 * from the leaves up and places it from the root down, so measuring and placing must agree on gaps
 * and on what is shown. Labels that follow a slider and controls placed by the program are moved
 * last, over the finished rectangles.
 */
#include "ui/DialogGeometry.h"

#include "ui/Dialog.h"

#include <algorithm>
#include <iterator>

namespace {

using K = CtrlKind;

// One row per kind, in the order of CtrlKind.
const KindTraits kTraits[] = {
    {4, 8, false, false},    // Static: per character
    {0, 0, false, false},    // GroupBox: the group's content
    {50, 14, false, false},  // PushButton
    {12, 10, false, false},  // CheckBox: the box, then per character
    {12, 10, false, false},  // RadioButton
    {60, 14, true, false},   // Edit
    {70, 14, true, false},   // ComboBox
    {80, 50, true, true},    // ListBox
    {10, 14, false, false},  // Spin
    {100, 15, true, false},  // Slider
    {70, 14, true, false},   // DateTime
    {150, 70, true, true},   // ListCtrl
    {120, 70, true, true},   // TreeCtrl
    {100, 10, true, false},  // Progress
    {180, 80, true, true},   // Grid
    {150, 14, false, false}, // TabCtrl
};
// TraitsOf indexes the table with the enum value, so a missing row would give later kinds the
// wrong traits. This checks the count; the order of the rows has to be kept by hand.
static_assert(std::size(kTraits) == static_cast<size_t>(K::TabCtrl) + 1, "one row per kind");

// The room a node asks for, in dialog units. With shown false it takes neither room nor a gap,
// which is not the same as a shown node of size zero.
struct Size {
    int32_t cx = 0, cy = 0;
    bool shown = false;
};

// A label's length in characters: "&" marks the mnemonic.
int32_t TextWidth(const std::string& text)
{
    // Counts the longest line. In "&File" the "&" is skipped, giving 4; in "A&&B" the first "&"
    // counts and the second does not, giving 3. An "&" at the very end has nothing to mark and
    // counts.
    int32_t widest = 0, line = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            widest = std::max(widest, line);
            line = 0;
        } else if (!(text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&')) {
            ++line;
        }
    }
    // The last line has no newline after it to record it, so it is compared here.
    return std::max(widest, line);
}

int32_t TextLines(const std::string& text)
{
    // Empty text is still one line, and a newline at the end adds one.
    return 1 + static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
}

// What the engine knows of one control.
struct Item {
    CtrlKind kind = K::Static;
    int32_t id = -1;
    uint32_t style = 0;
    std::string text;
    bool shown = true;
    // Null when the geometry is computed from a template alone; such an item cannot float in
    // PlaceFloating.
    const ControlState* state = nullptr;
};

// Measures and places a resolved tree. The index of a node points into m_items and m_rects alike;
// Measure changes nothing, while Place writes the rectangles of shown controls and leaves those of
// hidden ones as they were created.
class Engine {
public:
    // m_items is declared before m_rects, so it is already filled when its size is read here.
    // Swapping the two members would size m_rects from an empty vector.
    explicit Engine(std::vector<Item> items) : m_items(std::move(items)), m_rects(m_items.size()) {}

    Size Measure(const LayoutNode& n) const
    {
        switch (n.kind) {
        case LayoutKind::Control: return MeasureControl(n.index);
        case LayoutKind::Column: return MeasureLine(n.children, true, kDlgGap);
        case LayoutKind::Row:
        case LayoutKind::Buttons: return MeasureLine(n.children, false, kDlgGap);
        // The gap of 0 is not used for a field: the last argument makes MeasureLine choose the gap
        // by the kind of each child.
        case LayoutKind::Field: return MeasureLine(n.children, false, 0, true);
        case LayoutKind::Grid: return MeasureGrid(n).total;
        case LayoutKind::Group: {
            Size inner = MeasureLine(n.children, true, kDlgGap);
            // A group whose box is hidden but which still has a shown child keeps the room of the
            // frame, so its content does not jump when the box is hidden.
            const bool boxShown = Shown(n.index);
            if (!inner.shown && !boxShown)
                return {};
            // The caption can widen the group beyond its content: 7 characters need 7 * 4 + 8 = 36
            // units before the insets.
            const int32_t caption = n.index >= 0 ? TextWidth(m_items[n.index].text) * 4 + 8 : 0;
            return {std::max(inner.cx, caption) + 2 * kGroupInset, inner.cy + kGroupTop + kGroupInset, true};
        }
        // A space counts as shown, so it takes a gap in a line and holds its cell in a grid.
        case LayoutKind::Space: return {n.size, n.size, true};
        case LayoutKind::None: break;
        }
        return {};
    }

    // Gives a node the area x, y, cx, cy and passes parts of it down to its children. The area may
    // be larger than what Measure asked for; stretch and alignment decide who uses the rest.
    void Place(const LayoutNode& n, int32_t x, int32_t y, int32_t cx, int32_t cy)
    {
        switch (n.kind) {
        case LayoutKind::Control:
            if (Shown(n.index))
                m_rects[n.index] = Rect(x, y, cx, cy);
            break;
        case LayoutKind::Column: PlaceLine(n.children, true, kDlgGap, x, y, cx, cy); break;
        case LayoutKind::Row: PlaceLine(n.children, false, kDlgGap, x, y, cx, cy); break;
        case LayoutKind::Field: PlaceLine(n.children, false, 0, x, y, cx, cy, true); break;
        case LayoutKind::Buttons: {
            // The line gets exactly the width it needs, so no free room is left for a button to
            // stretch into. Buttons needing 110 in an area of 200 start 90 from its left edge.
            const Size s = Measure(n); // right-aligned, at their own sizes
            PlaceLine(n.children, false, kDlgGap, x + cx - s.cx, y, s.cx, cy);
            break;
        }
        case LayoutKind::Grid: PlaceGrid(n, x, y, cx); break;
        case LayoutKind::Group:
            if (Shown(n.index))
                m_rects[n.index] = Rect(x, y, cx, cy);
            // The children are placed inside the insets whether or not the box itself is shown,
            // matching what Measure added.
            PlaceLine(n.children, true, kDlgGap, x + kGroupInset, y + kGroupTop, cx - 2 * kGroupInset,
                      cy - kGroupTop - kGroupInset);
            break;
        case LayoutKind::Space:
        case LayoutKind::None: break;
        }
    }

    // Labels that follow a slider's thumb, and controls placed by the program.
    void PlaceFloating()
    {
        // Has to run after the rectangles are set, because a following label reads the slider's
        // rectangle.
        for (size_t i = 0; i < m_items.size(); ++i) {
            const ControlState* s = m_items[i].state;
            if (!s || !m_items[i].shown)
                continue;
            // A rectangle set by the program wins over following a slider.
            if (s->placed) {
                m_rects[i] = s->placedRect;
            } else if (s->thumbOf) {
                for (size_t k = 0; k < m_items.size(); ++k) {
                    const ControlState* slider = m_items[k].state;
                    // A label whose slider is hidden or absent stays where the layout put it.
                    if (slider && slider->id == s->thumbOf && slider->kind == K::Slider && m_items[k].shown) {
                        // Moves the label sideways only; its height, width and vertical place stay
                        // as laid out.
                        m_rects[i].x = static_cast<int16_t>(
                            m_rects[k].x + ThumbLeft(m_rects[k].cx, kThumbWidth, slider->pos, slider->rangeMin,
                                                     slider->rangeMax));
                    }
                }
            }
        }
    }

    const std::vector<DlgRect>& Rects() const { return m_rects; }
    // Sets a rectangle directly, for templates that bring their own and so skip Place.
    void Preset(size_t index, const DlgRect& r) { m_rects[index] = r; }

private:
    // The result of measuring a grid, reused by PlaceGrid so that both see the same cells, column
    // widths and row heights. The cells run parallel to the node's children, hidden ones included.
    struct GridPlan {
        Size total;
        std::vector<int32_t> colW, rowH;
        std::vector<std::pair<int32_t, int32_t>> cells; // (row, col) of each child
    };

    // Room can run out while insets are taken off, so a negative size becomes 0 before it is
    // narrowed to 16 bits.
    static DlgRect Rect(int32_t x, int32_t y, int32_t cx, int32_t cy)
    {
        return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(std::max(cx, 0)),
                static_cast<int16_t>(std::max(cy, 0))};
    }
    // A field with a label takes two grid columns (label, control).
    int32_t Cells(const LayoutNode& n) const
    {
        // FieldOf puts a label first among the children, so a Static there, with something after
        // it, means the field has one.
        if (n.kind == LayoutKind::Field)
            return n.children.size() > 1 && n.children[0].index >= 0 && m_items[n.children[0].index].kind == K::Static ? 2 : 1;
        return n.span;
    }
    // Accepts -1, the index of a node that names no control, and answers false for it.
    bool Shown(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(m_items.size()) && m_items[index].shown; }

    Size MeasureControl(int32_t index) const
    {
        if (!Shown(index))
            return {};
        const Item& it = m_items[index];
        const KindTraits& t = TraitsOf(it.kind);
        switch (it.kind) {
        case K::Static:
            if (it.style & CS_SAMPLE)
                return {30, 10, true};
            // Empty text still takes the width of one character, 4 by 8 units. "Name:" over "Age"
            // takes 5 * 4 = 20 by 2 * 8 = 16.
            return {std::max(TextWidth(it.text), 1) * t.cx, TextLines(it.text) * t.cy, true};
        case K::CheckBox:
        case K::RadioButton: return {t.cx + TextWidth(it.text) * 4, t.cy, true};
        // Short captions share the minimum width: 6 characters need 34 and get 50, while 12
        // characters need 12 * 4 + 10 = 58 and get that.
        case K::PushButton: return {std::max<int32_t>(t.cx, TextWidth(it.text) * 4 + 10), t.cy, true};
        case K::Edit: return {t.cx, (it.style & CS_MULTILINE) ? 40 : t.cy, true};
        default: return {t.cx, t.cy, true};
        }
    }

    // Adds the children up along the line and takes the largest across it. PlaceLine repeats the
    // choice of gap made here; if the two differed, the free room would come out wrong.
    Size MeasureLine(const std::vector<LayoutNode>& children, bool vertical, int32_t gap, bool field = false) const
    {
        Size total;
        for (size_t i = 0; i < children.size(); ++i) {
            const Size s = Measure(children[i]);
            if (!s.shown)
                continue;
            // A field's label stands apart from its control; the buddy spin touches it.
            const int32_t g = field ? (children[i].index >= 0 && m_items[children[i].index].kind == K::Spin ? 0 : kDlgGap) : gap;
            if (vertical) {
                // total.shown is still false at the first shown child, so hidden children at the
                // front leave no gap behind.
                total.cy += (total.shown ? g : 0) + s.cy;
                total.cx = std::max(total.cx, s.cx);
            } else {
                total.cx += (total.shown ? g : 0) + s.cx;
                total.cy = std::max(total.cy, s.cy);
            }
            total.shown = true;
        }
        return total;
    }

    void PlaceLine(const std::vector<LayoutNode>& children, bool vertical, int32_t gap, int32_t x, int32_t y,
                   int32_t cx, int32_t cy, bool field = false)
    {
        const Size need = MeasureLine(children, vertical, gap, field);
        // Negative when the area is too small. The children then keep their measured length and
        // run past the end, since nothing is shrunk along the line.
        int32_t free = (vertical ? cy : cx) - (vertical ? need.cy : need.cx);
        // Only shown children count, so the share of a hidden one goes to the others that stretch.
        int32_t shares = 0;
        for (const auto& c : children)
            if (Measure(c).shown)
                shares += c.stretch;
        int32_t at = vertical ? y : x;
        bool first = true;
        for (const auto& c : children) {
            const Size s = Measure(c);
            if (!s.shown)
                continue;
            const int32_t g = field ? (c.index >= 0 && m_items[c.index].kind == K::Spin ? 0 : kDlgGap) : gap;
            at += first ? 0 : g;
            first = false;
            int32_t extra = 0;
            if (c.stretch && shares && free > 0) {
                // Taking each share off what remains leaves no rounding loss. With 10 free and
                // stretches 1 and 2, the first gets 10 * 1 / 3 = 3, the second 7 * 2 / 2 = 7, and
                // all 10 are used.
                extra = free * c.stretch / shares;
                free -= extra;
                shares -= c.stretch;
            }
            const int32_t main = (vertical ? s.cy : s.cx) + extra;
            // Across the line: room is what the area offers, own is what the child asked for.
            const int32_t room = vertical ? cx : cy;
            const int32_t own = vertical ? s.cx : s.cy;
            // A field's label sits centred beside its control.
            const LayoutAlign align = field && c.index >= 0 && m_items[c.index].kind == K::Static ? LayoutAlign::Center : c.align;
            // Fill takes the whole room; the other alignments keep the child's own size, cut to
            // the room. A label 8 high beside an edit 14 high gets an offset of (14 - 8) / 2 = 3.
            const int32_t size = align == LayoutAlign::Fill ? room : std::min(own, room);
            const int32_t offset = align == LayoutAlign::Center ? (room - size) / 2 : align == LayoutAlign::End ? room - size : 0;
            if (vertical)
                Place(c, x + offset, at, size, main);
            else
                Place(c, at, y + offset, main, size);
            at += main;
        }
    }

    // Assigns cells from left to right, then derives the column widths and row heights from the
    // shown children. Nothing is placed, so it can be called for measuring alone.
    GridPlan MeasureGrid(const LayoutNode& n) const
    {
        GridPlan p;
        // A grid without a column count is treated as one column, which also keeps the clamps
        // below valid.
        const int32_t cols = std::max<int32_t>(n.columns, 1);
        p.colW.assign(cols, 0);
        int32_t row = 0, col = 0;
        std::vector<Size> sizes;
        for (const auto& c : n.children) {
            const int32_t span = std::clamp<int32_t>(Cells(c), 1, cols);
            // A child that does not fit in the rest of the row starts the next one: in two
            // columns, a child of span 2 after one of span 1 leaves the second cell of the first
            // row empty.
            if (col + span > cols) {
                ++row;
                col = 0;
            }
            // Hidden children get a cell too, so hiding one does not move the others to other
            // cells.
            p.cells.push_back({row, col});
            sizes.push_back(Measure(c));
            col += span;
        }
        p.rowH.assign(row + 1, 0);
        std::vector<bool> rowShown(row + 1, false), colShown(cols, false);
        for (size_t i = 0; i < n.children.size(); ++i) {
            const auto [r, c] = p.cells[i];
            const Size& s = sizes[i];
            if (!s.shown)
                continue;
            // A row with nothing shown in it adds neither height nor gap to the total.
            rowShown[r] = true;
            p.rowH[r] = std::max(p.rowH[r], s.cy);
            // A plain child spanning two columns also counts two cells, so the kind is checked as
            // well.
            if (Cells(n.children[i]) == 2 && n.children[i].kind == LayoutKind::Field) {
                // Label and control take a column each.
                const auto& parts = n.children[i].children;
                const Size label = parts.size() > 1 ? Measure(parts[0]) : Size{};
                p.colW[c] = std::max(p.colW[c], label.cx);
                colShown[c] = true;
                if (c + 1 < cols) {
                    // The width of the field less its label and the gap after it leaves the
                    // control with its spin. A hidden label added no gap to s.cx, so none is taken
                    // off.
                    p.colW[c + 1] = std::max(p.colW[c + 1], s.cx - label.cx - (label.shown ? kDlgGap : 0));
                    colShown[c + 1] = true;
                }
            } else {
                const int32_t span = std::clamp<int32_t>(n.children[i].span, 1, cols - c);
                int32_t have = 0;
                for (int32_t k = c; k < c + span; ++k)
                    have += p.colW[k] + (k > c ? kDlgGap : 0);
                // Only what the spanned columns lack is added, and to the last of them. A child
                // 100 wide over columns that make 80 with their gap adds 20; one that fits adds
                // nothing.
                p.colW[c + span - 1] += std::max(0, s.cx - have);
                colShown[c + span - 1] = true;
            }
        }
        for (int32_t c = 0; c < cols; ++c)
            if (colShown[c])
                p.total.cx += p.colW[c] + (p.total.cx ? kDlgGap : 0);
        for (size_t r = 0; r < p.rowH.size(); ++r)
            if (rowShown[r]) {
                p.total.cy += p.rowH[r] + (p.total.shown ? kDlgGap : 0);
                p.total.shown = true;
            }
        return p;
    }

    // Takes no height: rows keep their measured heights, and extra height below the grid stays
    // empty.
    void PlaceGrid(const LayoutNode& n, int32_t x, int32_t y, int32_t cx)
    {
        GridPlan p = MeasureGrid(n);
        if (!p.total.shown)
            return;
        const int32_t cols = static_cast<int32_t>(p.colW.size());
        // The last column that shows anything takes the free width.
        for (int32_t c = cols - 1; c >= 0; --c)
            if (p.colW[c] > 0) {
                // Columns do not shrink when cx is less than the total. With a total of 130 and cx
                // 200, the last column in use grows by 70.
                p.colW[c] += std::max(0, cx - p.total.cx);
                break;
            }
        std::vector<int32_t> colX(cols), rowY(p.rowH.size());
        for (int32_t c = 0, at = x; c < cols; ++c) {
            colX[c] = at;
            // A column without width takes no gap either, so nothing is left empty where it would
            // have been.
            if (p.colW[c] > 0)
                at += p.colW[c] + kDlgGap;
        }
        for (size_t r = 0, at = y; r < p.rowH.size(); ++r) {
            // at is declared together with r and is therefore a size_t, hence the cast back.
            rowY[r] = static_cast<int32_t>(at);
            if (p.rowH[r] > 0)
                at += p.rowH[r] + kDlgGap;
        }
        for (size_t i = 0; i < n.children.size(); ++i) {
            const LayoutNode& c = n.children[i];
            const auto [r, col] = p.cells[i];
            const Size s = Measure(c);
            if (!s.shown)
                continue;
            const int32_t top = rowY[r] + (p.rowH[r] - s.cy) / 2; // centred in its row
            if (c.kind == LayoutKind::Field && Cells(c) == 2) {
                // The label gets the width of the whole label column, so the controls of all such
                // fields in this column start at the same x. That holds when the label is hidden
                // too.
                Place(c.children[0], colX[col], top, p.colW[col], s.cy);
                const int32_t right = col + 1 < cols ? colX[col + 1] + p.colW[col + 1] : colX[col] + s.cx;
                const int32_t start = col + 1 < cols ? colX[col + 1] : colX[col] + p.colW[col] + kDlgGap;
                // The label is already placed; the control and its spin share what is left as a
                // line of their own, where the control's stretch takes the free width.
                std::vector<LayoutNode> rest(c.children.begin() + 1, c.children.end());
                PlaceLine(rest, false, 0, start, top, right - start, s.cy, true);
                continue;
            }
            const int32_t span = std::clamp<int32_t>(c.span, 1, cols - col);
            // Measured from the left edge of the first column to the right edge of the last, so
            // the gaps between spanned columns belong to the child.
            const int32_t width = colX[col + span - 1] + p.colW[col + span - 1] - colX[col];
            const int32_t size = c.align == LayoutAlign::Fill ? width : std::min(s.cx, width);
            const int32_t offset = c.align == LayoutAlign::Center ? (width - size) / 2 : c.align == LayoutAlign::End ? width - size : 0;
            Place(c, colX[col] + offset, top, size, s.cy);
        }
    }

    std::vector<Item> m_items;
    std::vector<DlgRect> m_rects;
};

// --- resolving a description -------------------------------------------------------

class Resolver {
public:
    // Turns the names in a template's description into control indices and arranges the controls
    // it does not mention. It keeps a reference to the template, which must outlive it.
    explicit Resolver(const DialogTemplate& t) : m_t(t), m_used(t.controls.size(), false) {}

    LayoutNode Resolve()
    {
        std::vector<LayoutNode> parts;
        if (m_t.layout.IsSet())
            parts.push_back(Walk(m_t.layout));
        // Has to come after Walk: it takes whatever Walk has not marked as used. Without a
        // description that is the whole dialog.
        LayoutNode rest = Default();
        if (parts.empty())
            return rest;
        // The description keeps the room, also when it places every control: what it
        // stretches (a grid under the fields) grows with the window.
        parts.back().stretch = std::max<uint8_t>(parts.back().stretch, 1);
        if (!rest.children.empty())
            parts.push_back(rest);
        LayoutNode root = layout::Column({});
        root.children = std::move(parts);
        return root;
    }

private:
    // Looks by index first, then by id, and by label only when the id is -1. The label search
    // passes over used controls, so two nodes with the same label find the first and the second
    // control bearing it. The id search does not, so Walk checks again.
    int32_t Find(const LayoutNode& n) const
    {
        if (n.index >= 0 && n.index < static_cast<int32_t>(m_t.controls.size()))
            return n.index;
        for (size_t i = 0; i < m_t.controls.size(); ++i) {
            const ControlTemplate& c = m_t.controls[i];
            if (n.id != -1 ? c.id == n.id : (!m_used[i] && c.label == n.label))
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    // A node naming the control at index, placed as like says.
    static LayoutNode Resolved(LayoutKind kind, int32_t index, const LayoutNode& like)
    {
        LayoutNode n = layout::Node(kind);
        n.index = static_cast<int16_t>(index);
        n.stretch = like.stretch;
        n.span = like.span;
        n.align = like.align;
        return n;
    }
    // Marks the control as used, which keeps Default from placing it a second time.
    LayoutNode Leaf(int32_t index, const LayoutNode& like)
    {
        m_used[index] = true;
        return Resolved(LayoutKind::Control, index, like);
    }
    // A field: the label before the control, the control, its buddy spin after it.
    LayoutNode FieldOf(int32_t index, const LayoutNode& like)
    {
        LayoutNode f = Resolved(LayoutKind::Field, index, like);
        // Only a Static directly before the control, and not placed elsewhere, becomes its label.
        // It has to be the first child, as Cells and PlaceGrid rely on that.
        if (index > 0 && m_t.controls[index - 1].kind == K::Static && !m_used[index - 1])
            f.children.push_back(Leaf(index - 1, LayoutNode{}));
        LayoutNode control = Leaf(index, LayoutNode{});
        // Lets the control grow into the free width of the field.
        control.stretch = 1;
        f.children.push_back(control);
        const size_t next = static_cast<size_t>(index) + 1;
        if (next < m_t.controls.size() && m_t.controls[next].kind == K::Spin && (m_t.controls[next].style & CS_AUTOBUDDY))
            f.children.push_back(Leaf(static_cast<int32_t>(next), LayoutNode{}));
        return f;
    }
    LayoutNode Walk(const LayoutNode& n)
    {
        LayoutNode out = n;
        out.children.clear();
        switch (n.kind) {
        case LayoutKind::Control:
        case LayoutKind::Field: {
            const int32_t i = Find(n);
            // A control that is already placed is treated like an unknown name, so the first
            // mention wins. The space keeps the cell, and the siblings in a grid stay in their
            // columns.
            if (i < 0 || m_used[i])
                return layout::Space(); // a name no control has
            return n.kind == LayoutKind::Field ? FieldOf(i, n) : Leaf(i, n);
        }
        case LayoutKind::Group: {
            const int32_t i = Find(n);
            // Without a matching box the index is -1: the children are still arranged, with no box
            // and no caption.
            out.index = static_cast<int16_t>(i);
            if (i >= 0)
                m_used[i] = true;
            break;
        }
        case LayoutKind::Buttons:
            // Gathers the dialog buttons still free, in template order, and does not walk the
            // node's own children. A button named further on in the description is then already
            // used and becomes a space.
            for (size_t i = 0; i < m_t.controls.size(); ++i)
                if (!m_used[i] && IsDialogButton(m_t.controls[i].id, m_t.controls[i].kind))
                    out.children.push_back(Leaf(static_cast<int32_t>(i), LayoutNode{}));
            return out;
        default: break;
        }
        for (const auto& c : n.children)
            out.children.push_back(Walk(c));
        return out;
    }
    // The default arrangement of the controls not placed yet: labels beside their
    // controls in two columns, a group box around what follows it up to the next one,
    // the dialog's buttons at the bottom.
    LayoutNode Default()
    {
        LayoutNode root = layout::Column({});
        // Points into a children vector, which may move its elements when root grows. It is
        // therefore set anew right after each group is added, and not used once the buttons are.
        LayoutNode* grid = nullptr;
        LayoutNode buttons = layout::Buttons();
        auto newGrid = [](LayoutNode& parent) {
            parent.children.push_back(layout::Grid(2, {}));
            return &parent.children.back();
        };
        for (size_t i = 0; i < m_t.controls.size(); ++i) {
            if (m_used[i])
                continue;
            const ControlTemplate& c = m_t.controls[i];
            const int32_t index = static_cast<int32_t>(i);
            // The dialog's buttons are set aside wherever they stand in the template, even between
            // two fields.
            if (IsDialogButton(c.id, c.kind)) {
                buttons.children.push_back(Leaf(index, LayoutNode{}));
                continue;
            }
            if (c.kind == K::GroupBox) {
                LayoutNode group = layout::Node(LayoutKind::Group);
                group.index = static_cast<int16_t>(index);
                m_used[i] = true;
                root.children.push_back(group);
                // Taken from root.children.back() because push_back stored a copy; a grid added to
                // the local group would be lost.
                grid = newGrid(root.children.back());
                continue;
            }
            // Controls before the first group box go into a grid directly under the root.
            if (!grid)
                grid = newGrid(root);
            const bool labelled = c.kind == K::Static && i + 1 < m_t.controls.size() && !m_used[i + 1] &&
                                  TraitsOf(m_t.controls[i + 1].kind).takesLabel &&
                                  !IsDialogButton(m_t.controls[i + 1].id, m_t.controls[i + 1].kind);
            if (labelled) {
                // FieldOf finds the label itself, at index, because it is not marked as used yet.
                // The step below passes over the control, and a buddy spin after it is skipped as
                // used.
                grid->children.push_back(FieldOf(index + 1, LayoutNode{}));
                ++i;
                continue;
            }
            // Fills the label column, so that a control without a label lines up with the labelled
            // ones.
            grid->children.push_back(layout::Space());
            if (TraitsOf(c.kind).takesLabel) {
                grid->children.push_back(FieldOf(index, LayoutNode{})); // with its buddy spin
            } else {
                // Start keeps the control at its own width; a button would otherwise fill the
                // column.
                grid->children.push_back(Leaf(index, LayoutNode{}).Align(LayoutAlign::Start));
            }
        }
        if (!buttons.children.empty())
            root.children.push_back(buttons);
        return root;
    }

    const DialogTemplate& m_t;
    // Runs parallel to m_t.controls: true once a control has a place in the tree.
    std::vector<bool> m_used;
};

} // namespace

const KindTraits& TraitsOf(CtrlKind kind)
{
    return kTraits[static_cast<size_t>(kind)];
}

// The kind is checked too, so another control that happens to carry one of these ids stays in the
// normal flow.
bool IsDialogButton(int32_t id, CtrlKind kind)
{
    return kind == K::PushButton && (id == IDOK || id == IDCANCEL || id == int32_t(ID_HELP) || id == IDHELP);
}

// The indices in the returned tree refer to t's controls, so it is only meaningful together with
// the same template.
LayoutNode ResolveLayout(const DialogTemplate& t)
{
    return Resolver(t).Resolve();
}

// The thumb's left edge, measured from the slider's. A slider 100 wide with a thumb of 10 has a
// travel of 90; position 25 in 0..50 gives 25 * 90 / 50 = 45.
int32_t ThumbLeft(int32_t sliderWidth, int32_t thumbWidth, int32_t pos, int32_t rangeMin, int32_t rangeMax)
{
    // Widened before subtracting, as the distance between two 32-bit limits may not fit in 32
    // bits.
    const int64_t span = static_cast<int64_t>(rangeMax) - rangeMin;
    const int64_t travel = std::max(sliderWidth - thumbWidth, 0);
    // An empty or reversed range puts the thumb at the left, and also avoids dividing by zero.
    if (span <= 0)
        return 0;
    const int64_t at = std::clamp<int64_t>(static_cast<int64_t>(pos) - rangeMin, 0, span);
    return static_cast<int32_t>(at * travel / span);
}

// Keeps a pointer to the dialog for Rect, so the dialog must still exist when Rect is called. The
// rectangles are those of this moment; later changes need a new object.
DialogGeometry::DialogGeometry(const CDialog& dialog) : m_dialog(&dialog)
{
    if (const DialogTemplate* t = dialog.GetTemplate())
        Compute(*t, &dialog);
}

DialogGeometry::DialogGeometry(const DialogTemplate& t)
{
    Compute(t, nullptr);
}

void DialogGeometry::Compute(const DialogTemplate& t, const CDialog* dialog)
{
    std::vector<Item> items;
    // One control with an empty rectangle, even a hidden one, is enough to have the whole template
    // laid out instead.
    bool allRects = t.cx > 0 && t.cy > 0 && !t.controls.empty();
    for (size_t i = 0; i < t.controls.size(); ++i) {
        const ControlTemplate& c = t.controls[i];
        Item it{c.kind, c.id, c.style, c.label, !(c.style & CS_HIDDEN), nullptr};
        // States are matched to the template by index. The bound covers a dialog whose controls do
        // not exist yet: the template's own style and label then stand.
        if (dialog && i < dialog->Controls().size()) {
            const ControlState& s = *dialog->Controls()[i];
            it.state = &s;
            it.shown = s.visible;
            it.style = s.style;
            it.text = s.text;
        }
        allRects = allRects && !c.rect.IsEmpty();
        items.push_back(std::move(it));
    }
    Engine engine(items);
    if (allRects) {
        // A template with rectangles keeps them; hidden controls show nothing.
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].shown)
                engine.Preset(i, t.controls[i].rect);
        m_cx = t.cx;
        m_cy = t.cy;
        engine.PlaceFloating();
        m_rects = engine.Rects();
        return;
    }
    // Built from the template alone, so showing or hiding a control does not change the tree, only
    // what Measure and Place skip in it.
    const LayoutNode root = ResolveLayout(t);
    // The dialog is as large as it needs with everything shown, as its window is: hiding
    // controls later does not shrink it.
    std::vector<Item> all = items;
    for (Item& it : all)
        it.shown = true;
    const Size need = Engine(all).Measure(root);
    // The template's own size acts as a minimum, and the content with a margin on both sides can
    // exceed it.
    m_cx = static_cast<int16_t>(std::max<int32_t>(t.cx, need.cx + 2 * kDlgMargin));
    m_cy = static_cast<int16_t>(std::max<int32_t>(t.cy, need.cy + 2 * kDlgMargin));
    // This engine has the current visibility, unlike the one that measured the size, so room freed
    // by hidden controls goes to those that stretch or stays empty.
    engine.Place(root, kDlgMargin, kDlgMargin, m_cx - 2 * kDlgMargin, m_cy - 2 * kDlgMargin);
    engine.PlaceFloating();
    m_rects = engine.Rects();
}

// Finds the state by its address. A state of another dialog, or a geometry made from a template
// alone, gives an empty rectangle.
DlgRect DialogGeometry::Rect(const ControlState* s) const
{
    if (!m_dialog || !s)
        return {};
    const auto& all = m_dialog->Controls();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == s)
            return RectAt(i);
    return {};
}

ScreenRect PopupPlace(const ScreenRect& anchor, int32_t cx, int32_t cy, const ScreenRect& area)
{
    // Each axis alone: the corner, or as far back as the far edge needs, never before the
    // near edge.
    const auto axis = [](int32_t corner, int32_t size, int32_t start, int32_t length) {
        // The last start at which the pop-up still fits. In an area from 0 to 1000, a size of 200
        // gives 800, so a corner at 950 moves back to 800. A size of 1200 gives -200, and the near
        // edge at 0 wins.
        const int32_t last = start + length - size;
        return std::max(start, std::min(corner, last));
    };
    // The pop-up starts at the anchor's lower right corner and keeps its size, even when it is
    // larger than the area.
    return {axis(anchor.x + anchor.cx, cx, area.x, area.cx), axis(anchor.y + anchor.cy, cy, area.y, area.cy), cx, cy};
}
