// A date picker as a real widget: without a value it shows "N/A" in place of the picker
// until the user puts the focus there; then the picker shows the model's time.
#include "ui/CommonControls.h"
#include "ui/UserInput.h"

#include "WxDialogFixture.h"

#include <wx/datectrl.h>
#include <wx/textctrl.h>

namespace {

const DialogTemplate kPickers{
    953, "Pickers", 0, 0, {{30, CtrlKind::Edit, "", CS_TABSTOP, {}}, {31, CtrlKind::DateTime, "", CS_TABSTOP, {}}}};

class DateTimeWxTest : public WxDialogFixture<> {};

TEST_F(DateTimeWxTest, APickerWithoutAValueShowsNAUntilItTakesTheFocus)
{
    CDialog dlg(&kPickers);
    ASSERT_TRUE(dlg.Create());
    auto* picker = dlg.GetDlgItemAs<CDateTimeCtrl>(31);
    picker->SetTime(1700000000);
    picker->SetNoValue();
    wxWindow* panel = host.MirrorOf(dlg)->FindWidget(31);
    ASSERT_NE(panel, nullptr);
    wxTextCtrl* none = nullptr;
    wxDatePickerCtrl* date = nullptr;
    for (wxWindow* child : panel->GetChildren()) {
        if (!none)
            none = dynamic_cast<wxTextCtrl*>(child);
        if (!date)
            date = dynamic_cast<wxDatePickerCtrl*>(child);
    }
    ASSERT_TRUE(none && date);
    EXPECT_TRUE(none->IsShown());
    EXPECT_EQ(none->GetValue(), "N/A");
    EXPECT_FALSE(date->IsShown());

    // The user's focus on the "N/A" ends the state: the picker shows the model's day.
    wxFocusEvent focus(wxEVT_SET_FOCUS, none->GetId());
    focus.SetEventObject(none);
    none->GetEventHandler()->ProcessEvent(focus);
    EXPECT_TRUE(picker->HasValue());
    EXPECT_FALSE(none->IsShown());
    EXPECT_TRUE(date->IsShown());
    EXPECT_EQ(date->GetValue().GetTicks(), wxDateTime(time_t(1700000000)).GetDateOnly().GetTicks());
    dlg.DestroyWindow();
}

} // namespace
