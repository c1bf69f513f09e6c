/*
 * Carries out the program's desktop services with wx. Timers are known to callers by token and
 * live in a map until stopped. The executor gathers posted tasks in a State shared with its waker
 * thread and with the calls queued on the application, and runs each batch on the UI thread. The
 * message box builds a modal dialog and passes every press to its session, closing only when the
 * session agrees.
 */
#include "ui/wx/WxUiServices.h"

#include "ui/MessageBoxLayout.h"
#include "ui/wx/WxText.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

// The type is ignored: wx has one bell.
void WxUiServices::Beep(uint32_t)
{
    wxBell();
}

// FALSE also when the text has a character Windows-1252 cannot hold; out is unchanged on every
// failure.
bool WxUiServices::GetClipboardText(std::string& out)
{
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_TEXT))
        return false;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return false;
    return ToAnsi(data.GetText(), out);
}

void WxUiServices::SetClipboardText(const std::string& text)
{
    wxClipboardLocker lock;
    // The clipboard takes ownership of the data object.
    if (!!lock)
        wxTheClipboard->SetData(new wxTextDataObject(FromAnsi(text)));
}

// The timer repeats until StopTimer. Returns 0 when it cannot start; real tokens begin at 1.
uint32_t WxUiServices::StartTimer(uint32_t elapseMs, std::function<void()> fire)
{
    auto* timer = new wxTimer;
    timer->Bind(wxEVT_TIMER, [fire = std::move(fire)](wxTimerEvent&) { fire(); });
    const uint32_t longest = INT32_MAX;
    // 0 becomes 1 ms, and the upper bound keeps the cast to int from going negative, which wx
    // would read as "use the previous interval".
    if (!timer->Start(static_cast<int>(std::clamp<uint32_t>(elapseMs, 1, longest)))) {
        delete timer;
        return 0;
    }
    const uint32_t token = m_nextToken++;
    m_timers[token] = timer;
    return token;
}

// The token is forgotten at once, so a second stop does nothing.
void WxUiServices::StopTimer(uint32_t token)
{
    auto it = m_timers.find(token);
    if (it == m_timers.end())
        return;
    it->second->Stop();
    // A timer may stop itself while it fires: delete it when the event is done.
    wxTimer* timer = it->second;
    // The running handler belongs to the timer, so deleting it here could destroy the function
    // that is still executing. Without an application there is no event loop to put the deletion
    // off to.
    m_timers.erase(it);
    if (wxTheApp)
        wxTheApp->CallAfter([timer] { delete timer; });
    else
        delete timer;
}

WxUiServices::~WxUiServices()
{
    for (auto& [token, timer] : m_timers) {
        timer->Stop();
        delete timer;
    }
}

// The lock guards the tasks, flags and times, which posting threads, the waker and the UI thread
// share. The frame is set once, before any task is posted.
struct WxUiExecutor::State {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::function<void()>> tasks;
    // Set while a wake-up is on its way: further tasks only need to join the queue.
    bool wakePending = false;
    bool stopping = false;
    std::chrono::steady_clock::time_point lastWake{};
    // The maximum means that no wake-up is scheduled.
    std::chrono::steady_clock::time_point wakeAt = std::chrono::steady_clock::time_point::max();
    std::chrono::milliseconds frame{0};

    // The queued call holds its own reference, so the State outlives the executor if the call runs
    // later.
    static void Wake(const std::shared_ptr<State>& state)
    {
        if (wxTheApp)
            wxTheApp->CallAfter([state] { state->Run(); });
    }
    void Run()
    {
        // The batch is swapped out under the lock and run without it, so a task may call Post
        // without a deadlock. What it posts goes into the next batch.
        std::vector<std::function<void()>> now;
        {
            std::lock_guard<std::mutex> hold(lock);
            now.swap(tasks);
            wakePending = false;
            lastWake = std::chrono::steady_clock::now();
        }
        for (std::function<void()>& task : now)
            task();
    }
};

WxUiExecutor::WxUiExecutor(std::chrono::milliseconds frame) : m_state(std::make_shared<State>())
{
    m_state->frame = frame;
}

// The flag is set under the lock so that the waker cannot miss it between its check and its wait.
// Joining must follow, as destroying a joinable thread ends the program.
WxUiExecutor::~WxUiExecutor()
{
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    if (m_waker.joinable())
        m_waker.join();
}

void WxUiExecutor::Post(std::function<void()> task)
{
    if (!wxTheApp)
        return;
    State& state = *m_state;
    {
        std::lock_guard<std::mutex> hold(state.lock);
        state.tasks.push_back(std::move(task));
        if (state.wakePending)
            return;
        state.wakePending = true;
        const auto now = std::chrono::steady_clock::now();
        // With a frame of 16 ms and the last wake-up at 100, a task posted at 105 schedules one
        // for 116. With a frame of 0 this is not true and the wake-up goes out at once.
        if (now - state.lastWake < state.frame) {
            state.wakeAt = state.lastWake + state.frame;
            // Tested and started under the lock, so that two posting threads cannot both start a
            // waker.
            if (!m_waker.joinable())
                m_waker = std::thread([state = m_state] {
                    std::unique_lock<std::mutex> hold(state->lock);
                    while (!state->stopping) {
                        // A wait can end early, by a notification or for no reason, so the time is
                        // checked again after each one.
                        if (std::chrono::steady_clock::now() < state->wakeAt) {
                            state->changed.wait_until(hold, state->wakeAt);
                            continue;
                        }
                        // Cleared before waking, or the loop would wake the UI thread again and
                        // again.
                        state->wakeAt = std::chrono::steady_clock::time_point::max();
                        // Released so that posting threads are not held up while the call is
                        // queued.
                        hold.unlock();
                        State::Wake(state);
                        hold.lock();
                    }
                });
            state.changed.notify_all();
            return;
        }
    }
    State::Wake(m_state);
}

namespace {

// The wx ids of our buttons; our own ids (IDOK...) are mapped at this edge.
wxWindowID WxId(int32_t id)
{
    switch (id) {
    case IDOK: return wxID_OK;
    case IDCANCEL: return wxID_CANCEL;
    case IDYES: return wxID_YES;
    case IDNO: return wxID_NO;
    case IDHELP: return wxID_HELP;
    case IDABORT: return wxID_ABORT;
    case IDRETRY: return wxID_RETRY;
    case IDIGNORE: return wxID_IGNORE;
    // Moved above the ids wx keeps for itself, so that another button cannot clash with them.
    default: return wxID_HIGHEST + id;
    }
}

// An empty id means the box shows no icon.
wxArtID IconFor(uint32_t flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return wxART_ERROR;
    case MB_ICONQUESTION: return wxART_QUESTION;
    case MB_ICONEXCLAMATION: return wxART_WARNING;
    case MB_ICONASTERISK: return wxART_INFORMATION;
    default: return wxArtID();
    }
}

} // namespace

// Blocks until the session lets the box end. The answer is kept by the session; the code given to
// EndModal is not read.
void WxMessageBox::Run(MessageBoxSession& box)
{
    const MessageBoxRequest& request = box.Request();
    // Owned by the window the user works in (a modeless sheet whose value was refused, say):
    // when the box closes, the window manager gives that window back its focus.
    wxWindow* focused = wxWindow::FindFocus();
    wxWindow* owner = focused ? wxGetTopLevelParent(focused) : nullptr;
    if (!owner || !owner->IsShown())
        owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    long style = wxDEFAULT_DIALOG_STYLE;
    if (request.flags & MB_TOPMOST)
        style |= wxSTAY_ON_TOP;
    wxDialog dlg(owner, wxID_ANY, FromAnsi(request.title), wxDefaultPosition, wxDefaultSize, style);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    const wxArtID icon = IconFor(request.flags);
    wxBitmap bitmap;
    if (!icon.empty()) {
        bitmap = wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX);
        body->Add(new wxStaticBitmap(&dlg, wxID_ANY, bitmap), 0, wxALL, 10);
    }
    auto* text = new wxStaticText(&dlg, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  (request.flags & MB_RIGHT) ? wxALIGN_RIGHT : 0);
    // The box's own wrap rule, measured with the dialog's font, against the owner.
    BoxMetrics m;
    // Without an owner both measures are 0.
    const wxSize client = owner ? owner->GetClientSize() : wxSize();
    m.ownerWidth = client.x;
    m.ownerHeight = client.y;
    m.minWidth = wxSystemSettings::GetMetric(wxSYS_WINDOWMIN_X, &dlg);
    m.minHeight = wxSystemSettings::GetMetric(wxSYS_WINDOWMIN_Y, &dlg);
    m.screenWidth = wxSystemSettings::GetMetric(wxSYS_SCREEN_X, &dlg);
    // GetMetric answers -1 for a metric the platform lacks.
    m.frameWidth = std::max(0, wxSystemSettings::GetMetric(wxSYS_FRAMESIZE_X, &dlg));
    m.iconWidth = bitmap.IsOk() ? bitmap.GetWidth() : 0;
    // The average letter width, rounded: 52 letters 364 pixels wide give (364 / 26 + 1) / 2 = 7.
    // It is kept at 1 or more.
    m.baseUnitX = std::max(1, (dlg.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").x / 26 + 1) / 2);
    const std::string wrapped = WrapMessageText(request.text, MessageBoxTextWidth(m), [&dlg](std::string_view line) {
        return dlg.GetTextExtent(FromAnsi(std::string(line))).x;
    });
    // SetLabelText shows an "&" as it is, where SetLabel would take it for a mnemonic.
    text->SetLabelText(FromAnsi(wrapped));
    body->Add(text, 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    top->Add(body, 1, wxEXPAND);
    if (request.showCheckBox) {
        auto* check = new wxCheckBox(&dlg, wxID_ANY, FromAnsi(request.checkBoxText));
        check->Bind(wxEVT_CHECKBOX, [&box](wxCommandEvent& e) { box.ClickCheckBox(e.IsChecked()); });
        top->Add(check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxButton* defaultButton = nullptr;
    for (int32_t id : request.buttons) {
        auto* b = new wxButton(&dlg, WxId(id), FromAnsi(MessageBoxButtonText(id)));
        if (id == request.defaultButton) {
            b->SetDefault();
            defaultButton = b;
        }
        b->Bind(wxEVT_BUTTON, [&dlg, &box, id](wxCommandEvent&) {
            if (box.PressButton(id))
                dlg.EndModal(wxID_OK);
        });
        row->Add(b, 0, wxALL, 4);
    }
    top->Add(row, 0, wxALIGN_CENTER | wxBOTTOM, 6);
    // Escape and the window's Close go to the box, which may refuse them.
    dlg.SetEscapeId(wxID_NONE);
    // The hook sees a key before the focused control does; Skip passes on all but Escape.
    dlg.Bind(wxEVT_CHAR_HOOK, [&dlg, &box](wxKeyEvent& e) {
        if (e.GetKeyCode() != WXK_ESCAPE) {
            e.Skip();
            return;
        }
        if (box.PressCancel())
            dlg.EndModal(wxID_CANCEL);
    });
    dlg.Bind(wxEVT_CLOSE_WINDOW, [&dlg, &box](wxCloseEvent& e) {
        if (box.PressCancel())
            dlg.EndModal(wxID_CANCEL);
        else if (e.CanVeto())
            e.Veto();
    });
    // Fitted once all controls are in, and centred after that, as centring needs the final size.
    dlg.SetSizerAndFit(top);
    dlg.CentreOnParent();
    if (defaultButton)
        defaultButton->SetFocus();
    // Sounded before ShowModal, which returns only when the box is closed.
    GetUiServices().Beep(box.BeepType());
    dlg.ShowModal();
}
