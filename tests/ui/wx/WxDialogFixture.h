// A fixture for dialogs shown as real windows: wx started, the wx dialog host and a
// scripted message box in place for each test and taken away after it.
#pragma once

#include "ui/AdminMessageBox.h"
#include "ui/DialogHost.h"
#include "ui/wx/WxDialogHost.h"

#include "WxTestSupport.h"

#include <gtest/gtest.h>

template <class Base = ::testing::Test>
class WxDialogFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        ASSERT_TRUE(StartWx());
        SetDialogHost(&host);
        SetMessageBoxHost(&boxes);
    }
    void TearDown() override
    {
        SetDialogHost(nullptr);
        SetMessageBoxHost(nullptr);
        Base::TearDown();
    }

    // The widget that mirrors the dialog's control, as the type the test expects; null
    // when there is none of that type.
    template <class W> W* Widget(CDialog& d, int32_t id)
    {
        DialogMirror* mirror = host.MirrorOf(d);
        return mirror ? dynamic_cast<W*>(mirror->FindWidget(id)) : nullptr;
    }

    WxDialogHost host;
    ScriptedMessageBox boxes;
};
