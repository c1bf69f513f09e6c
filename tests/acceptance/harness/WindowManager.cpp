// The window manager on the test's display, as every desktop has one: Debian's openbox.
// It decorates, places and activates the windows, gives the keyboard to the window clicked
// and moves a window dragged by its title bar; a test asks it through the standard
// window-manager hints, as a task bar would.
#include "acceptance/harness/Harness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

namespace acc {

namespace {

// A window property of 32-bit items (longs in Xlib's form).
std::vector<unsigned long> Property(_XDisplay* display, Window window, const char* name, Atom type)
{
    std::vector<unsigned long> values;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actual,
                           &format, &count, &after, &data) == Success &&
        data && format == 32)
        values.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    if (data)
        XFree(data);
    return values;
}

std::string Title(_XDisplay* display, Window window)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &actual, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    return title;
}

} // namespace

WindowManager::~WindowManager()
{
    m_process.Stop(10s);
    if (m_display)
        XCloseDisplay(m_display);
}

bool WindowManager::Start(const Profile& profile, const Display& display, std::string& error)
{
    m_display = XOpenDisplay(display.Name().c_str());
    if (!m_display) {
        error = "no connection to " + display.Name();
        return false;
    }
    // A manager already on the screen (the fixture's) serves this one's questions too.
    const Window root = DefaultRootWindow(m_display);
    const auto managed = [&] {
        const std::vector<unsigned long> check = Property(m_display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
        return !check.empty() && check[0] != 0;
    };
    if (managed())
        return true;
    if (access("/usr/bin/openbox", X_OK) != 0) {
        error = "no window manager: /usr/bin/openbox is missing (tools/install-deps installs it)";
        return false;
    }
    if (!m_process.Start({"/usr/bin/openbox", "--sm-disable"}, profile.Environment(display.Name()), "",
                         profile.File("openbox.err"))) {
        error = "openbox could not be started";
        return false;
    }
    // It manages the screen once it names itself on the root window.
    if (!WaitFor([&] { return managed() || !m_process.Running(); }, kStartWait) ||
        !m_process.Running()) {
        error = "openbox did not take the screen";
        return false;
    }
    return true;
}

std::vector<unsigned long> WindowManager::Clients(const std::string& title)
{
    std::vector<unsigned long> found;
    if (!m_display)
        return found;
    for (const unsigned long w : Property(m_display, DefaultRootWindow(m_display), "_NET_CLIENT_LIST", XA_WINDOW))
        if (title.empty() || Title(m_display, w) == title)
            found.push_back(w);
    return found;
}

bool WindowManager::Minimise(const std::string& title)
{
    const std::vector<unsigned long> clients = Clients(title);
    if (clients.size() != 1)
        return false;
    XIconifyWindow(m_display, clients[0], DefaultScreen(m_display));
    XSync(m_display, False);
    return true;
}

std::optional<WindowManager::State> WindowManager::StateOf(const std::string& title)
{
    const std::vector<unsigned long> clients = Clients(title);
    if (clients.size() != 1)
        return std::nullopt;
    State state;
    const Atom hidden = XInternAtom(m_display, "_NET_WM_STATE_HIDDEN", False);
    for (const unsigned long atom : Property(m_display, clients[0], "_NET_WM_STATE", XA_ATOM))
        state.minimised = state.minimised || atom == hidden;
    const std::vector<unsigned long> active =
        Property(m_display, DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    state.active = !active.empty() && active[0] == clients[0];
    const std::vector<unsigned long> stacking =
        Property(m_display, DefaultRootWindow(m_display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    state.top = !stacking.empty() && stacking.back() == clients[0];
    return state;
}

} // namespace acc
