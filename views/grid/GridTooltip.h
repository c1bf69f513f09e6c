// Whether a cell's text fits its text area: measured with the cell's font at 100%,
// broken into lines at word starts when the cell wraps, scaled by the zoom.
#pragma once

#include "views/grid/BaseGridView.h"

#include <cstdint>
#include <string>

// areaWidth and areaHeight are on screen (at the zoom). An area narrower or lower than
// one pixel never gets a tooltip (true); otherwise the text fits when the area is at
// least as wide and as high as the text and the cell is wholly visible.
bool GridTextFits(GridTextMeasure& measure, const CGridFont& font, bool wrap, const std::string& text,
                  int32_t areaWidth, int32_t areaHeight, int32_t zoom, bool whollyVisible);
// The number of lines a text takes in a width when broken at word starts (any
// character below '!' is a blank; a word longer than a line breaks where it overflows).
int32_t GridWrappedLines(GridTextMeasure& measure, const CGridFont& font, const std::string& text, int32_t width);
