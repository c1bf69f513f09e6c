// The browser control of the "Web Browser" view comes from a module of the console's own,
// libcorvane_browser.so, loaded when the first browser view opens: the browser engine
// brings well over a hundred shared libraries, and the console would otherwise link and
// relocate them at every start for a view most sessions never open.
//
// The console never names the toolkit's browser class (its type information and event types
// live in the engine's library, which the console does not link): it drives the control
// through BrowserControl and hears its events through BrowserEvents. The module and the
// console are built together, so C++ types cross between them.
#pragma once

#include <functional>

class wxString;
class wxWindow;

namespace browser {

inline constexpr const char* kModuleName = "corvane_browser";

// Raised whenever BrowserEvents or the entry points below change, so a stale module is
// refused rather than called with the wrong layout.
inline constexpr int kModuleVersion = 1;

struct BrowserEvents {
    std::function<void()> navigating;
    // startPage: the control's own empty page, which is no address the user went to.
    std::function<void(const wxString& url, bool startPage)> navigated;
    std::function<void(const wxString& url, bool startPage)> loaded;
    std::function<void(const wxString& text)> error;
    std::function<void(const wxString& title)> titleChanged;
};

// A browser control in a window of the caller's. The window belongs to its parent, as any
// child window; once it is gone, the calls do nothing and answer "not busy", zoom 0.
class BrowserControl {
public:
    virtual ~BrowserControl() = default;
    virtual wxWindow* Window() const = 0;
    virtual void LoadURL(const wxString& url) = 0;
    virtual bool IsBusy() const = 0;
    // The text size, 0 the smallest to 4 the largest; set as a zoom of the page's layout.
    virtual int GetZoom() const = 0;
    virtual void SetZoom(int zoom) = 0;
    virtual void Stop() = 0;
    virtual void Reload() = 0;
    virtual void Print() = 0;
    // Runs a script in the page; its result in output.
    virtual bool RunScript(const wxString& script, wxString* output) const = 0;
};

// The module's entry points, looked up by these names.
using VersionFn = int (*)();
using CreateFn = BrowserControl* (*)(wxWindow* parent, const BrowserEvents* events);
inline constexpr const char* kVersionSymbol = "corvane_browser_version";
inline constexpr const char* kCreateSymbol = "corvane_browser_create";

} // namespace browser

extern "C" {
int corvane_browser_version();
// A browser control in parent, its events handed to events, owned by the caller; null when
// the toolkit has no browser engine.
browser::BrowserControl* corvane_browser_create(wxWindow* parent, const browser::BrowserEvents* events);
}
