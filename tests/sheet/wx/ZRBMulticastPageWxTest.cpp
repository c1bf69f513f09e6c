// A bridge service's Multicast page as real windows under Xvfb, against the simulated
// kernel: the demo service 8101, its multicast switched on through the box's widget, is
// proposed the bridge's name with its number and its address in the multicast range; the
// sibling 8102's session name typed in other case is refused; a new name applied reaches
// the kernel and comes back into the console's cache as the kernel's push.
#include "SheetWxFixture.h"
#include "sheet/DocumentSheets.h"

#include "res/StringTable.h"
#include "res/dialogs/ZRBServicePagesIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>

#include <algorithm>

namespace {

using namespace sheettest;
using Z = tables::ZRBridgeService;
using M = ZRBMulticastPageIds;

class ZRBMulticastPageWx : public SheetWxTest {
protected:
    // The console's own cached text of the service.
    std::string CachedText(const std::string& number, const AnyField& field)
    {
        std::string text;
        const uint8_t* row = w.Server()->FindRecord(number.c_str(), Z::kId);
        if (row)
            CBindingEngine::ReadText(*w.Server()->GetTable(Z::kId), row, field, text);
        return text;
    }
    static std::string WithoutBlanks(const wxString& text)
    {
        std::string s = text.ToStdString();
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    }
    static void Retype(wxTextCtrl* edit, const wxString& text)
    {
        edit->SetFocus();
        edit->SetSelection(-1, -1);
        TypeInto(edit, "\b" + text);
    }
};

TEST_F(ZRBMulticastPageWx, SwitchedOnItProposesAndAClashingNameIsRefusedUntilANewOneIsApplied)
{
    ASSERT_EQ(KernelText("8102", Z::MCSessionName), "Board Room");
    ASSERT_EQ(KernelText("8101", Z::MCSessionName), "");

    SelectionInfo sel;
    sel.Add(NODE_KIND_ZRB_SERVICE, "8101", w.Server());
    const PageClass* cls = FindPageClass("CZRBMulticastPage");
    CDocumentSheets(w.doc).ShowProperties(&sel, true, PAGE_CATEGORY_NONE, cls, false);
    CMultiPropertySheet* sheet = w.Sheet();
    ASSERT_NE(sheet, nullptr);
    wxDialog* window = host.WindowOf(*sheet);
    ASSERT_TRUE(window && window->IsShown());
    auto* page = dynamic_cast<CItemPropertyPage*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetPageClass(), cls);

    auto* enable = Widget<wxCheckBox>(*page, M::IDC_ENABLE);
    wxTextCtrl* name = Edit(*page, M::IDC_SESSION_NAME);
    wxTextCtrl* address = Edit(*page, M::IDC_ADDRESS);
    ASSERT_TRUE(enable && name && address);
    EXPECT_EQ(enable->Get3StateValue(), wxCHK_UNCHECKED);
    EXPECT_FALSE(name->IsEditable() && name->IsEnabled());
    EXPECT_FALSE(address->IsShown()) << "the advanced group starts hidden";

    enable->Set3StateValue(wxCHK_CHECKED);
    wxCommandEvent click(wxEVT_CHECKBOX, enable->GetId());
    click.SetEventObject(enable);
    enable->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(Until([&] { return name->GetValue() == "Bridge ZRB_8101"; })) << name->GetValue();
    EXPECT_EQ(WithoutBlanks(address->GetValue()), "239.0.0.2");
    EXPECT_TRUE(name->IsEnabled() && name->IsEditable());

    // The sibling's name in other letters.
    Retype(name, "board ROOM");
    EXPECT_TRUE(Until([&] { return name->GetValue() == "board ROOM"; })) << name->GetValue();
    wxButton* apply = host.SheetButton(*sheet, PSBTN_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(Until([&] { return apply->IsEnabled(); }));
    Press(apply);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, LoadResString(IDS_SESSION_NAME_USED));
    EXPECT_EQ(KernelText("8101", Z::MCSessionName), "");
    EXPECT_TRUE(apply->IsEnabled()) << "the change is still pending";

    Retype(name, "Daily Stand-up");
    EXPECT_TRUE(Until([&] { return name->GetValue() == "Daily Stand-up"; })) << name->GetValue();
    Press(apply);
    EXPECT_EQ(boxes.shown.size(), 1u) << "nothing more asked";
    EXPECT_EQ(KernelText("8101", Z::MCSessionName), "Daily Stand-up");
    EXPECT_EQ(KernelText("8101", Z::MCConnectionAddress), "239.0.0.2");
    // The kernel's push: the console's cache holds it and the page shows it, applied.
    EXPECT_TRUE(Until([&] {
        return CachedText("8101", Z::MCSessionName) == "Daily Stand-up" && !apply->IsEnabled() &&
               name->GetValue() == "Daily Stand-up" && enable->Get3StateValue() == wxCHK_CHECKED;
    }));
}

} // namespace
