#include "ui/wx/WxDialogHost.h"

#include "ui/PropertySheet.h"
#include "ui/wx/WxText.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>

namespace {

wxWindow* Owner()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

} // namespace

WxDialogHost::Open* WxDialogHost::Find(CDialog& dialog)
{
    auto it = m_open.find(&dialog);
    return it == m_open.end() ? nullptr : it->second.get();
}

DialogMirror* WxDialogHost::MirrorOf(CDialog& dialog)
{
    if (Open* o = Find(dialog))
        return o->mirror.get();
    for (auto& [d, open] : m_open) {
        auto it = open->pages.find(&dialog);
        if (it != open->pages.end())
            return it->second.get();
    }
    return nullptr;
}

wxDialog* WxDialogHost::WindowOf(CDialog& dialog)
{
    Open* o = Find(dialog);
    return o ? o->window : nullptr;
}

std::unique_ptr<WxDialogHost::Open> WxDialogHost::MakeDialogWindow(CDialog& dialog)
{
    auto open = std::make_unique<Open>();
    open->window = new wxDialog(Owner(), wxID_ANY, FromAnsi(dialog.GetWindowText()), wxDefaultPosition,
                                wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    open->mirror = std::make_unique<DialogMirror>(dialog, open->window);
    open->mirror->Build();
    // Closing the window or Esc is the Cancel command, as the dialog decides.
    open->window->Bind(wxEVT_CLOSE_WINDOW, [&dialog](wxCloseEvent&) { dialog.OnCmdMsg(IDCANCEL, BN_CLICKED); });
    open->window->SetEscapeId(wxID_NONE);
    open->window->Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            dialog.OnCmdMsg(IDCANCEL, BN_CLICKED);
        else
            e.Skip();
    });
    return open;
}

int32_t WxDialogHost::RunWindow(CDialog& dialog, Open& open)
{
    wxDialog* window = open.window;
    auto endModal = [window](int32_t result) {
        if (window->IsModal())
            window->EndModal(result);
    };
    if (open.mirror)
        open.mirror->onEnded = endModal;
    else
        dialog.SetView(nullptr);
    if (!dialog.IsEnded()) {
        window->CentreOnParent();
        if (onModalShown)
            window->CallAfter([this, &dialog, window] {
                if (onModalShown)
                    onModalShown(dialog, *window);
            });
        window->ShowModal();
    }
    return dialog.GetModalResult();
}

int32_t WxDialogHost::RunModal(CDialog& dialog)
{
    dialog.InitDialog();
    if (dialog.IsEnded())
        return dialog.GetModalResult();
    m_open[&dialog] = MakeDialogWindow(dialog);
    const int32_t result = RunWindow(dialog, *m_open[&dialog]);
    Close(dialog);
    return result;
}

bool WxDialogHost::ShowModeless(CDialog& dialog)
{
    dialog.InitDialog();
    auto open = MakeDialogWindow(dialog);
    wxDialog* window = open->window;
    open->mirror->onEnded = [window](int32_t) { window->Hide(); };
    window->Show();
    m_open[&dialog] = std::move(open);
    return true;
}

void WxDialogHost::Close(CDialog& dialog)
{
    auto it = m_open.find(&dialog);
    if (it == m_open.end())
        return;
    std::unique_ptr<Open> open = std::move(it->second);
    m_open.erase(it);
    if (open->mirror)
        open->mirror->Detach();
    for (auto& [page, mirror] : open->pages)
        mirror->Detach();
    dialog.SetView(nullptr);
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&dialog))
        sheet->onModifiedChanged = nullptr;
    open->window->Destroy();
}

void WxDialogHost::CloseModeless(CDialog& dialog)
{
    Close(dialog);
}

// --- property sheets -------------------------------------------------------------

std::unique_ptr<WxDialogHost::Open> WxDialogHost::MakeSheetWindow(CPropertySheet& sheet)
{
    auto open = std::make_unique<Open>();
    Open* o = open.get();
    open->window = new wxDialog(Owner(), wxID_ANY, FromAnsi(sheet.GetCaption()), wxDefaultPosition, wxDefaultSize,
                                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    wxDialog* window = open->window;
    if (sheet.IsWizard())
        open->book = new wxSimplebook(window, wxID_ANY);
    else
        open->book = new wxNotebook(window, wxID_ANY);
    for (int32_t i = 0; i < sheet.GetPageCount(); ++i)
        open->book->AddPage(new wxPanel(open->book, wxID_ANY), FromAnsi(sheet.GetPage(i)->GetTitle()));
    open->book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, [&sheet, o](wxBookCtrlEvent& e) {
        if (o->syncingPage)
            return;
        if (!sheet.SetActivePage(e.GetSelection()))
            e.Veto();
    });

    struct ButtonDef {
        int32_t button;
        const char* label;
        bool wizard;
    };
    static const ButtonDef defs[] = {
        {PSBTN_BACK, "< &Back", true},  {PSBTN_NEXT, "&Next >", true},      {PSBTN_FINISH, "Finish", true},
        {PSBTN_OK, "OK", false},        {PSBTN_CANCEL, "Cancel", false},    {PSBTN_APPLYNOW, "&Apply", false},
    };
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& d : defs) {
        if (d.wizard != sheet.IsWizard() && d.button != PSBTN_CANCEL)
            continue;
        const std::string label = d.button == PSBTN_FINISH && !sheet.GetFinishText().empty() ? sheet.GetFinishText()
                                                                                              : d.label;
        auto* b = new wxButton(window, d.button == PSBTN_CANCEL ? wxID_CANCEL : wxID_ANY, FromAnsi(label));
        const int32_t which = d.button;
        b->Bind(wxEVT_BUTTON, [this, &sheet, o, which](wxCommandEvent&) {
            sheet.PressButton(which);
            if (!sheet.IsEnded())
                UpdateSheetButtons(sheet, *o);
        });
        open->buttons[which] = b;
        row->Add(b, 0, wxALL, 4);
    }
    if (sheet.IsWizard()) // the wizard's cancel goes last
        if (wxButton* cancel = open->buttons[PSBTN_CANCEL]) {
            row->Detach(cancel);
            row->Add(cancel, 0, wxALL, 4);
        }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(open->book, 1, wxEXPAND | wxALL, 6);
    top->Add(row, 0, wxALIGN_RIGHT | wxALL, 4);
    window->SetSizer(top);
    window->Bind(wxEVT_CLOSE_WINDOW, [&sheet](wxCloseEvent&) { sheet.PressButton(PSBTN_CANCEL); });
    window->SetEscapeId(wxID_NONE);
    sheet.onModifiedChanged = [this, &sheet, o] { UpdateSheetButtons(sheet, *o); };
    return open;
}

void WxDialogHost::UpdateSheetButtons(CPropertySheet& sheet, Open& open)
{
    auto enable = [&open](int32_t which, bool on) {
        if (wxButton* b = open.buttons[which])
            b->Enable(on);
    };
    if (sheet.IsWizard()) {
        const uint32_t f = sheet.GetWizardButtons();
        enable(PSBTN_BACK, f & PSWIZB_BACK);
        enable(PSBTN_NEXT, f & PSWIZB_NEXT);
        enable(PSBTN_FINISH, (f & PSWIZB_FINISH) != 0);
    } else {
        enable(PSBTN_APPLYNOW, sheet.IsApplyEnabled());
    }
}

void WxDialogHost::ShowPage(CPropertySheet& sheet, Open& open, int32_t index)
{
    CPropertyPage* page = sheet.GetPage(index);
    if (!page || !open.book)
        return;
    auto& mirror = open.pages[page];
    if (!mirror) {
        auto* panel = static_cast<wxPanel*>(open.book->GetPage(static_cast<size_t>(index)));
        mirror = std::make_unique<DialogMirror>(*page, panel);
        mirror->Build();
        open.window->Layout();
        open.window->Fit();
    }
    open.syncingPage = true;
    open.book->ChangeSelection(static_cast<size_t>(index));
    open.syncingPage = false;
    UpdateSheetButtons(sheet, open);
}

void WxDialogHost::OnPageActivated(CPropertySheet& sheet, int32_t index)
{
    if (Open* o = Find(sheet))
        ShowPage(sheet, *o, index);
}

int32_t WxDialogHost::RunModalSheet(CPropertySheet& sheet)
{
    m_open[&sheet] = MakeSheetWindow(sheet);
    Open& open = *m_open[&sheet];
    sheet.InitSheet();
    ShowPage(sheet, open, sheet.GetActiveIndex());
    // The sheet ends through its buttons; the mirror-less sheet hears it as a view.
    struct SheetView : DialogView {
        wxDialog* window;
        void OnStateChanged(ControlState&, uint32_t) override {}
        void OnFocusChanged(ControlState*) override {}
        void OnDialogEnded(int32_t result) override
        {
            if (window->IsModal())
                window->EndModal(result);
        }
    } view;
    view.window = open.window;
    sheet.SetView(&view);
    int32_t result = sheet.GetModalResult();
    if (!sheet.IsEnded()) {
        open.window->CentreOnParent();
        if (onModalShown)
            open.window->CallAfter([this, &sheet, &open] {
                if (onModalShown)
                    onModalShown(sheet, *open.window);
            });
        open.window->ShowModal();
        result = sheet.GetModalResult();
    }
    sheet.SetView(nullptr);
    sheet.onModifiedChanged = nullptr;
    Close(sheet);
    return result;
}

bool WxDialogHost::ShowModelessSheet(CPropertySheet& sheet)
{
    m_open[&sheet] = MakeSheetWindow(sheet);
    Open& open = *m_open[&sheet];
    sheet.InitSheet();
    ShowPage(sheet, open, sheet.GetActiveIndex());
    open.window->Show();
    return true;
}
