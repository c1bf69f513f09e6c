// The wx mirror of a selection's popup menu: the menu model shown at the mouse over a
// window, each command in the toolkit's id range, disabled where the model grays it or
// the enabling rule says no.
#pragma once

#include "mainview/ContextMenu.h"

#include <cstdint>
#include <functional>

class wxMenu;
class wxWindow;

// The wx menu of the model (the caller owns it).
wxMenu* MakeWxMenu(const ContextMenu& menu, const std::function<bool(uint32_t id)>& enabled);
// Shows it and returns the command chosen, 0 for none.
uint32_t TrackContextMenu(wxWindow* owner, const ContextMenu& menu, const std::function<bool(uint32_t id)>& enabled);
