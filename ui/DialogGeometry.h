// Where a dialog's controls are, in dialog units: the template's own rectangles when it
// gives them all, else its layout description (res/DialogLayout.h) or the default
// arrangement, measured with nominal sizes per control kind. The wx mirror builds sizers
// from the same resolved description, so both place controls by the same rules: a hidden
// control takes no room and leaves no gap, a stretching control takes the free space, a
// label placed at a slider's thumb follows it.
#pragma once

#include "res/DialogTemplate.h"

#include <vector>

class CDialog;
class ControlState;

// Dialog spacing, in dialog units.
constexpr int16_t kDlgMargin = 7;   // around the dialog's content
constexpr int16_t kDlgGap = 4;      // between neighbours
constexpr int16_t kGroupTop = 11;   // inside a group box, above its content (the caption)
constexpr int16_t kGroupInset = 6;  // inside a group box, at its sides and bottom
constexpr int16_t kThumbWidth = 6;  // a slider's thumb

// What the layout needs to know of a control kind.
struct KindTraits {
    int16_t cx, cy;  // nominal size in dialog units (texts: per character)
    bool takesLabel; // a static before it is its label
    bool grows;      // shows more the more room it gets (lists, trees, grids)
};
const KindTraits& TraitsOf(CtrlKind kind);
bool IsDialogButton(int32_t id, CtrlKind kind);

// The description of a template with every control named by its index in the template:
// Field nodes hold their label, control and buddy spin as Control children, Buttons the
// dialog's buttons, and controls the description leaves out follow in the default
// arrangement (the whole default arrangement when there is no description).
LayoutNode ResolveLayout(const DialogTemplate& t);

class DialogGeometry {
public:
    // The arrangement of a created dialog: its controls' visibility, texts and placements.
    explicit DialogGeometry(const CDialog& dialog);
    // The arrangement of a template with every control shown (a page not yet created).
    explicit DialogGeometry(const DialogTemplate& t);

    // A control's rectangle from the dialog's client top-left; empty when it is hidden.
    DlgRect Rect(const ControlState* s) const;
    DlgRect RectAt(size_t index) const { return index < m_rects.size() ? m_rects[index] : DlgRect{}; }
    // The client size the arrangement needs (at least the template's own size).
    int16_t Width() const { return m_cx; }
    int16_t Height() const { return m_cy; }

private:
    void Compute(const DialogTemplate& t, const CDialog* dialog);
    std::vector<DlgRect> m_rects; // by template index
    const CDialog* m_dialog = nullptr;
    int16_t m_cx = 0, m_cy = 0;
};

// The left of a slider's thumb from the slider's left, for its rectangle and position.
int32_t ThumbLeft(int32_t sliderWidth, int32_t thumbWidth, int32_t pos, int32_t rangeMin, int32_t rangeMax);

// A rectangle of the screen, in pixels.
struct ScreenRect {
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    bool operator==(const ScreenRect&) const = default;
};

// Where a pop-up of size cx by cy opens by its anchor: its top-left corner at the anchor's
// bottom-right one (the first pixel right of and below it), moved back left and up just as
// far as keeps it inside the work area. One larger than the area keeps its top-left
// corner inside.
ScreenRect PopupPlace(const ScreenRect& anchor, int32_t cx, int32_t cy, const ScreenRect& area);
