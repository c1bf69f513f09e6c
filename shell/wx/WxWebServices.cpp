/*
 * Puts a marked secret on the clipboard, checks whether it is still there, and runs delayed tasks
 * on wxWidgets timers. Each clipboard method holds the clipboard open only for its own call. Each
 * waiting timer sits in m_timers until it fires or its owner is destroyed.
 */
#include "shell/wx/WxWebServices.h"

#include "ui/wx/WxText.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/timer.h>

#include <algorithm>

namespace {

// The desktop's convention for a secret on the clipboard: managers that keep histories
// or share the clipboard skip content offered with this type.
constexpr const char* kSecretHintFormat = "x-kde-passwordManagerHint";
constexpr char kSecretHint[] = "secret";

} // namespace

bool CWxSecretClipboard::SetSecretText(const std::string& text, std::string& error)
{
    wxClipboardLocker lock;
    if (!lock) {
        error = "Cannot open the Clipboard";
        return false;
    }
    wxTheClipboard->Clear();
    auto* data = new wxDataObjectComposite;
    data->Add(new wxTextDataObject(FromAnsi(text)), true);
    auto* hint = new wxCustomDataObject(wxDataFormat(kSecretHintFormat));
    // The size leaves out the terminating zero, so six bytes are offered.
    hint->SetData(sizeof(kSecretHint) - 1, kSecretHint);
    data->Add(hint);
    if (!wxTheClipboard->SetData(data)) { // the clipboard took the object either way
        error = "Unable to set Clipboard data";
        return false;
    }
    return true;
}

bool CWxSecretClipboard::Holds(const std::string& text)
{
    wxClipboardLocker lock;
    if (!lock || !wxTheClipboard->IsSupported(wxDF_TEXT))
        return false;
    wxTextDataObject data;
    std::string held;
    // False also when the text cannot be converted, so only an exact match counts as held.
    return wxTheClipboard->GetData(data) && ToAnsi(data.GetText(), held) && held == text;
}

void CWxSecretClipboard::Clear()
{
    wxClipboardLocker lock;
    if (!!lock)
        wxTheClipboard->Clear();
}

CWxUiTimer::CWxUiTimer() : m_alive(std::make_shared<bool>(true)) {}

CWxUiTimer::~CWxUiTimer()
{
    for (auto& timer : m_timers)
        timer->Stop();
}

void CWxUiTimer::After(std::chrono::milliseconds delay, std::function<void()> task)
{
    auto timer = std::make_unique<wxTimer>();
    wxTimer* raw = timer.get();
    raw->Bind(wxEVT_TIMER, [this, raw, alive = std::weak_ptr<bool>(m_alive), task = std::move(task)](wxTimerEvent&) {
        if (alive.expired())
            return;
        // Copied to a local, along with taking the timer off the list first, so the task can call
        // After or even destroy this object while it runs.
        const std::function<void()> run = task;
        // The timer goes after its event: it cannot be deleted from inside its own handler.
        auto it = std::find_if(m_timers.begin(), m_timers.end(), [raw](const auto& t) { return t.get() == raw; });
        if (it != m_timers.end()) {
            wxTimer* done = it->release();
            m_timers.erase(it);
            if (wxTheApp)
                wxTheApp->CallAfter([done] { delete done; });
        }
        run();
    });
    // Zero or negative delays become 1 ms, and the upper bound keeps the cast to int from
    // overflowing.
    const auto ms = std::clamp<long long>(delay.count(), 1, INT32_MAX);
    // If the timer does not start, it is destroyed on return and its task never runs.
    if (raw->StartOnce(static_cast<int>(ms)))
        m_timers.push_back(std::move(timer));
}
