/*
 * Fills the splash with the build number and works out where that text goes.
 */
#include "shell/frame/Splash.h"

#include "kernel/link/VersionNumber.h"

namespace {

constexpr const char* kVersionKey = "SOFTWARE\\TARN\\Administrator\\1.0";

} // namespace

SplashContent StartupSplash()
{
    SplashContent splash;
    splash.text = CVersionNumber(kVersionKey).GetBuildNumber();
    return splash;
}

SplashTextRect PlaceSplashText(const SplashTextRect& area, int32_t measuredHeight)
{
    SplashTextRect r = area;
    r.top += 5;
    // The area's own bottom is ignored: top 100 and height 30 give 105 to 135.
    r.bottom = r.top + measuredHeight;
    return r;
}
