// A small fixture for dialog-layer tests: a scripted host for dialogs and message boxes,
// the headless clipboard and beep counter reset, and a template made for the test.
#pragma once

#include "ui/AdminMessageBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UiServices.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

class ScriptedUiTest : public ::testing::Test {
protected:
    ScriptedUiTest() : m_scope(&host)
    {
        SetMessageBoxHost(&boxes);
        auto& s = GetHeadlessUiServices();
        s.beeps = 0;
        s.clipboard.reset();
    }
    ~ScriptedUiTest() override { SetMessageBoxHost(nullptr); }

    static int Beeps() { return GetHeadlessUiServices().beeps; }
    static void Clip(const std::string& text) { GetHeadlessUiServices().clipboard = text; }

    ScriptedDialogHost host;
    ScriptedMessageBox boxes;

private:
    ScopedDialogHost m_scope;
};

// A dialog shown without a host, as a page would be: controls made and initialised.
template <class Dlg>
void OpenModeless(Dlg& dlg)
{
    ASSERT_TRUE(dlg.Create());
}
