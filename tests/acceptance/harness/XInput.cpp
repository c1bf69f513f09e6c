// Input as a person gives it: pointer and keys go into the X server through XTest, so
// the console receives them exactly as from a real keyboard and mouse.
#include "acceptance/harness/Harness.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace acc {

Input::~Input()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool Input::Open(const std::string& display)
{
    if (m_display)
        XCloseDisplay(m_display);
    m_display = XOpenDisplay(display.c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
    return m_display != nullptr;
}

void Input::Sync()
{
    XSync(m_display, False);
}

void Input::Move(int x, int y)
{
    if (!m_display)
        return;
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    Sync();
}

void Input::ButtonDown(int button)
{
    if (!m_display)
        return;
    int x = 0, y = 0;
    Pointer(x, y);
    XTestFakeButtonEvent(m_display, unsigned(button), True, CurrentTime);
    Sync();
    m_presses.push_back(Press{x, y, button, std::chrono::steady_clock::now()});
    if (m_presses.size() > 16)
        m_presses.pop_front();
}

void Input::SeparateFromLastPress(int x, int y, int button)
{
    // GTK's double-click time and distance by default, with room to spare; the wheel's
    // buttons make scroll events, which never pair.
    constexpr auto kDoubleClickTime = std::chrono::milliseconds(600);
    constexpr int kDoubleClickDistance = 8;
    if (button > 3)
        return;
    for (auto it = m_presses.rbegin(); it != m_presses.rend(); ++it) {
        if (it->button != button || std::abs(it->x - x) > kDoubleClickDistance ||
            std::abs(it->y - y) > kDoubleClickDistance)
            continue;
        const auto due = it->at + kDoubleClickTime;
        WaitFor([&] { return std::chrono::steady_clock::now() >= due; }, kDoubleClickTime * 2);
        return;
    }
}

void Input::ButtonUp(int button)
{
    if (!m_display)
        return;
    XTestFakeButtonEvent(m_display, unsigned(button), False, CurrentTime);
    Sync();
}

void Input::Click(int x, int y, int button)
{
    SeparateFromLastPress(x, y, button);
    Move(x, y);
    ButtonDown(button);
    ButtonUp(button);
}

std::chrono::milliseconds Input::DoubleClick(int x, int y)
{
    SeparateFromLastPress(x, y, 1);
    Move(x, y);
    // Each press is synced, so the span holds both stamps.
    const auto start = std::chrono::steady_clock::now();
    ButtonDown(1);
    ButtonUp(1);
    // The second press at once: the pair is the double click.
    ButtonDown(1);
    const auto span = std::chrono::steady_clock::now() - start;
    ButtonUp(1);
    return std::chrono::duration_cast<std::chrono::milliseconds>(span);
}

bool Input::DoubleClickUntil(int x, int y, const std::function<bool()>& done, std::chrono::milliseconds* span)
{
    constexpr auto kFirstTry = std::chrono::seconds(5);
    std::chrono::milliseconds last = DoubleClick(x, y);
    bool held = WaitFor(done, kFirstTry);
    if (!held) {
        last = DoubleClick(x, y);
        held = WaitFor(done);
    }
    if (span)
        *span = last;
    return held;
}

void Input::Drag(int fromX, int fromY, int toX, int toY)
{
    SeparateFromLastPress(fromX, fromY, 1);
    Move(fromX, fromY);
    ButtonDown(1);
    // A few steps on the way: a toolkit starts a drag only after the pointer moved a bit.
    for (int step = 1; step <= 8; ++step)
        Move(fromX + (toX - fromX) * step / 8, fromY + (toY - fromY) * step / 8);
    ButtonUp(1);
}

void Input::ClickWith(const std::string& modifiers, int x, int y)
{
    if (!m_display)
        return;
    Move(x, y);
    SeparateFromLastPress(x, y, 1);
    std::vector<unsigned long> held;
    for (const std::string& name : Split(modifiers, '+')) {
        const unsigned long sym = name == "shift" ? XK_Shift_L : name == "alt" ? XK_Alt_L : XK_Control_L;
        SendKey(sym, true);
        held.push_back(sym);
    }
    ButtonDown(1);
    ButtonUp(1);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        SendKey(*it, false);
}

void Input::FocusUnderPointer()
{
    // Nothing: keys go where the program and the window manager put the focus, as on a
    // desktop. A test that needs the keys in a window clicks there (a title bar, a field).
}

bool Input::WindowManaged()
{
    if (!m_display)
        return false;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool managed = false;
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display),
                           XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, XA_WINDOW, &actual,
                           &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        managed = *reinterpret_cast<unsigned long*>(data) != 0;
    if (data)
        XFree(data);
    return managed;
}

namespace {

// The client window inside a window manager's frame: the one that carries WM_STATE.
Window ClientIn(_XDisplay* display, Window frame, int depth = 0)
{
    const Atom state = XInternAtom(display, "WM_STATE", False);
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(display, frame, state, 0, 0, False, AnyPropertyType, &actual, &format, &count,
                                        &after, &data) == Success &&
                     actual != None;
    if (data)
        XFree(data);
    if (has || depth > 4)
        return has ? frame : None;
    Window root = None, parent = None, *children = nullptr;
    unsigned n = 0;
    Window found = None;
    if (XQueryTree(display, frame, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && found == None; ++i)
            found = ClientIn(display, children[i], depth + 1);
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace

bool Input::TitleBarAt(int atX, int atY, int& titleX, int& titleY, int& clientX, int& clientY)
{
    if (!m_display || !WindowManaged())
        return false;
    const Window root = DefaultRootWindow(m_display);
    Window frame = None;
    int x = 0, y = 0;
    if (!XTranslateCoordinates(m_display, root, root, atX, atY, &x, &y, &frame) || frame == None)
        return false;
    const Window client = ClientIn(m_display, frame);
    XWindowAttributes f{};
    if (client == None || !XGetWindowAttributes(m_display, frame, &f))
        return false;
    Window child = None;
    if (!XTranslateCoordinates(m_display, client, root, 0, 0, &clientX, &clientY, &child))
        return false;
    // The title bar is the frame's band above the client; a point left of its middle
    // misses the window's buttons at either end.
    titleX = f.x + f.width * 2 / 5;
    titleY = f.y + std::max(1, (clientY - f.y) / 2);
    return clientY - f.y >= 8;
}

bool Input::ClickTitleBarAt(int atX, int atY)
{
    int titleX = 0, titleY = 0, clientX = 0, clientY = 0;
    if (!TitleBarAt(atX, atY, titleX, titleY, clientX, clientY))
        return false;
    Click(titleX, titleY);
    return true;
}

bool Input::MoveWindowAt(int atX, int atY, int toX, int toY)
{
    if (!m_display)
        return false;
    int titleX = 0, titleY = 0, clientX = 0, clientY = 0;
    if (TitleBarAt(atX, atY, titleX, titleY, clientX, clientY)) {
        // A person drags the window by its title bar and watches it follow: each step of
        // the pointer goes once the window manager has moved the window by the one before
        // (it reads where the pointer is, and would miss a drag over before it looked).
        const int dx = toX - clientX, dy = toY - clientY;
        const Window root = DefaultRootWindow(m_display);
        Window frame = None;
        int x = 0, y = 0;
        XTranslateCoordinates(m_display, root, root, atX, atY, &x, &y, &frame);
        XWindowAttributes start{};
        XGetWindowAttributes(m_display, frame, &start);
        const auto followed = [&](int wantX, int wantY) {
            return WaitFor([&] {
                XWindowAttributes now{};
                return XGetWindowAttributes(m_display, frame, &now) && std::abs(now.x - wantX) <= 2 &&
                       std::abs(now.y - wantY) <= 2;
            }, 3s);
        };
        SeparateFromLastPress(titleX, titleY, 1);
        Move(titleX, titleY);
        ButtonDown(1);
        constexpr int kSteps = 12;
        for (int step = 1; step <= kSteps; ++step) {
            Move(titleX + dx * step / kSteps, titleY + dy * step / kSteps);
            // The first steps may stay within the manager's drag threshold.
            if (step >= 3)
                followed(start.x + dx * step / kSteps, start.y + dy * step / kSteps);
        }
        ButtonUp(1);
        return true;
    }
    if (WindowManaged())
        return false;
    // Without a window manager the top-level windows are the root's own children, and
    // nothing but the program moves them.
    const Window root = DefaultRootWindow(m_display);
    Window child = None;
    int x = 0, y = 0;
    if (!XTranslateCoordinates(m_display, root, root, atX, atY, &x, &y, &child) || child == None)
        return false;
    XMoveWindow(m_display, child, toX, toY);
    Sync();
    return true;
}

void Input::Pointer(int& x, int& y)
{
    x = y = 0;
    if (!m_display)
        return;
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &wx, &wy, &mask);
}

void Input::SendKey(unsigned long sym, bool down)
{
    if (!m_display)
        return;
    KeyCode code = XKeysymToKeycode(m_display, sym);
    if (code == 0)
        return;
    // A symbol on the shifted level of its key needs Shift held.
    const bool shifted =
        XkbKeycodeToKeysym(m_display, code, 0, 0) != sym && XkbKeycodeToKeysym(m_display, code, 0, 1) == sym;
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    if (shifted && down)
        XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    if (shifted && !down)
        XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    Sync();
}

void Input::Key(const std::string& chord)
{
    if (!m_display)
        return;
    std::vector<unsigned long> held;
    const std::vector<std::string> parts = Split(chord, '+');
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string name = parts[i];
        const bool last = i + 1 == parts.size();
        if (!last) {
            for (char& c : name)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            const unsigned long modifier = name == "ctrl"    ? XK_Control_L
                                           : name == "alt"   ? XK_Alt_L
                                           : name == "shift" ? XK_Shift_L
                                                             : XK_Super_L;
            SendKey(modifier, true);
            held.push_back(modifier);
            continue;
        }
        unsigned long sym = XStringToKeysym(name.c_str());
        if (sym == NoSymbol && name.size() == 1)
            sym = static_cast<unsigned char>(name[0]);
        SendKey(sym, true);
        SendKey(sym, false);
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        SendKey(*it, false);
}

void Input::Type(const std::string& text)
{
    if (!m_display)
        return;
    for (const char c : text) {
        // Latin-1 key symbols are the characters' own codes.
        const unsigned long sym = c == '\n' ? XK_Return : c == '\t' ? XK_Tab : static_cast<unsigned char>(c);
        SendKey(sym, true);
        SendKey(sym, false);
    }
}

} // namespace acc
