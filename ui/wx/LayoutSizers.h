// Sizers from a resolved layout description (ResolveLayout): columns and rows as flexible
// grids of one column or row, grids as grid-bag sizers with spans, groups as static box
// sizers, the dialog's buttons in the platform's order. Gaps fall only between shown
// controls, as in ui/DialogGeometry, so a hidden control leaves no gap.
#pragma once

#include "res/DialogTemplate.h"

#include <functional>

class wxSizer;
class wxWindow;

// The sizers of a template's layout (its description, or the default arrangement);
// create makes the widget of the control at a template index under a parent window.
wxSizer* BuildLayoutSizers(const DialogTemplate& t, wxWindow* parent,
                           const std::function<wxWindow*(int32_t index, wxWindow* parent)>& create);
