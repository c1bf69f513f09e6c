/*
 * Opens pages through a replaceable browser object; the default one sends both kinds of request to
 * platform::ShellOpen. A browser set here is not owned and must outlive its use.
 */
#include "shell/web/WebBrowser.h"

#include "platform/Spawn.h"

namespace web {

namespace {
WebBrowser g_default;
WebBrowser* g_browser = nullptr;
} // namespace

bool WebBrowser::ShowInView(const std::string& url, PageKind, std::string& error)
{
    return OpenExternal(url, error);
}

bool WebBrowser::OpenExternal(const std::string& target, std::string& error)
{
    return platform::ShellOpen(target, &error);
}

void SetWebBrowser(WebBrowser* browser)
{
    g_browser = browser;
}

WebBrowser& GetWebBrowser()
{
    return g_browser ? *g_browser : g_default;
}

} // namespace web
