// The small controls as real widgets: a link static's click, Tab skipping a read-only
// edit the rights rules took out of the tab order, F1 reaching the help handler, a
// tooltip, a drop-list on the platform's choice control, a read-only edit that looks
// so while its text can still be copied, a date typed into a picker, and a drop-list that
// shows a picture before each entry.
#include "res/Icons.h"
#include "ui/ImageList.h"
#include "ui/UiServices.h"
#include "ui/wx/WxDialogHost.h"

#include "WxDialogFixture.h"
#include "ui/wx/WxIcons.h"

#include <gtest/gtest.h>
#include <wx/bmpcbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/datectrl.h>
#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

namespace {

// Builds small dialogs from templates, has the host mirror them in wx widgets, then drives one
// side and reads the other. Calls on the model are checked on the widget, and input sent to the
// widget is checked on the model. The input is made by hand: wx events go straight to a window's
// handlers, key presses on the spin go through GTK. Dialogs are created only after the fixture has
// installed its host, and a test that runs to its end destroys its own. The help handler and the
// wx assert handler outlive a dialog, so the tests that replace them put them back.
const DialogTemplate kTemplate{935,
                               "Small",
                               0,
                               0,
                               {
                                   {10, CtrlKind::Edit, "", CS_NONE, {}},
                                   {11, CtrlKind::Edit, "", CS_NONE, {}},
                                   {12, CtrlKind::ComboBox, "", CS_DROPLIST, {}},
                                   {13, CtrlKind::Static, "LDAP Servers View", CS_NOTIFY | CS_LINK, {}},
                                   {14, CtrlKind::ComboBox, "", CS_DROPLIST | CS_IMAGES, {}},
                               }};

struct SmallDialog : CDialog {
    SmallDialog() : CDialog(&kTemplate) {}
    // Counts first and then passes the message on, so the base class still handles it and its
    // result is what the caller gets.
    BOOL OnCmdMsg(int32_t id, int32_t code) override
    {
        if (id == 13 && code == STN_CLICKED)
            ++linkClicks;
        return CDialog::OnCmdMsg(id, code);
    }
    int linkClicks = 0;
};

using SmallControlsWxTest = WxDialogFixture<>;

// The handlers run before ProcessEvent returns, so a caller can check the effect on its next line.
// The tests aim this at the dialog window; the control that Tab leaves is the one holding the
// focus.
void Key(wxWindow* target, int code, bool shift = false)
{
    wxKeyEvent e(wxEVT_CHAR_HOOK);
    e.m_keyCode = code;
    e.SetShiftDown(shift);
    e.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(e);
}

// Compares size and colour only: GetData holds three bytes a pixel, and wxImage keeps any alpha
// channel apart from them.
bool SamePixels(const wxBitmap& a, const wxBitmap& b)
{
    // Two missing bitmaps count as different, so a picture that failed to load on both sides
    // cannot pass.
    if (!a.IsOk() || !b.IsOk())
        return false;
    const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
    // The size test must come first: the comparison reads as many bytes from y as x has, 16 * 16 *
    // 3 = 768 for a small icon.
    return x.GetSize() == y.GetSize() &&
           std::equal(x.GetData(), x.GetData() + size_t(x.GetWidth()) * size_t(x.GetHeight()) * 3, y.GetData());
}

// Pictures given before the entries, to an entry added later and to one changed, all
// show; the user's choice reaches the model as from any drop-list.
TEST_F(SmallControlsWxTest, ADropListWithPicturesShowsEachEntrysOwn)
{
    SmallDialog dlg;
    ASSERT_TRUE(dlg.Create());
    auto* combo = dlg.GetDlgItemAs<CComboBox>(14);
    CImageList pictures;
    pictures.Create(16, 16);
    // Positions in the list count from 0, so this icon is picture 0 and the proxy icon is picture
    // 1; SetItemImage takes those positions, not icon ids.
    pictures.Add(IDI_NODE_IMAGE_FIRST + 1);
    pictures.Add(IDI_ALG_PROXY);
    combo->SetImageList(&pictures);
    for (const char* text : {"Administrators", "ALG Proxy Server", "Later"})
        combo->AddString(text);
    combo->SetItemImage(0, 0);
    combo->SetItemImage(1, 1);
    auto* box = dynamic_cast<wxBitmapComboBox*>(host.MirrorOf(dlg)->FindWidget(14));
    ASSERT_NE(box, nullptr) << "a plain choice shows no pictures";
    ASSERT_EQ(box->GetCount(), 3u);
    // The expected bitmaps are made at the window's own scaling of 16, so the comparison does not
    // depend on one display setting.
    const int size = box->FromDIP(16);
    EXPECT_TRUE(SamePixels(box->GetItemBitmap(0), SharedIconBitmap(IDI_NODE_IMAGE_FIRST + 1, size)));
    EXPECT_TRUE(SamePixels(box->GetItemBitmap(1), SharedIconBitmap(IDI_ALG_PROXY, size)));
    // "Later" has been given no picture yet, and must not borrow that of a neighbour.
    EXPECT_FALSE(box->GetItemBitmap(2).IsOk());
    combo->SetItemImage(2, 1);
    EXPECT_TRUE(SamePixels(box->GetItemBitmap(2), SharedIconBitmap(IDI_ALG_PROXY, size)));
    // The model answers with the icon's id, not the position: entry 2 has picture 1, which is
    // IDI_ALG_PROXY.
    EXPECT_EQ(combo->GetItemIcon(2), uint32_t(IDI_ALG_PROXY));

    // SetSelection sends no event in wx, so the one a user's choice would cause is built by hand,
    // with the chosen position as its integer.
    box->SetSelection(1);
    wxCommandEvent chosen(wxEVT_COMBOBOX, box->GetId());
    chosen.SetInt(1);
    chosen.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(combo->GetCurSel(), 1);
    dlg.DestroyWindow();
}

TEST_F(SmallControlsWxTest, LinksTabsHelpTipsAndChoices)
{
    SmallDialog dlg;
    ASSERT_TRUE(dlg.Create());
    DialogMirror* m = host.MirrorOf(dlg);
    wxDialog* window = host.WindowOf(dlg);

    // The release of the button alone makes the click; no press is sent before it.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetEventObject(m->FindWidget(13));
    m->FindWidget(13)->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(dlg.linkClicks, 1);
    EXPECT_TRUE(m->FindWidget(13)->GetFont().GetUnderlined());

    // The entry is added after the window exists, so it has to travel from the model to the live
    // widget.
    dlg.GetDlgItemAs<CComboBox>(12)->AddString("Always");
    auto* choice = dynamic_cast<wxChoice*>(m->FindWidget(12));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->GetCount(), 1u);

    // The first argument is the style to remove, the second the style to add. Control 11 stands
    // between 10 and 12 in the template, so Tab from 10 must reach 12 and Shift+Tab must come back
    // to 10.
    dlg.GetDlgItem(11)->ModifyStyle(CS_TABSTOP, 0); // read-only for this user
    dlg.GotoDlgCtrl(dlg.GetDlgItem(10));
    // Tab starts from the focused control, so the checks below mean nothing unless the focus is
    // really on 10.
    ASSERT_EQ(wxWindow::FindFocus(), m->FindWidget(10));
    Key(window, WXK_TAB);
    EXPECT_EQ(dlg.GetFocusState(), dlg.FindState(12));
    Key(window, WXK_TAB, true);
    EXPECT_EQ(dlg.GetFocusState(), dlg.FindState(10));

    std::vector<uint32_t> help;
    // The handler holds a reference to the local vector and is kept in shared services, so it is
    // taken out again before the vector goes away.
    GetUiServices().SetHelpHandler([&](uint32_t id) { help.push_back(id); });
    dlg.SetHelpID(42);
    Key(window, WXK_F1);
    GetUiServices().SetHelpHandler(nullptr);
    EXPECT_EQ(help, (std::vector<uint32_t>{42}));

    dlg.GetDlgItem(10)->SetToolTipText("Digits only");
    ASSERT_NE(m->FindWidget(10)->GetToolTip(), nullptr);
    EXPECT_EQ(m->FindWidget(10)->GetToolTipText(), "Digits only");
    dlg.DestroyWindow();
}

TEST_F(SmallControlsWxTest, AReadOnlyEditLooksSoAndItsTextCanStillBeSelectedAndCopied)
{
    SmallDialog dlg;
    ASSERT_TRUE(dlg.Create());
    auto* edit = dynamic_cast<wxTextCtrl*>(host.MirrorOf(dlg)->FindWidget(11));
    ASSERT_NE(edit, nullptr);
    // Read before the edit becomes read-only, to check at the end that the very same colour
    // returns.
    const wxColour normal = edit->GetBackgroundColour();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // With a theme that paints both alike, the colour checks below could not tell a read-only edit
    // from a normal one.
    ASSERT_NE(normal, face);
    auto* model = dlg.GetDlgItemAs<CEdit>(11);
    model->SetWindowText("10.0.0.7");
    model->SetReadOnly(TRUE);
    EXPECT_FALSE(edit->IsEditable());
    // Read-only must not be done by disabling the widget, because a disabled one gives the user no
    // way to select text.
    EXPECT_TRUE(edit->IsEnabled());
    EXPECT_EQ(edit->GetBackgroundColour(), face);
    // In wx the pair -1, -1 selects the whole text.
    edit->SetSelection(-1, -1);
    EXPECT_EQ(edit->GetStringSelection(), "10.0.0.7");
    edit->Copy();
    // The clipboard has to be open while its data is read, and closed afterwards so that others
    // can use it.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject copied;
    EXPECT_TRUE(wxTheClipboard->GetData(copied));
    wxTheClipboard->Close();
    EXPECT_EQ(copied.GetText(), "10.0.0.7");

    model->SetReadOnly(FALSE);
    EXPECT_TRUE(edit->IsEditable());
    EXPECT_EQ(edit->GetBackgroundColour(), normal);
    dlg.DestroyWindow();
}

const DialogTemplate kDateTemplate{936, "Dates", 0, 0, {{20, CtrlKind::DateTime, "", CS_NONE, {}}}};

// Global because wx takes a plain function as its assert handler, which cannot carry a counter of
// its own.
int g_asserts = 0;
void CountAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    // Returning lets the program run on after a failed wx assertion, so the test can report the
    // number at its end.
    ++g_asserts;
}

// The text field a date picker is typed into.
wxTextCtrl* TextOf(wxWindow* w)
{
    // Depth first: the window itself if it is a text field, otherwise the first one found below
    // it, or null when there is none.
    if (auto* text = dynamic_cast<wxTextCtrl*>(w))
        return text;
    for (wxWindow* child : w->GetChildren())
        if (wxTextCtrl* text = TextOf(child))
            return text;
    return nullptr;
}

TEST_F(SmallControlsWxTest, ADateTypedHalfwayLeavesTheModelAloneUntilItIsWhole)
{
    CDialog dlg(&kDateTemplate);
    ASSERT_TRUE(dlg.Create());
    auto* model = dlg.GetDlgItemAs<CDateTimeCtrl>(20);
    ASSERT_NE(model, nullptr);
    const wxDateTime noon(15, wxDateTime::Dec, 2026, 12, 0, 0);
    // Model times are whole seconds since 1970, which is what GetTicks returns.
    const int64_t start = static_cast<int64_t>(noon.GetTicks());
    model->SetTime(start);
    wxTextCtrl* text = TextOf(host.MirrorOf(dlg)->FindWidget(20));
    ASSERT_NE(text, nullptr);
    const wxString shown = text->GetValue();
    // The cut below assumes that the year comes last with four digits. A date shown as 12/15/2026
    // leaves "12/15/" to type after; a locale with another order stops here.
    ASSERT_TRUE(shown.EndsWith("2026")) << shown.ToStdString();
    const wxString before = shown.Left(shown.size() - 4);

    g_asserts = 0;
    // Only EXPECT checks stand between here and the restoring call, so no early return can leave
    // the counting handler installed.
    const wxAssertHandler_t previous = wxSetAssertHandler(CountAssert);
    // The year typed a digit at a time: "2", "20" and "202" are years no model time holds.
    for (const char* partial : {"2", "20", "202"}) {
        // SetValue replaces the text and sends the change event that typing would.
        text->SetValue(before + partial);
        int64_t now = 0;
        EXPECT_TRUE(model->GetTime(now));
        EXPECT_EQ(now, start) << partial;
        EXPECT_EQ(text->GetValue().ToStdString(), (before + partial).ToStdString()) << "the picker's text was written anew";
    }
    text->SetValue(before + "2027");
    wxSetAssertHandler(previous);
    EXPECT_EQ(g_asserts, 0);
    int64_t now = 0;
    EXPECT_TRUE(model->GetTime(now));
    // Turned back into local date parts to show that only the year changed: December 15 must
    // survive the edit.
    const wxDateTime typed(static_cast<time_t>(now));
    EXPECT_EQ(typed.GetYear(), 2027);
    EXPECT_EQ(typed.GetMonth(), wxDateTime::Dec);
    EXPECT_EQ(typed.GetDay(), 15);
    EXPECT_EQ(text->GetValue().ToStdString(), (before + "2027").ToStdString());

    // The model set from elsewhere shows.
    model->SetTime(start);
    EXPECT_EQ(text->GetValue().ToStdString(), shown.ToStdString());
    dlg.DestroyWindow();
}

// The edit stands right before the spin and the test names no partner for it, yet 30 has to show
// the spin's position.
const DialogTemplate kSpinTemplate{
    937,
    "Spin",
    0,
    0,
    {{30, CtrlKind::Edit, "", CS_NUMBER, {}}, {31, CtrlKind::Spin, "", CS_AUTOBUDDY | CS_SETBUDDYINT, {}}}};

// A key pressed on a widget as the window system delivers it: through the toolkit's
// key signal, the program's handler first, then the widget's own key bindings.
void PressKey(GtkWidget* widget, guint keyval, bool ctrl)
{
    // The widget must be realized, since its GDK window is taken below; the test shows the dialog
    // first for that reason.
    GdkDisplay* display = gtk_widget_get_display(widget);
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // Freeing the event releases its window, so the event needs a reference of its own.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->key.keyval = keyval;
    event->key.state = ctrl ? GDK_CONTROL_MASK : 0;
    event->key.time = GDK_CURRENT_TIME;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // The key's hardware code comes from the current keyboard map; for a key the map lacks it
    // stays 0 and only keyval identifies it.
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) && count > 0)
        event->key.hardware_keycode = guint16(keys[0].keycode);
    g_free(keys);
    // A newly made event names no device, so the seat's keyboard is set as its source.
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_widget_event(widget, event);
    gdk_event_free(event);
}

TEST_F(SmallControlsWxTest, TheKeysASpinBindsStepItWithinItsRange)
{
    CDialog dlg(&kSpinTemplate);
    ASSERT_TRUE(dlg.Create());
    auto* spin = dlg.GetDlgItemAs<CSpinButtonCtrl>(31);
    ASSERT_NE(spin, nullptr);
    spin->SetRange32(1, 10);
    spin->SetPos32(5);
    auto* widget = Widget<wxSpinButton>(dlg, 31);
    ASSERT_NE(widget, nullptr);
    host.WindowOf(dlg)->Show();
    widget->SetFocus();
    // The toolkit binds Page Up and Down to a page, with Ctrl to the ends of the range; a
    // press moves the spin one step, as a click on its arrows does, and at an end it stays.
    const struct {
        guint keyval;
        bool ctrl;
        const char* key;
        // The position after this press, counted on from the row before: the rows share one spin,
        // 5, 6, 5, 4, 5, 6, 5, so their order matters.
        int expected;
    } keys[] = {
        {GDK_KEY_Page_Up, false, "Page Up", 6},
        {GDK_KEY_Page_Down, false, "Page Down", 5},
        {GDK_KEY_Page_Down, true, "Ctrl+Page Down", 4},
        {GDK_KEY_Page_Up, true, "Ctrl+Page Up", 5},
        {GDK_KEY_Up, false, "Up", 6},
        {GDK_KEY_Down, false, "Down", 5},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        PressKey(widget->GetHandle(), k.keyval, k.ctrl);
        // Model, partner edit and native widget must agree after a press; a step that reached only
        // one of them fails here.
        EXPECT_EQ(spin->GetPos32(), k.expected);
        EXPECT_EQ(dlg.GetDlgItem(30)->GetWindowText(), std::to_string(k.expected));
        EXPECT_EQ(widget->GetValue(), k.expected);
    }
    // At the top of 1 to 10 a further step up must leave 10, neither passing the end nor wrapping
    // to 1; the bottom is tried the same way.
    spin->SetPos32(10);
    PressKey(widget->GetHandle(), GDK_KEY_Page_Up, true);
    EXPECT_EQ(spin->GetPos32(), 10);
    spin->SetPos32(1);
    PressKey(widget->GetHandle(), GDK_KEY_Page_Down, false);
    EXPECT_EQ(spin->GetPos32(), 1);
    dlg.DestroyWindow();
}

} // namespace
