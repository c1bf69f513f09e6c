// What the start-up splash shows: its bitmap, the build number drawn over it in cyan,
// and how long it stays. The text sits 5 pixels below the top of its area, centred and
// wrapped within the area's width; an empty text draws nothing.
#pragma once

#include <cstdint>
#include <string>

struct SplashContent {
    static constexpr uint32_t kBitmapId = 953;
    static constexpr uint32_t kDisplayMs = 2500;
    static constexpr uint32_t kTextColour = 0xFFFF00; // COLORREF: blue and green full

    uint32_t bitmapId = kBitmapId;
    std::string text;
    uint32_t displayMs = kDisplayMs;
    uint32_t colour = kTextColour;

    bool DrawsText() const { return !text.empty(); }
    // The colour's red, green and blue parts (a COLORREF holds them low byte first).
    uint8_t Red() const { return colour & 0xFF; }
    uint8_t Green() const { return (colour >> 8) & 0xFF; }
    uint8_t Blue() const { return (colour >> 16) & 0xFF; }
};

struct SplashTextRect {
    int32_t left, top, right, bottom;
};

// The splash of start-up: the build number of the version key ("00000.00000" when the
// key or the value is missing).
SplashContent StartupSplash();
// Where the text goes in the area, given the height it measured wrapped at the area's width.
SplashTextRect PlaceSplashText(const SplashTextRect& area, int32_t measuredHeight);
