#include "ui/wx/WxUiServices.h"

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
#include <wx/timer.h>
#include <wx/utils.h>

void WxUiServices::Beep(uint32_t)
{
    wxBell();
}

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
    if (!!lock)
        wxTheClipboard->SetData(new wxTextDataObject(FromAnsi(text)));
}

uint32_t WxUiServices::StartTimer(uint32_t elapseMs, std::function<void()> fire)
{
    const uint32_t token = m_nextToken++;
    auto* timer = new wxTimer;
    timer->Bind(wxEVT_TIMER, [fire = std::move(fire)](wxTimerEvent&) { fire(); });
    m_timers[token] = timer;
    timer->Start(static_cast<int>(std::max<uint32_t>(elapseMs, 1)));
    return token;
}

void WxUiServices::StopTimer(uint32_t token)
{
    auto it = m_timers.find(token);
    if (it == m_timers.end())
        return;
    it->second->Stop();
    // A timer may stop itself while it fires: delete it when the event is done.
    wxTimer* timer = it->second;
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

void WxUiExecutor::Post(std::function<void()> task)
{
    if (wxTheApp)
        wxTheApp->CallAfter(std::move(task));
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
    default: return wxID_HIGHEST + id;
    }
}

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

int32_t WxMessageBox::Show(const MessageBoxRequest& request, bool& checkBoxChecked)
{
    checkBoxChecked = false;
    wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxDialog dlg(owner, wxID_ANY, FromAnsi(request.title));
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    const wxArtID icon = IconFor(request.flags);
    if (!icon.empty())
        body->Add(new wxStaticBitmap(&dlg, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)), 0, wxALL, 10);
    auto* text = new wxStaticText(&dlg, wxID_ANY, FromAnsi(request.text));
    text->Wrap(400);
    body->Add(text, 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
    top->Add(body, 1, wxEXPAND);
    wxCheckBox* check = nullptr;
    if (request.showCheckBox) {
        check = new wxCheckBox(&dlg, wxID_ANY, FromAnsi(request.checkBoxText));
        top->Add(check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    int32_t result = IDCANCEL;
    for (int32_t id : request.buttons) {
        auto* b = new wxButton(&dlg, WxId(id), FromAnsi(MessageBoxButtonText(id)));
        if (id == request.defaultButton)
            b->SetDefault();
        b->Bind(wxEVT_BUTTON, [&dlg, &result, id](wxCommandEvent&) {
            result = id;
            dlg.EndModal(wxID_OK);
        });
        row->Add(b, 0, wxALL, 4);
    }
    top->Add(row, 0, wxALIGN_CENTER | wxBOTTOM, 6);
    dlg.SetSizerAndFit(top);
    dlg.CentreOnParent();
    dlg.ShowModal();
    if (check)
        checkBoxChecked = check->GetValue();
    return result;
}
