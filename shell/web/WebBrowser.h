// Where web pages open. The console's own browser view comes with the window layer; until
// the program sets one, pages for the view open in the user's browser instead.
#pragma once

#include <string>

namespace web {

enum class PageKind { Unit, Other }; // which busy animation the browser view shows

class WebBrowser {
public:
    virtual ~WebBrowser() = default;
    // SEAM (browser view): opens or activates the console's browser view and shows url;
    // false with a reason when there is no view.
    virtual bool ShowInView(const std::string& url, PageKind kind, std::string& error);
    // The user's default browser (or the desktop's handler of a local page).
    virtual bool OpenExternal(const std::string& target, std::string& error);
};

// The browser the commands use; null restores the default.
void SetWebBrowser(WebBrowser* browser);
WebBrowser& GetWebBrowser();

} // namespace web
