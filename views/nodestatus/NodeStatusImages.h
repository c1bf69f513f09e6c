// The pictures of the node-status sheets. A picture cell's text names its image: "#HBMP"
// and a number in decimal. Numbers below kNodeImageCount are images of the application's
// node image list (GetNodeImageIndex); the numbers from kNodeImageCount on are the
// sheets' own status images, in the order of NsvStatusImage.
#pragma once

#include "kernel/tables/NodeKind.h"

#include <optional>
#include <string_view>

enum NsvStatusImage : int {
    NSV_IMG_LINE_DISCONNECTED = 0,
    NSV_IMG_IDLE = 1, // on hook, idle, or a call that failed
    NSV_IMG_OFF_HOOK = 2,
    NSV_IMG_RINGING = 3,
    NSV_IMG_DIALING = 4,
    NSV_IMG_TALKING = 5,
    NSV_IMG_LOGGED_IN = 6,
    NSV_IMG_DO_NOT_DISTURB = 7,
    NSV_IMG_ON_HOLD = 8,
    NSV_IMG_FORWARDED = 9,
    NSV_IMG_NONE = 10,
    NSV_IMG_NOT_LOGGED_IN = 11,
    NSV_IMG_SUB_ROW = 12, // the node picture of a call or line row
    NSV_IMG_CAMPING = 13,
    NSV_IMG_WAITING = 14,
    NSV_IMG_MULTICAST = 15,
    NSV_IMG_SYNCHRONIZING = 16,
    NSV_IMG_COLLAPSED = 17, // the expand button of a node whose sub-rows are hidden
    NSV_IMG_EXPANDED = 18,
};
inline constexpr int kNsvStatusImageCount = 19;

// The bitmap number of a status image.
constexpr int StatusBitmap(int image)
{
    return kNodeImageCount + image;
}

// An image of one of two lists: list 0 holds the numbers below its size, list 1 the
// numbers after them.
struct BitmapRef {
    int list = 0;
    int index = 0;
};

// What begins a picture cell's text, before the image's number.
inline constexpr std::string_view kBitmapTextPrefix = "#HBMP";
inline bool IsBitmapText(std::string_view text)
{
    return text.starts_with(kBitmapTextPrefix);
}

// The image a cell text names: "#HBMP" followed by decimal digits only, giving n with
// 0 <= n < firstCount + secondCount. Anything else (no digits, a sign, a letter, a
// number past the lists) names no image and is shown as text.
std::optional<BitmapRef> ParseBitmapText(std::string_view text, int firstCount, int secondCount);
