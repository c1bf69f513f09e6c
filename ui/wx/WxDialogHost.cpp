/*
 * Shows the model's dialogs, pop-ups and property sheets in wx windows. Each open one has an Open
 * record in m_open with its window, its mirrors and an alive token; the Run and Show methods make
 * the record, and Close removes it, detaches the mirrors and destroys the window. User events go
 * to the model as commands, button presses or page changes; its answers return through the
 * mirrors, SheetView and the sheet's callbacks. Window handlers are bound against alive, so they
 * stop acting once the record is gone. A sheet's window is made before InitSheet, and a page's
 * widgets when it is first shown.
 */
#include "ui/wx/WxDialogHost.h"

#include "ui/DialogGeometry.h"
#include "ui/PropertySheet.h"
#include "ui/wx/WxText.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

namespace {

// The parent for dialogs and sheets; a pop-up takes its anchor's window instead.
wxWindow* Owner()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// A dialog made from a page's template only to measure it: its controls without its
// page's code.
class MeasuredDialog : public CDialog {
public:
    explicit MeasuredDialog(const DialogTemplate* t) : CDialog(t) {}
    bool Make() { return CreateControls(); }
};

// The size a page's controls need, built once in a hidden panel.
wxSize MeasurePage(CPropertyPage& page, wxWindow* book)
{
    // A template the page carries itself wins over one looked up by id. With neither, or when the
    // controls cannot be made, the size is 0 by 0, which leaves the largest size in SizePages as
    // it was.
    const DialogTemplate* t = page.GetTemplate() ? page.GetTemplate() : FindDialogTemplate(page.GetTemplateId());
    if (!t)
        return wxSize();
    MeasuredDialog dialog(t);
    if (!dialog.Make())
        return wxSize();
    auto* panel = new wxPanel(book, wxID_ANY);
    panel->Hide();
    wxSize size;
    {
        // The inner scope ends the mirror before the panel whose widgets it built is deleted.
        DialogMirror mirror(dialog, panel);
        mirror.Build();
        size = panel->GetBestSize();
    }
    dialog.SetView(nullptr);
    // The panel is a child of the book but was never added as a page, so it is deleted directly
    // and the page count stays the same.
    delete panel;
    return size;
}

// Binds a handler to a window (or a widget) of an open dialog or sheet. Its record goes at
// the close, but wx destroys a top-level window only when idle, and a window manager's
// configure, a focus change or a queued click may still reach the window meanwhile: once
// the record is gone the handler leaves the event to the toolkit and reads nothing.
template <class Event, class Handler>
void BindWhileOpen(wxEvtHandler* target, const wxEventTypeTag<Event>& type, const std::weak_ptr<int>& alive,
                   Handler handler)
{
    // Only a weak pointer is captured: a shared one would keep the token alive as long as the
    // window holds the handler, and the test below would never stop anything.
    target->Bind(type, [alive, handler = std::move(handler)](Event& e) {
        if (alive.expired()) {
            e.Skip();
            return;
        }
        handler(e);
    });
}

} // namespace

// What the model tells an open sheet: its caption, its wizard buttons, its position, its
// side panel, and its end.
class WxDialogHost::SheetView : public DialogView {
public:
    // Keeps references to the sheet and its record, so it must not outlive either; the record
    // itself holds it as sheetView.
    SheetView(WxDialogHost& host, CPropertySheet& sheet, Open& open) : m_host(host), m_sheet(sheet), m_open(open) {}
    void OnStateChanged(ControlState& s, uint32_t what) override
    {
        // Only the sheet's own state concerns the window; changes of other states are ignored
        // here.
        if (&s != m_sheet.SelfState())
            return;
        if (what & CH_TEXT) {
            m_open.window->SetTitle(FromAnsi(m_sheet.GetShownTitle()));
            m_host.UpdateHeader(m_sheet, m_open);
        }
        if (what & CH_STYLE)
            m_host.UpdateSheetButtons(m_sheet, m_open);
        if (what & CH_VISIBLE)
            m_host.ShowSide(m_sheet, m_open);
        int32_t x = 0, y = 0;
        if ((what & CH_PLACE) && m_sheet.GetWindowPos(x, y)) {
            // The flag keeps the window's move handler from reporting the program's own move back
            // to the sheet as one by the user.
            m_open.moving = true;
            m_open.window->Move(x, y);
            m_open.moving = false;
        }
    }
    void OnFocusChanged(ControlState*) override {}
    void OnDialogEnded(int32_t result) override
    {
        // EndModal is only allowed while the dialog is in ShowModal. For a modeless sheet nothing
        // happens here; its window goes with Close.
        if (m_open.window->IsModal())
            m_open.window->EndModal(result);
    }

private:
    WxDialogHost& m_host;
    CPropertySheet& m_sheet;
    Open& m_open;
};

// Knows top-level dialogs and sheets only; a page or side panel is found through MirrorOf.
WxDialogHost::Open* WxDialogHost::Find(CDialog& dialog)
{
    auto it = m_open.find(&dialog);
    return it == m_open.end() ? nullptr : it->second.get();
}

// Looks for a record of the dialog's own first, then through the pages and side panels of the open
// sheets. A sheet itself gives null, as its record has no mirror, and so does a page not shown
// yet, whose mirror ShowPage has still to make.
DialogMirror* WxDialogHost::MirrorOf(CDialog& dialog)
{
    if (Open* o = Find(dialog))
        return o->mirror.get();
    for (auto& [d, open] : m_open) {
        auto it = open->pages.find(&dialog);
        if (it != open->pages.end())
            return it->second.get();
        if (open->sideMirror && &open->sideMirror->Dialog() == &dialog)
            return open->sideMirror.get();
    }
    return nullptr;
}

wxDialog* WxDialogHost::WindowOf(CDialog& dialog)
{
    Open* o = Find(dialog);
    return o ? o->window : nullptr;
}

// Null when the sheet is not open or has no such button, for example Apply on a sheet made without
// it.
wxButton* WxDialogHost::SheetButton(CDialog& sheet, int32_t which)
{
    Open* o = Find(sheet);
    if (!o)
        return nullptr;
    auto it = o->buttons.find(which);
    return it == o->buttons.end() ? nullptr : it->second;
}

// Makes the window with its widgets but neither shows nor registers it; the caller does both. The
// close handler does not skip its event, so the window stays until the dialog ends.
std::unique_ptr<WxDialogHost::Open> WxDialogHost::MakeDialogWindow(CDialog& dialog)
{
    auto open = std::make_unique<Open>();
    open->window = new wxDialog(Owner(), wxID_ANY, FromAnsi(dialog.GetWindowText()), wxDefaultPosition, wxDefaultSize,
                                wxDEFAULT_DIALOG_STYLE);
    open->mirror = std::make_unique<DialogMirror>(dialog, open->window);
    open->mirror->Build();
    // Closing the window or Esc is the Cancel command, as the dialog decides.
    BindWhileOpen(open->window, wxEVT_CLOSE_WINDOW, open->alive,
                  [&dialog](wxCloseEvent&) { dialog.OnCmdMsg(IDCANCEL, BN_CLICKED); });
    // Turns off wx's own Esc handling, so that Esc sends the command once, from the hook below.
    // The hook sees keys before the focused widget does, so other keys must be skipped on to it.
    open->window->SetEscapeId(wxID_NONE);
    BindWhileOpen(open->window, wxEVT_CHAR_HOOK, open->alive, [&dialog](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            dialog.OnCmdMsg(IDCANCEL, BN_CLICKED);
        else
            e.Skip();
    });
    return open;
}

// Blocks until the dialog ends and returns the model's result, not the value of ShowModal.
int32_t WxDialogHost::RunWindow(CDialog& dialog, Open& open)
{
    wxDialog* window = open.window;
    // The dialog may end while the window is not in its modal loop, where EndModal is not allowed.
    auto endModal = [window](int32_t result) {
        if (window->IsModal())
            window->EndModal(result);
    };
    if (open.mirror)
        open.mirror->onEnded = endModal;
    else
        dialog.SetView(nullptr);
    // A dialog that ended while its widgets were built is not shown: its end has passed, and
    // nothing would stop the modal loop.
    if (!dialog.IsEnded()) {
        window->CentreOnParent();
        if (onModalShown) {
            std::weak_ptr<int> alive = open.alive;
            // Queued before ShowModal, so it runs inside the modal loop. Both the callback and the
            // record are tested again then, since either may have gone in the meantime.
            window->CallAfter([this, &dialog, window, alive] {
                if (onModalShown && !alive.expired())
                    onModalShown(dialog, *window);
            });
        }
        window->ShowModal();
    }
    return dialog.GetModalResult();
}

// InitDialog runs before there is a window, so a dialog that ends itself there returns its result
// without ever appearing.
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

// Returns at once; the record stays in m_open until Close, even after the dialog has ended and its
// window is hidden.
bool WxDialogHost::ShowModeless(CDialog& dialog)
{
    dialog.InitDialog();
    auto open = MakeDialogWindow(dialog);
    wxDialog* window = open->window;
    // A modeless dialog that ends hides, as the original did; destroying it closes it.
    open->mirror->onEnded = [window](int32_t) { window->Hide(); };
    window->Show();
    m_open[&dialog] = std::move(open);
    return true;
}

bool WxDialogHost::ShowPopup(CDialog& dialog, CWnd& anchor)
{
    CDialog* owner = anchor.GetParentDialog();
    DialogMirror* ownerMirror = owner ? MirrorOf(*owner) : nullptr;
    wxWindow* widget = ownerMirror ? ownerMirror->FindWidget(anchor.GetSafeHwnd()) : nullptr;
    // Tested before InitDialog, so when there is nothing on screen to hang the pop-up on, the
    // dialog has not been started.
    if (!widget || !widget->IsShownOnScreen())
        return false;
    dialog.InitDialog();
    // A label stretched by the layout is its text to the user: the corner is its text's.
    wxRect link = widget->GetScreenRect();
    // For example, a label 300 wide whose text needs 80 counts as 80 wide; a narrower label keeps
    // its own width.
    if (dynamic_cast<wxStaticTextBase*>(widget))
        link.width = std::min(link.width, widget->GetBestSize().x);
    // The pop-up takes the size of the window its anchor's mirror builds in, and is placed within
    // the client area of the display that shows the anchor.
    const wxSize size = ownerMirror->Parent()->GetSize();
    const wxRect area = wxDisplay(widget).GetClientArea();
    const ScreenRect at = PopupPlace({link.x, link.y, link.width, link.height}, size.x, size.y,
                                     {area.x, area.y, area.width, area.height});
    const wxRect place(at.x, at.y, at.cx, at.cy);
    auto open = std::make_unique<Open>();
    // Placed once made, not as it is made: only a move is passed on to the window system
    // as the place the program asks for; a place given at creation is left to the window
    // manager, which centres a dialog on its parent.
    auto* window = new wxDialog(wxGetTopLevelParent(widget), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR);
    open->window = window;
    open->mirror = std::make_unique<DialogMirror>(dialog, window);
    open->mirror->Build();
    open->mirror->onEnded = [window](int32_t) { window->Hide(); };
    window->SetSize(place);
    window->SetEscapeId(wxID_NONE);
    BindWhileOpen(window, wxEVT_CHAR_HOOK, open->alive, [&dialog](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            dialog.OnCmdMsg(IDCANCEL, BN_CLICKED);
        else
            e.Skip();
    });
    // Told once the toolkit is done with the event: the dialog may close itself on it.
    std::weak_ptr<int> alive = open->alive;
    BindWhileOpen(window, wxEVT_ACTIVATE, alive, [&dialog, window, alive](wxActivateEvent& e) {
        e.Skip();
        // Copied out, as the event is gone by the time the queued call runs.
        const BOOL active = e.GetActive();
        window->CallAfter([&dialog, alive, active] {
            if (!alive.expired())
                dialog.OnActivate(active);
        });
    });
    // From here open is null, so the code below works with the local window and alive.
    m_open[&dialog] = std::move(open);
    // A window manager may still place a new dialog as it likes as it maps it: the pop-up
    // goes back to its place until it has been seen there once on the screen; moves after
    // that are the user's. Where it stood before the mapping says nothing of where the
    // window manager will put it.
    auto settled = std::make_shared<bool>(false);
    BindWhileOpen(window, wxEVT_MOVE, alive, [window, place, settled](wxMoveEvent& e) {
        e.Skip();
        if (*settled)
            return;
        // With the place at 400,300, a move to 200,150 is sent back. Arriving at 400,300 before
        // the window is mapped settles nothing; arriving there once mapped does, and a later drag
        // by the user is left alone.
        if (window->GetPosition() == place.GetPosition()) {
            if (gtk_widget_get_mapped(window->GetHandle()))
                *settled = true;
        } else {
            window->Move(place.GetPosition());
        }
    });
    // Shown only after the move handler is bound, so the first placing by the window manager is
    // caught.
    window->Show();
    window->Raise();
    return true;
}

// Does nothing for a dialog that is not open, so a second call has no effect.
void WxDialogHost::Close(CDialog& dialog)
{
    auto it = m_open.find(&dialog);
    if (it == m_open.end())
        return;
    // The record leaves the map first, so Find no longer gives it out during the teardown, but
    // lives on in this local until the return; alive expires with it.
    std::unique_ptr<Open> open = std::move(it->second);
    m_open.erase(it);
    // The mirrors let go while their widgets still exist; the window is destroyed last.
    if (open->mirror)
        open->mirror->Detach();
    for (auto& [page, mirror] : open->pages)
        mirror->Detach();
    if (open->sideMirror)
        open->sideMirror->Detach();
    dialog.SetView(nullptr);
    if (auto* sheet = dynamic_cast<CPropertySheet*>(&dialog)) {
        // These callbacks hold a plain pointer to the record and would use it after it is freed.
        sheet->onModifiedChanged = nullptr;
        sheet->onPageAdded = nullptr;
        sheet->onPageRemoving = nullptr;
        // The last place is read while the window still exists, so the sheet keeps it after the
        // close.
        const wxPoint at = open->window->GetPosition();
        sheet->WindowMoved(at.x, at.y);
    }
    open->window->Destroy();
}

void WxDialogHost::CloseModeless(CDialog& dialog)
{
    Close(dialog);
}

// --- property sheets -------------------------------------------------------------

void WxDialogHost::AddSheetButtons(CPropertySheet& sheet, Open& open)
{
    // button is the number the sheet's PressButton takes and the key in open.buttons; id is what
    // wx knows the button by.
    struct ButtonDef {
        int32_t button;
        wxWindowID id;
        const char* label;
    };
    // The platform's order: a standard sizer for a sheet; for a wizard Help on the left,
    // then Cancel, Back, and Next with Finish in its place.
    static const ButtonDef sheetButtons[] = {
        {PSBTN_OK, wxID_OK, "OK"},
        {PSBTN_CANCEL, wxID_CANCEL, "Cancel"},
        {PSBTN_APPLYNOW, wxID_APPLY, "&Apply"},
        {PSBTN_HELP, wxID_HELP, "&Help"},
    };
    static const ButtonDef wizardButtons[] = {
        {PSBTN_HELP, wxID_HELP, "&Help"},       {PSBTN_CANCEL, wxID_CANCEL, "Cancel"},
        {PSBTN_BACK, wxID_BACKWARD, "< &Back"}, {PSBTN_NEXT, wxID_FORWARD, "&Next >"},
        {PSBTN_FINISH, wxID_ANY, "Finish"},
    };
    wxDialog* window = open.window;
    Open* o = &open;
    std::weak_ptr<int> alive = open.alive;
    auto make = [&](const ButtonDef& d) -> wxButton* {
        // Null means the sheet goes without this button; both loops below pass over it.
        if (d.button == PSBTN_APPLYNOW && sheet.HasNoApplyButton())
            return nullptr;
        if (d.button == PSBTN_HELP && !sheet.HasHelpButton())
            return nullptr;
        // The sheet's own finish text replaces the label when it is not empty.
        const std::string label =
            d.button == PSBTN_FINISH && !sheet.GetFinishText().empty() ? sheet.GetFinishText() : d.label;
        auto* b = new wxButton(window, d.id, FromAnsi(label));
        const int32_t which = d.button;
        // Pressing may close the sheet and free the record, so alive is tested before the sheet or
        // o is touched again.
        BindWhileOpen(b, wxEVT_BUTTON, alive, [this, &sheet, o, which, alive](wxCommandEvent&) {
            sheet.PressButton(which);
            // A modeless sheet is gone after OK or Cancel.
            if (!alive.expired() && sheet.IsCreated() && !sheet.IsEnded())
                UpdateSheetButtons(sheet, *o);
        });
        open.buttons[which] = b;
        return b;
    };
    // With Help the row is Help, a stretch, then the others, which puts Help at the left and the
    // rest at the right.
    if (sheet.IsWizard()) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (const auto& d : wizardButtons) {
            wxButton* b = make(d);
            if (!b)
                continue;
            row->Add(b, 0, wxALL, 4);
            if (d.button == PSBTN_HELP)
                row->AddStretchSpacer();
        }
        // Without Help the stretch goes in front of the first button instead, so the others still
        // sit at the right.
        if (!sheet.HasHelpButton())
            row->Insert(0, 0, 0, 1);
        open.buttonRow = row;
        return;
    }
    auto* row = new wxStdDialogButtonSizer;
    for (const auto& d : sheetButtons)
        if (wxButton* b = make(d))
            row->AddButton(b);
    // Realize puts the buttons in the platform's order by their ids, so it comes after the last
    // AddButton.
    row->Realize();
    open.buttonRow = row;
}

// Adds the header only to a wizard in which at least one page has a header title at this point.
// Otherwise headerTitle stays null, which UpdateHeader takes as no header.
void WxDialogHost::AddPageHeader(CPropertySheet& sheet, Open& open, wxSizer* top)
{
    bool any = false;
    for (int32_t i = 0; i < sheet.GetPageCount(); ++i)
        any = any || !sheet.GetPage(i)->GetHeaderTitle().empty();
    if (!sheet.IsWizard() || !any)
        return;
    auto* header = new wxPanel(open.window, wxID_ANY);
    header->SetBackgroundColour(*wxWHITE);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Both labels start empty; UpdateHeader fills them for the page being shown.
    open.headerTitle = new wxStaticText(header, wxID_ANY, wxString());
    open.headerTitle->SetFont(open.headerTitle->GetFont().Bold());
    open.headerSubTitle = new wxStaticText(header, wxID_ANY, wxString());
    column->Add(open.headerTitle, 0, wxLEFT | wxTOP | wxRIGHT, 10);
    column->Add(open.headerSubTitle, 0, wxLEFT | wxBOTTOM | wxRIGHT | wxTOP, 10);
    header->SetSizer(column);
    top->Add(header, 0, wxEXPAND);
}

// Null when the sheet has no side panel or its controls are not created; open.side then stays null
// and ShowSide has nothing to do.
wxPanel* WxDialogHost::AddSidePanel(CPropertySheet& sheet, Open& open)
{
    CDialog* panel = sheet.GetSidePanel();
    if (!panel || !panel->IsCreated())
        return nullptr;
    open.side = new wxPanel(open.window, wxID_ANY);
    open.sideMirror = std::make_unique<DialogMirror>(*panel, open.side);
    open.sideMirror->Build();
    // The width is given in dialog units and turned into pixels; -1 leaves the height open.
    // ShowSide later reads this width back to resize the window.
    open.side->SetMinSize(wxSize(open.window->ConvertDialogToPixels(wxSize(sheet.GetSidePanelWidth(), 0)).x, -1));
    open.side->Show(sheet.IsSidePanelShown());
    return open.side;
}

void WxDialogHost::SizePages(CPropertySheet& sheet, Open& open)
{
    // Once, from the largest page: the window keeps its size from page to page.
    wxSize largest;
    // Width and height grow separately: pages of 200 by 300 and 250 by 100 give 250 by 300.
    for (int32_t i = 0; i < sheet.GetPageCount(); ++i)
        largest.IncTo(MeasurePage(*sheet.GetPage(i), open.book));
    // Every page gets the same minimum, from which SetSizerAndFit then works out the window's
    // size.
    for (size_t i = 0; i < open.book->GetPageCount(); ++i)
        open.book->GetPage(i)->SetMinSize(largest);
}

// Builds the whole window with empty pages, unshown. The caller registers the record, then calls
// InitSheet and ShowPage.
std::unique_ptr<WxDialogHost::Open> WxDialogHost::MakeSheetWindow(CPropertySheet& sheet)
{
    auto open = std::make_unique<Open>();
    // Handlers keep this plain pointer; it stays good when the unique_ptr moves into m_open, as
    // the record itself does not move.
    Open* o = open.get();
    open->window =
        new wxDialog(Owner(), wxID_ANY, FromAnsi(sheet.GetShownTitle()), wxDefaultPosition, wxDefaultSize,
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | (sheet.HasMinimizeBox() ? wxMINIMIZE_BOX : 0));
    wxDialog* window = open->window;
    // A wizard has no tabs: its pages change through its buttons.
    if (sheet.IsWizard())
        open->book = new wxSimplebook(window, wxID_ANY);
    else
        open->book = new wxNotebook(window, wxID_ANY);
    // Pages are added in the sheet's order, so one index serves both the sheet and the book.
    for (int32_t i = 0; i < sheet.GetPageCount(); ++i)
        open->book->AddPage(new wxPanel(open->book, wxID_ANY), FromAnsi(sheet.GetPage(i)->GetTitle()));
    SizePages(sheet, *open);
    // Asks the sheet before the tab changes, and a refusal keeps the old page. While syncingPage
    // is set the change comes from the code here, and the sheet is not asked.
    BindWhileOpen(open->book, wxEVT_BOOKCTRL_PAGE_CHANGING, open->alive, [&sheet, o](wxBookCtrlEvent& e) {
        // A page's own tab control tells its changes up through the sheet's book.
        if (o->syncingPage || e.GetEventObject() != o->book)
            return;
        if (!sheet.SetActivePage(e.GetSelection()))
            e.Veto();
    });
    AddSheetButtons(sheet, *open);

    auto* top = new wxBoxSizer(wxVERTICAL);
    AddPageHeader(sheet, *open, top);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    if (wxPanel* side = AddSidePanel(sheet, *open))
        middle->Add(side, 0, wxEXPAND | wxTOP | wxLEFT | wxBOTTOM, 6);
    middle->Add(open->book, 1, wxEXPAND | wxALL, 6);
    top->Add(middle, 1, wxEXPAND);
    top->Add(open->buttonRow, 0, wxEXPAND | wxALL, 4);
    window->SetSizerAndFit(top);

    // Closing the window is pressing Cancel. The event is not skipped, so the sheet decides
    // whether the window goes.
    BindWhileOpen(window, wxEVT_CLOSE_WINDOW, open->alive,
                  [&sheet](wxCloseEvent&) { sheet.PressButton(PSBTN_CANCEL); });
    window->SetEscapeId(wxID_NONE);
    // Only moves made from outside reach the sheet; the code here sets moving around its own where
    // they must not.
    BindWhileOpen(window, wxEVT_MOVE, open->alive, [&sheet, o](wxMoveEvent& e) {
        e.Skip();
        if (!o->moving)
            sheet.WindowMoved(o->window->GetPosition().x, o->window->GetPosition().y);
    });
    sheet.onModifiedChanged = [this, &sheet, o] { UpdateSheetButtons(sheet, *o); };
    BindWhileOpen(window, wxEVT_RIGHT_DCLICK, open->alive,
                  [&sheet](wxMouseEvent& e) { sheet.OnRButtonDblClk(e.ControlDown()); });
    // Pages that come and go while the sheet shows.
    sheet.onPageAdded = [&sheet, o](int32_t index) {
        // Inserting a page can make the book change its selection, which must not reach the sheet
        // as the user's choice.
        o->syncingPage = true;
        auto* panel = new wxPanel(o->book, wxID_ANY);
        wxSize size = MeasurePage(*sheet.GetPage(index), o->book);
        // The first page carries the common minimum from SizePages, so the new page is at least
        // that large, and larger if its controls need it.
        if (o->book->GetPageCount())
            size.IncTo(o->book->GetPage(0)->GetMinSize());
        panel->SetMinSize(size);
        o->book->InsertPage(static_cast<size_t>(index), panel, FromAnsi(sheet.GetPage(index)->GetTitle()));
        o->syncingPage = false;
    };
    // Runs while the page is still in the sheet, as the index must name the same page in the sheet
    // and in the book.
    sheet.onPageRemoving = [&sheet, o](int32_t index) {
        CPropertyPage* page = sheet.GetPage(index);
        // A page that was never shown has no mirror. One that was lets go before DeletePage
        // destroys its panel and widgets.
        if (auto it = o->pages.find(page); it != o->pages.end()) {
            it->second->Detach();
            o->pages.erase(it);
        }
        page->SetView(nullptr);
        o->syncingPage = true;
        o->book->DeletePage(static_cast<size_t>(index));
        o->syncingPage = false;
    };
    return open;
}

// Buttons the sheet was made without are passed over, so this serves any sheet.
void WxDialogHost::UpdateSheetButtons(CPropertySheet& sheet, Open& open)
{
    auto button = [&open](int32_t which) -> wxButton* {
        auto it = open.buttons.find(which);
        return it == open.buttons.end() ? nullptr : it->second;
    };
    if (sheet.IsWizard()) {
        const CPropertySheet::WizardButtonState b = sheet.GetWizardButtonState();
        if (wxButton* back = button(PSBTN_BACK))
            back->Enable(b.backEnabled);
        if (wxButton* next = button(PSBTN_NEXT)) {
            // Next and Finish share a place: hiding one and showing the other needs the Layout
            // below to close the gap.
            next->Show(b.nextShown);
            next->Enable(b.nextEnabled);
        }
        if (wxButton* finish = button(PSBTN_FINISH)) {
            finish->Show(b.finishShown);
            finish->Enable(b.finishEnabled);
        }
        open.window->Layout();
        return;
    }
    if (wxButton* apply = button(PSBTN_APPLYNOW))
        apply->Enable(sheet.IsApplyEnabled());
    // One way only: nothing here gives OK its label back or enables Cancel again.
    if (sheet.IsCancelToClose()) {
        if (wxButton* ok = button(PSBTN_OK))
            ok->SetLabel(FromAnsi("Close"));
        if (wxButton* cancel = button(PSBTN_CANCEL))
            cancel->Enable(false);
    }
}

void WxDialogHost::UpdateHeader(CPropertySheet& sheet, Open& open)
{
    CPropertyPage* page = sheet.GetActivePage();
    if (!open.headerTitle || !page)
        return;
    open.headerTitle->SetLabel(FromAnsi(page->GetHeaderTitle()));
    open.headerSubTitle->SetLabel(FromAnsi(page->GetHeaderSubTitle()));
    // Wrap puts line breaks into the label's text, so it must follow SetLabel each time.
    open.headerSubTitle->Wrap(open.book->GetSize().x);
    open.window->Layout();
}

void WxDialogHost::ShowSide(CPropertySheet& sheet, Open& open)
{
    // Nothing to do when the panel is already as the sheet wants it; without this test a repeated
    // notice would grow the window again.
    if (!open.side || open.side->IsShown() == sheet.IsSidePanelShown())
        return;
    // The window grows (shrinks) by the panel; its right edge stays when the owner asks.
    const int width = open.side->GetMinSize().x + 6;
    const bool show = sheet.IsSidePanelShown();
    wxRect r = open.window->GetRect();
    // The 6 in width is the panel's left margin in the sizer. With a panel of 194, a window at x
    // 300 and 500 wide grows to 700; keeping the right edge, it moves to x 100, so the edge stays
    // at 800.
    r.width += show ? width : -width;
    if (sheet.SidePanelKeepsRightEdge())
        r.x += show ? -width : width;
    open.side->Show(show);
    // Silences the move handler during the resize; the sheet is told the new place once, at the
    // end.
    open.moving = true;
    open.window->SetSize(r);
    open.moving = false;
    open.window->Layout();
    sheet.WindowMoved(r.x, r.y);
}

void WxDialogHost::ShowPage(CPropertySheet& sheet, Open& open, int32_t index)
{
    CPropertyPage* page = sheet.GetPage(index);
    if (!page || !open.book)
        return;
    // The first showing finds an empty entry here and builds the page's widgets; later ones reuse
    // them, so what the widgets hold survives a change of page.
    auto& mirror = open.pages[page];
    if (!mirror) {
        auto* panel = static_cast<wxPanel*>(open.book->GetPage(static_cast<size_t>(index)));
        mirror = std::make_unique<DialogMirror>(*page, panel);
        mirror->Build();
        panel->Layout();
    }
    // Switching the page can raise the book's changing event; with the flag set, its handler does
    // not ask the sheet a second time.
    open.syncingPage = true;
    auto* notebook = dynamic_cast<wxNotebook*>(open.book);
    if (notebook && AnotherWindowIsActive(open.window)) {
        // wx gives the new page the focus, which activates the sheet: a sheet following the
        // selection would take the keys from the window the user works in.
        gtk_notebook_set_current_page(GTK_NOTEBOOK(notebook->GetHandle()), index);
    } else {
        open.book->ChangeSelection(static_cast<size_t>(index));
    }
    open.syncingPage = false;
    // Buttons, header and caption can all depend on the active page, so they follow each change.
    UpdateSheetButtons(sheet, open);
    UpdateHeader(sheet, open);
    open.window->SetTitle(FromAnsi(sheet.GetShownTitle()));
}

// Ignored for a sheet that is not open here.
void WxDialogHost::OnPageActivated(CPropertySheet& sheet, int32_t index)
{
    if (Open* o = Find(sheet))
        ShowPage(sheet, *o, index);
}

int32_t WxDialogHost::RunModalSheet(CPropertySheet& sheet)
{
    // Registered before InitSheet, so that a page the sheet activates while it starts is found by
    // OnPageActivated.
    m_open[&sheet] = MakeSheetWindow(sheet);
    Open& open = *m_open[&sheet];
    sheet.InitSheet();
    ShowPage(sheet, open, sheet.GetActiveIndex());
    // Set only once the first page is shown, so SheetView hears nothing of the changes made while
    // starting.
    open.sheetView = std::make_unique<SheetView>(*this, sheet, open);
    sheet.SetView(open.sheetView.get());
    int32_t result = sheet.GetModalResult();
    // A sheet that ended while starting is not shown; the result read above is returned.
    if (!sheet.IsEnded()) {
        int32_t x = 0, y = 0;
        // A place the sheet already has wins over centring.
        if (sheet.GetWindowPos(x, y))
            open.window->Move(x, y);
        else
            open.window->CentreOnParent();
        if (onModalShown) {
            wxDialog* window = open.window;
            std::weak_ptr<int> alive = open.alive;
            window->CallAfter([this, &sheet, window, alive] {
                if (onModalShown && !alive.expired())
                    onModalShown(sheet, *window);
            });
        }
        open.window->ShowModal();
        // Read again, as the result above dates from before the sheet was shown.
        result = sheet.GetModalResult();
    }
    // The view is taken off before Close frees the record that owns it.
    sheet.SetView(nullptr);
    sheet.onModifiedChanged = nullptr;
    Close(sheet);
    return result;
}

// Starts in the same order as RunModalSheet, but returns once the window is shown; the record
// stays in m_open until Close.
bool WxDialogHost::ShowModelessSheet(CPropertySheet& sheet)
{
    m_open[&sheet] = MakeSheetWindow(sheet);
    Open& open = *m_open[&sheet];
    sheet.InitSheet();
    ShowPage(sheet, open, sheet.GetActiveIndex());
    open.sheetView = std::make_unique<SheetView>(*this, sheet, open);
    sheet.SetView(open.sheetView.get());
    int32_t x = 0, y = 0;
    if (sheet.GetWindowPos(x, y)) {
        // Putting the window at the sheet's own place is no move by the user, so it is not
        // reported back.
        open.moving = true;
        open.window->Move(x, y);
        open.moving = false;
    } else {
        open.window->CentreOnParent();
    }
    open.window->Show();
    return true;
}
