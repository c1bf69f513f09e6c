// Starts wx once per test process (no main window) and injects user input the way the
// toolkit delivers it to a widget's handlers.
#pragma once

#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>

inline bool StartWx()
{
    static const bool ok = [] {
        static int argc = 1;
        static char name[] = "test_ui_wx";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return ok;
}

inline void TypeInto(wxWindow* w, const wxString& text)
{
    for (wxChar c : text) {
        wxKeyEvent e(wxEVT_CHAR);
        e.m_keyCode = c == '\b' ? WXK_BACK : static_cast<int>(c);
        e.m_uniChar = c;
        e.SetEventObject(w);
        w->GetEventHandler()->ProcessEvent(e);
    }
}

inline void Press(wxWindow* button)
{
    wxCommandEvent e(wxEVT_BUTTON, button->GetId());
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
}

// Runs the event loop's pending work until the condition holds or five seconds passed.
// Runs the whole event loop (timers and sockets too) until the condition holds, for up to
// twenty seconds: a console's login and a whole database under the sanitizers.
template <class Cond>
bool WaitLong(Cond cond, std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!cond() && std::chrono::steady_clock::now() < deadline) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(2);
    }
    return cond();
}

template <class Cond>
bool WaitFor(Cond cond)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!cond() && std::chrono::steady_clock::now() < deadline) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    return cond();
}
