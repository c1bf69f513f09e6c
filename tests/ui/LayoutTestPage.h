// A page-shaped template with a layout description: a field, a list with a button
// column beside it, two group boxes side by side (one with a slider and its value label),
// the dialog's buttons, and a label the description leaves out. Shared by the model tests
// and the tests under a display.
#pragma once

#include "res/DialogTemplate.h"
#include "ui/WinDefs.h"

namespace layouttest {

using namespace layout;

inline DialogTemplate MakePage()
{
    DialogTemplate t{933, "Hunting Group", 0, 0,
                     {
                         {2187, CtrlKind::Static, "Calling &Rule:", CS_NONE, {}},
                         {2186, CtrlKind::ComboBox, "", CS_DROPLIST, {}},
                         {2102, CtrlKind::ListCtrl, "", CS_NONE, {}},
                         {2215, CtrlKind::PushButton, "&Select All", CS_NONE, {}},
                         {2216, CtrlKind::PushButton, "&Clear All", CS_NONE, {}},
                         {2103, CtrlKind::PushButton, "Move &Up", CS_NONE, {}},
                         {-1, CtrlKind::GroupBox, "Video Window", CS_NONE, {}},
                         {4034, CtrlKind::CheckBox, "Al&ways on top", CS_NONE, {}},
                         {-1, CtrlKind::GroupBox, "Display", CS_NONE, {}},
                         {4131, CtrlKind::Static, "N/A", CS_NONE, {}},
                         {4035, CtrlKind::Slider, "", CS_NONE, {}},
                         {-1, CtrlKind::Static, "Smoother motion", CS_NONE, {}},
                         {IDOK, CtrlKind::PushButton, "OK", CS_DEFAULT, {}},
                     }};
    t.layout = Column({
        Row({Field(2186)}),
        Row({Ctl(2102).Stretch(), Column({Ctl(2215), Ctl(2216), Ctl(2103)})}).Stretch(),
        Row({Group("Video Window", {Ctl(4034)}), Group("Display", {Ctl(4131), Ctl(4035)}).Stretch()}),
        Buttons(),
    });
    return t;
}

inline const DialogTemplate kPage = MakePage();

} // namespace layouttest
