// The icon table drawn under Xvfb: every icon is a picture at 16 and at 32 pixels (not an
// empty square), badges and variants change what is drawn, and the running console's
// toolbars show a picture and their command's tooltip on every button.
#include "support/TestEnv.h"

#include "res/CommandIds.h"
#include "res/Icons.h"
#include "ui/CommandIdMap.h"
#include "shell/frame/FrameCommands.h"
#include "shell/frame/FrameToolbars.h"
#include "shell/wx/CorvaneApp.h"
#include "shell/wx/MainFrame.h"
#include "ui/wx/WxIcons.h"
#include "ui/wx/WxTestSupport.h"
#include "ui/wx/WxText.h"

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/weakref.h>

namespace {

// The pixels of a picture that show something.
int Opaque(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    if (!image.HasAlpha())
        image.InitAlpha();
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += image.GetAlpha(x, y) > 0;
    return count;
}

bool SamePixels(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
    return x.GetSize() == y.GetSize() &&
           std::equal(x.GetData(), x.GetData() + size_t(x.GetWidth()) * size_t(x.GetHeight()) * 3, y.GetData());
}

class IconArtWx : public corvane::test::IsolatedTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWx());
        frame = new wxFrame(nullptr, wxID_ANY, "icons");
        frame->Show();
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
    }
    wxFrame* frame = nullptr;
};

TEST_F(IconArtWx, EveryIconIsAPictureAtSixteenAndThirtyTwoPixels)
{
    for (const IconResource& icon : IconTable()) {
        SCOPED_TRACE(icon.id);
        for (int size : {16, 32}) {
            const wxBitmap bitmap = IconBitmap(icon.id, wxSize(size, size), frame);
            ASSERT_TRUE(bitmap.IsOk());
            EXPECT_EQ(bitmap.GetSize(), wxSize(size, size));
            // A fifteenth of the square at least: a mark in a corner is that large.
            EXPECT_GE(Opaque(bitmap), size * size / 15) << size << " pixels: (almost) nothing drawn";
        }
        if (icon.art != IconArt::CheckBox) {
            const wxBitmapBundle bundle = IconBundle(icon.id, wxSize(16, 16));
            ASSERT_TRUE(bundle.IsOk());
            EXPECT_EQ(bundle.GetBitmap(wxSize(48, 48)).GetSize(), wxSize(48, 48)) << "does not scale";
        }
    }
    // An id without an icon is a clear square of the size asked for.
    const wxBitmap none = IconBitmap(IDI_NSV_STATUS_FIRST + 10, wxSize(16, 16), frame);
    ASSERT_TRUE(none.IsOk());
    EXPECT_EQ(Opaque(none), 0);
    EXPECT_FALSE(IconBundle(0, wxSize(16, 16)).IsOk());
}

TEST_F(IconArtWx, BadgesAndVariantsChangeThePicture)
{
    const auto at32 = [&](uint32_t id) { return IconBitmap(id, wxSize(32, 32), frame); };
    // The gateway, its service, its new service; the desktop and its models in other colours.
    EXPECT_FALSE(SamePixels(at32(IDI_NODE_IMAGE_FIRST + 9), at32(IDI_NODE_IMAGE_FIRST + 11)));
    EXPECT_FALSE(SamePixels(at32(IDI_NODE_IMAGE_FIRST + 11), at32(ID_NEW_GATEWAY_SERVICE)));
    for (int model : {18, 19, 20, 21})
        EXPECT_FALSE(SamePixels(at32(IDI_NODE_IMAGE_FIRST + 13), at32(IDI_NODE_IMAGE_FIRST + uint32_t(model)))) << model;
    // Every node image differs from every other one but its family's.
    std::vector<std::pair<uint32_t, wxBitmap>> nodes;
    for (const IconResource& icon : IconTable())
        if (icon.id >= IDI_NODE_IMAGE_FIRST && icon.id < IDI_NODE_IMAGE_FIRST + 47)
            nodes.emplace_back(icon.id, at32(icon.id));
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = i + 1; j < nodes.size(); ++j)
            EXPECT_FALSE(SamePixels(nodes[i].second, nodes[j].second)) << nodes[i].first << " " << nodes[j].first;
}

TEST_F(IconArtWx, TheConsolesToolbarButtonsShowTheirPictureAndTheirCommandsTooltip)
{
    CCorvaneApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* main = app.GetMainFrame();
    ASSERT_NE(main, nullptr);
    EXPECT_GT(main->GetIcons().GetIconCount(), 0u) << "the main window has no icon";
    int buttons = 0;
    for (const ToolbarTemplate& bar : DefaultToolbars()) {
        wxAuiToolBar* tb = main->GetToolbar(bar.id);
        ASSERT_NE(tb, nullptr) << bar.id;
        for (size_t i = 0; i < tb->GetToolCount(); ++i) {
            wxAuiToolBarItem* tool = tb->FindToolByIndex(int(i));
            if (!tool || tool->GetKind() == wxITEM_SEPARATOR || tool->GetWindow())
                continue;
            const uint32_t id = FromToolkitId(tool->GetId());
            SCOPED_TRACE(id);
            const wxBitmap picture = tool->GetBitmapBundle().GetBitmap(wxSize(16, 16));
            ASSERT_TRUE(picture.IsOk());
            EXPECT_GE(Opaque(picture), 16);
            EXPECT_FALSE(tool->GetShortHelp().empty());
            EXPECT_EQ(tool->GetShortHelp(), FromAnsi(CommandTooltip(id)));
            ++buttons;
        }
    }
    EXPECT_GT(buttons, 40);
    wxWeakRef<CMainFrame> alive(main);
    main->Close(true);
    EXPECT_TRUE(WaitLong([&] { return !alive; }));
    app.ExitInstance();
}

} // namespace
