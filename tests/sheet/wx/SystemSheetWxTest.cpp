// The sheet as real windows under Xvfb, against the simulated kernel: the system sheet
// of the demo server opens with its category bar (a picture and the whole name per
// category, the current one framed), an edit typed into a widget and
// applied with the Apply button reaches the kernel, another administrator's change
// comes back into the widget, a sheet over two nodes shows what they share, and a sheet with
// nothing to show says so in a message wrapped to its page.
#include "../TestNodePage.h"
#include "SheetWxFixture.h"
#include "sheet/DocumentSheets.h"

#include "pages/system/SystemPages.h"
#include "res/dialogs/CategoryBarIds.h"
#include "res/dialogs/LDAPSettingsPageIds.h"
#include "res/dialogs/NoPagesDescPageIds.h"
#include "sheet/NoPagesDescPage.h"
#include "sheet/PageRegistry.h"
#include "sheet/PropertyPageSet.h"
#include "ui/wx/ShortcutList.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

using namespace sheettest;
using S = tables::System;
using L = LDAPSettingsPageIds;

class SystemSheetWx : public SheetWxTest {
protected:
    static wxNotebook* NotebookOf(wxWindow* window)
    {
        for (wxWindow* child : window->GetChildren()) {
            if (auto* book = dynamic_cast<wxNotebook*>(child))
                return book;
            if (wxNotebook* deeper = NotebookOf(child))
                return deeper;
        }
        return nullptr;
    }
};

TEST_F(SystemSheetWx, TheSystemSheetOpensAndAnAppliedEditGoesAndComesBack)
{
    SelectionInfo root = w.RootOf({0});
    CDocumentSheets(w.doc).ShowProperties(&root, true, 0, &CLDAPSettingsPage::kClass, false);
    CMultiPropertySheet* sheet = w.Sheet();
    ASSERT_NE(sheet, nullptr);
    wxDialog* window = host.WindowOf(*sheet);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTitle().ToStdString(), "Demo OVX - 127.0.0.2 Properties (OVX)");

    wxNotebook* book = NotebookOf(window);
    ASSERT_NE(book, nullptr);
    std::vector<std::string> tabs;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        tabs.push_back(book->GetPageText(i).ToStdString());
    EXPECT_EQ(tabs, (std::vector<std::string>{"Connection", "System Info", "Dial Plan", "LDAP Settings"}));
    EXPECT_EQ(book->GetSelection(), 3);

    // The category bar lists the categories of the set.
    ASSERT_NE(sheet->GetSidePanel(), nullptr);
    DialogMirror* bar = host.MirrorOf(*sheet->GetSidePanel());
    ASSERT_NE(bar, nullptr);
    auto* categories = dynamic_cast<ShortcutList*>(bar->FindWidget(CategoryBarIds::IDC_CATEGORIES));
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->GetItemCount(), 6u);
    EXPECT_TRUE(categories->IsShownOnScreen());
    // Each category shows its picture; the current one is framed.
    const ControlState* rows = sheet->GetCategoryBar().FindState(CategoryBarIds::IDC_CATEGORIES);
    ASSERT_NE(rows, nullptr);
    for (const ListRow& row : rows->rows) {
        ASSERT_GE(row.image, 0);
        EXPECT_EQ(rows->images.at(size_t(row.image)), GetCategoryIconId(int(row.data)));
    }
    ASSERT_GE(categories->FramedRow(), 0);
    EXPECT_EQ(int(rows->rows[size_t(categories->FramedRow())].data), sheet->GetCategory());
    // A long name is shown whole, on as many lines as the bar's width needs.
    sheet->InsertCategory(20);
    sheet->RedrawCategoryBar();
    ASSERT_EQ(categories->GetItemCount(), 7u);
    const std::vector<wxString> lines = categories->LinesOf(6);
    EXPECT_GT(lines.size(), 1u);
    std::string joined;
    for (const wxString& line : lines) {
        joined.append(joined.empty() ? "" : " ").append(line.ToStdString());
        EXPECT_LE(categories->GetTextExtent(line).x, categories->GetClientSize().x) << line;
    }
    EXPECT_EQ(joined, "ISDN Call Routing");
    sheet->DeleteCategoryAt(6);
    sheet->RedrawCategoryBar();

    auto* page = dynamic_cast<CLDAPSettingsPage*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    wxTextCtrl* trigger = Edit(*page, L::IDC_TRIGGER);
    wxTextCtrl* ttl = Edit(*page, L::IDC_TIME_TO_LIVE);
    ASSERT_TRUE(trigger && ttl);
    EXPECT_EQ(trigger->GetValue(), "5");
    trigger->SetSelection(-1, -1);
    TypeInto(trigger, "7");
    wxButton* apply = host.SheetButton(*sheet, PSBTN_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(Until([&] { return apply->IsEnabled(); }));
    Press(apply);
    EXPECT_EQ(w.KernelInt(S::SysPendingMessageTriggerTime), 7 * 60);
    EXPECT_TRUE(Until([&] { return !apply->IsEnabled(); }));

    // Another administrator's change comes back into the widget, whole.
    ASSERT_TRUE(w.PushSystemInt(S::SysPendingMessageTimeToLive, 43200 * 60));
    EXPECT_TRUE(Until([&] { return ttl->GetValue() == "43200"; })) << ttl->GetValue();

    // A click on another category in the bar shows its pages and moves the frame there.
    const int other = categories->FramedRow() == 0 ? 1 : 0;
    const int wanted = int(rows->rows.at(size_t(other)).data);
    categories->SetSelection(other);
    wxCommandEvent click(wxEVT_LISTBOX, categories->GetId());
    click.SetEventObject(categories);
    click.SetInt(other);
    categories->ProcessWindowEvent(click);
    EXPECT_TRUE(Until([&] { return sheet->GetCategory() == wanted; }));
    EXPECT_EQ(int(rows->rows.at(size_t(categories->FramedRow())).data), wanted);

    Press(host.SheetButton(*sheet, PSBTN_CANCEL));
    EXPECT_TRUE(Until([&] { return w.Sheet() == nullptr; }));
}

TEST_F(SystemSheetWx, ASheetOverTwoNodesShowsWhatTheyShare)
{
    CMultiPropertySheet* sheet = w.OpenNodes({&CTestNodePage::kClass}, {"10000", "10001"});
    ASSERT_NE(sheet, nullptr);
    auto* page = dynamic_cast<CTestNodePage*>(sheet->GetItemPage(0));
    ASSERT_NE(page, nullptr);
    wxTextCtrl* description = Edit(*page, IDC_DESCRIPTION);
    wxTextCtrl* bandwidth = Edit(*page, IDC_BANDWIDTH);
    ASSERT_TRUE(description && bandwidth);
    EXPECT_EQ(description->GetValue(), "N/A");  // "H.323 End Point 1" and "Desktop 2"
    EXPECT_EQ(bandwidth->GetValue(), "0");      // both 768 bit/s, in kbit/s
    EXPECT_EQ(host.WindowOf(*sheet)->GetTitle().ToStdString(), "Desktop Properties (2 Items)");
}

TEST_F(SystemSheetWx, AMessageLongerThanThePageIsWrappedNotCutOff)
{
    // A non-registered device has no pages: the sheet says there is nothing to show.
    SelectionInfo sel;
    sel.Add(NODE_KIND_NON_REGISTERED_DEVICE, "4003", w.Server());
    CDocumentSheets(w.doc).ShowProperties(&sel, true, 21, nullptr, true);
    CMultiPropertySheet* sheet = w.Sheet();
    ASSERT_NE(sheet, nullptr);
    auto* page = dynamic_cast<CNoPagesDescPage*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    DialogMirror* mirror = host.MirrorOf(*page);
    ASSERT_NE(mirror, nullptr);
    auto* message = dynamic_cast<wxStaticText*>(mirror->FindWidget(NoPagesDescPageIds::IDC_MESSAGE));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(Until([&] { return message->GetParent()->GetClientSize().x > 0; }));
    const wxString shown = message->GetLabel();
    wxString whole = shown;
    whole.Replace("\n", " ");
    EXPECT_EQ(whole.ToStdString(), "The selected items have no shared properties you can view or edit.");
    EXPECT_LE(message->GetPosition().x + message->GetBestSize().x, message->GetParent()->GetClientSize().x)
        << "the text runs past the page's edge";
}

} // namespace
