// Every control id a dialog class binds is in the dialog's template, as the kind of
// control the class expects. The dialogs are those whose ids header lists its bound
// controls (kBound), found by the build (cmake/DialogIds.cmake); the controls of the pages'
// binding tables are checked over every built page (tests/sheet/EveryPageTest.cpp).
#include "DialogBoundLists.h"
#include "res/DialogTemplate.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogIds, EveryBoundIdIsInItsTemplateWithItsKind)
{
    ASSERT_GE(std::size(kDialogBoundLists), 81u) << "the build found the ids headers";
    for (const DialogBoundList& d : kDialogBoundLists) {
        SCOPED_TRACE(d.name);
        const DialogTemplate* tmpl = FindDialogTemplate(d.id);
        ASSERT_NE(tmpl, nullptr) << d.id;
        EXPECT_EQ(CheckBoundControls(tmpl, d.bound), std::vector<std::string>{}) << d.id;
    }
}

TEST(DialogIds, AMissingIdOrAnotherKindIsFound)
{
    const DialogTemplate tmpl{7, "T", 0, 0, {{10, CtrlKind::Edit, "", CS_NONE, {}}, {11, CtrlKind::CheckBox, "", CS_NONE, {}}}};
    const BoundControl bound[] = {{10, CtrlKind::Edit}, {11, CtrlKind::RadioButton}, {12, CtrlKind::Edit}};
    EXPECT_EQ(CheckBoundControls(&tmpl, bound), (std::vector<std::string>{
                                                   "control 11 of dialog 7 is of kind 3, not 4",
                                                   "dialog 7 has no control 12",
                                               }));
    EXPECT_EQ(CheckBoundControls(nullptr, bound), std::vector<std::string>{"no template"});
}

} // namespace

namespace {

// A radio that starts a group of its own while no other radio joins it is shown checked
// by the toolkit whatever its dialog says (a toolkit group always holds a checked radio).
TEST(DialogTemplates, NoRadioButtonStandsAloneInItsGroup)
{
    for (int32_t id = 0; id < 0x10000; ++id) {
        const DialogTemplate* t = FindDialogTemplate(id);
        if (!t)
            continue;
        std::vector<size_t> groupSizes;
        for (const ControlTemplate& c : t->controls) {
            if (c.kind != CtrlKind::RadioButton)
                continue;
            if ((c.style & CS_GROUP) || groupSizes.empty())
                groupSizes.push_back(0);
            ++groupSizes.back();
        }
        for (size_t size : groupSizes)
            EXPECT_GT(size, 1u) << "dialog " << id << " \"" << t->caption << "\" has a radio alone in its group";
    }
}

} // namespace
