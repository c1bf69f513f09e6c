// The tool bars' Customize sheet: the "Toolbars" page shows or hides each bar and puts a
// bar's buttons back as they came; the "Commands" page sets which buttons a bar shows and
// their order. Both edit one ToolbarCustomizing, which the frame applies on OK.
#pragma once

#include "res/dialogs/ToolbarCustomizeIds.h"
#include "shell/frame/ToolbarButtons.h"
#include "ui/PropertySheet.h"

#include <cstdint>
#include <functional>
#include <map>

struct ToolbarCustomizing {
    std::map<uint32_t, bool> shown; // by bar
    CToolbarButtons buttons;
};

class CToolbarsPage : public CPropertyPage, public ToolbarsPageIds {
public:
    explicit CToolbarsPage(ToolbarCustomizing& state);
    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;

private:
    ToolbarCustomizing& m_state;
};

class CToolbarCommandsPage : public CPropertyPage, public ToolbarCommandsPageIds {
public:
    explicit CToolbarCommandsPage(ToolbarCustomizing& state);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    // The bar whose buttons the page shows.
    uint32_t GetShownBar() const;

private:
    // The two lists again for the chosen bar, the button at selected chosen.
    void ShowBar(int32_t selected);
    void EnableButtons();
    int32_t SelectedButton() const;

    ToolbarCustomizing& m_state;
};

// Runs the sheet on a copy of state; OK and Apply hand the user's choices to apply.
// True on OK.
bool RunToolbarCustomizeSheet(const ToolbarCustomizing& state, const std::function<void(const ToolbarCustomizing&)>& apply);
