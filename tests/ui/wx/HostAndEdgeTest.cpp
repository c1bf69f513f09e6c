// The wx edges of the dialog layer: dialog units, the code page at the widget edge,
// modeless dialogs, and the UI executor on the application's event loop.
#include "ui/Dialog.h"
#include "ui/wx/DialogMirror.h"
#include "ui/wx/WxDialogHost.h"
#include "ui/wx/WxText.h"
#include "ui/wx/WxUiServices.h"

#include "WxTestSupport.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace {

const DialogTemplate kPlaced{907, "Placed", 200, 100,
                             {{30, CtrlKind::Edit, "", CS_NONE, {10, 20, 80, 12}},
                              {1, CtrlKind::PushButton, "OK", CS_DEFAULT, {140, 80, 50, 14}}}};

class HostAndEdgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWx());
        SetDialogHost(&host);
    }
    void TearDown() override { SetDialogHost(nullptr); }
    WxDialogHost host;
};

TEST_F(HostAndEdgeTest, ModelessDialogHonoursDialogUnitsAndTheCodePage)
{
    CDialog dlg(&kPlaced);
    ASSERT_TRUE(dlg.Create());
    wxDialog* window = host.WindowOf(dlg);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    DialogMirror* mirror = host.MirrorOf(dlg);
    wxWindow* edit = mirror->FindWidget(30);
    EXPECT_EQ(edit->GetPosition(), window->ConvertDialogToPixels(wxPoint(10, 20)));
    EXPECT_EQ(edit->GetSize(), window->ConvertDialogToPixels(wxSize(80, 12)));

    // The euro sign has a byte in the code page; the omega has none and is refused.
    TypeInto(edit, wxString::FromUTF8("a\xE2\x82\xAC\xCE\xA9" "b"));
    EXPECT_EQ(dlg.GetDlgItemText(30), "a\x80" "b");
    EXPECT_EQ(static_cast<wxTextCtrl*>(edit)->GetValue(), wxString::FromUTF8("a\xE2\x82\xAC" "b"));

    dlg.DestroyWindow();
    EXPECT_EQ(host.WindowOf(dlg), nullptr);
}

// A label's "&" marks a mnemonic only before a character to underline; before white
// space or at the end it is shown, as the texts mean it.
TEST(LabelText, AnAmpersandOnItsOwnShowsAndAMnemonicStays)
{
    const struct {
        const char* text;
        const char* shown; // as the toolkit shows it, mnemonics gone
    } cases[] = {
        {"H.323 & SIP", "H.323 & SIP"}, {"&Properties", "Properties"}, {"R&&D", "R&D"}, {"Save &", "Save &"},
        {"&& &Next", "& Next"},         {"a &\tb", "a &\tb"},          {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wxStripMenuCodes(FromAnsiLabel(c.text), wxStrip_Mnemonics), wxString(c.shown)) << c.text;
}

TEST_F(HostAndEdgeTest, ExecutorRunsPostedTasksOnTheEventLoop)
{
    WxUiExecutor executor;
    int ran = 0;
    wxEventLoop loop;
    wxEventLoopActivator activate(&loop);
    executor.Post([&] { ++ran; });
    executor.Post([&] {
        ++ran;
        loop.Exit();
    });
    wxTimer guard; // never hang the test
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    guard.StartOnce(5000);
    loop.Run();
    EXPECT_EQ(ran, 2);
}

// Tasks that come less than a frame after the last wake-up wait for the frame's end, then
// run together in their order: a stream of pushes costs one turn of the loop a frame.
TEST_F(HostAndEdgeTest, ExecutorWithAFrameHoldsTasksUntilTheFrameEnds)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::milliseconds(300);
    WxUiExecutor executor(kFrame);
    std::vector<int> ran;
    Clock::time_point firstRan, laterRan;
    wxEventLoop loop;
    wxEventLoopActivator activate(&loop);
    executor.Post([&] {
        ran.push_back(1);
        firstRan = Clock::now();
        // Posted from another thread, as a link's are, while this wake-up is under way.
        std::thread([&] {
            executor.Post([&] {
                ran.push_back(2);
                laterRan = Clock::now();
            });
            executor.Post([&] {
                ran.push_back(3);
                loop.Exit();
            });
        }).join();
    });
    wxTimer guard; // never hang the test
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    guard.StartOnce(5000);
    loop.Run();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_GE(laterRan - firstRan, kFrame - std::chrono::milliseconds(5));
}

} // namespace

#include <wx/checkbox.h>

namespace {

TEST_F(HostAndEdgeTest, MessageBoxShowsTheButtonsOfItsTypeAndRemembersTheTickedAnswer)
{
    corvane::test::TempDir dir;
    corvane::test::ScopedEnv registry("TARN_REGISTRY", dir.path());
    WxMessageBox box;
    MessageBoxRequest request = MakeMessageBoxRequest("Apply the changes?", MB_YESNOCANCEL | MB_DEFBUTTON2);
    request.showCheckBox = true;
    request.checkBoxText = "Do not show this message next time";
    request.registryPath = "Software\\TARN\\Test\\Message Boxes\\Apply";
    std::vector<wxString> labels;
    wxTheApp->CallAfter([&] {
        wxDialog* shown = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal())
                shown = d;
        ASSERT_NE(shown, nullptr);
        wxButton* no = nullptr;
        for (wxWindow* child : shown->GetChildren()) {
            if (auto* b = dynamic_cast<wxButton*>(child)) {
                labels.push_back(b->GetLabel());
                if (b->GetId() == wxID_NO)
                    no = b;
            }
            if (auto* c = dynamic_cast<wxCheckBox*>(child)) {
                c->SetValue(true);
                wxCommandEvent ticked(wxEVT_CHECKBOX, c->GetId());
                ticked.SetEventObject(c);
                ticked.SetInt(1);
                c->GetEventHandler()->ProcessEvent(ticked);
            }
        }
        ASSERT_NE(no, nullptr);
        Press(no);
    });
    SetMessageBoxHost(&box);
    EXPECT_EQ(ShowMessageBox(request), IDNO);
    EXPECT_EQ(labels, (std::vector<wxString>{"&Yes", "&No", "Cancel"}));
    // Remembered: the second request shows nothing.
    ScriptedMessageBox unseen;
    SetMessageBoxHost(&unseen);
    EXPECT_EQ(ShowMessageBox(request), IDNO);
    EXPECT_TRUE(unseen.shown.empty());
    SetMessageBoxHost(nullptr);
}

} // namespace
