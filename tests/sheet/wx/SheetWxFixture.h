// What the sheet tests under Xvfb share: the simulated kernel with a logged-in console,
// the kernel's prompts as message boxes, a wait that runs wx and the console's link work,
// and the widget of a page's edit.
#pragma once

#include "../SheetTestSupport.h"
#include "../../ui/wx/WxDialogFixture.h"

#include "ui/KernelPromptBox.h"
#include "ui/wx/DialogMirror.h"

#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace sheettest {

class SheetWxTest : public WxDialogFixture<corvane::test::IsolatedTest> {
protected:
    void SetUp() override
    {
        WxDialogFixture::SetUp();
        SetKernelPrompter(&prompter);
        ASSERT_TRUE(w.Start({"admin"}));
    }
    void TearDown() override
    {
        w.doc.DestroyPropertySheet();
        SetKernelPrompter(nullptr);
        WxDialogFixture::TearDown();
    }
    // Runs wx and the console's link work until the condition holds.
    template <class Cond> bool Until(Cond cond)
    {
        return WaitFor([&] {
            w.ui.Pump();
            return cond();
        });
    }
    std::string KernelText(const std::string& key, const AnyField& field) { return w.KernelText(key, field); }
    int64_t KernelInt(const std::string& key, const AnyField& field) { return w.KernelInt(key, field); }
    // A radio button or a choice as the user picks it: the widget's event follows.
    static void Pick(wxRadioButton* radio)
    {
        radio->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, radio->GetId());
        click.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(click);
    }
    static void Choose(wxChoice* choice, const std::string& text)
    {
        const int index = choice->FindString(text);
        ASSERT_NE(index, wxNOT_FOUND) << text;
        choice->SetSelection(index);
        wxCommandEvent pick(wxEVT_CHOICE, choice->GetId());
        pick.SetInt(index);
        pick.SetEventObject(choice);
        choice->GetEventHandler()->ProcessEvent(pick);
    }
    wxTextCtrl* Edit(CDialog& page, int32_t id)
    {
        DialogMirror* mirror = host.MirrorOf(page);
        return mirror ? dynamic_cast<wxTextCtrl*>(mirror->FindWidget(id)) : nullptr;
    }

    MessageBoxPrompter prompter;
    SheetWorld w;
};

} // namespace sheettest
