// The main frame's full-screen mode and its remembered bar layouts: entering it keeps
// the window placement and the bar layout of normal mode; leaving keeps the full-screen
// bar layout for the next time. The first full-screen mode shows only the floating
// "Full Screen" toolbar. A workspace keeps the mode and the layout of the other mode
// (the current layout is saved with the main window itself). Bar layouts are the
// toolkit's own texts.
#pragma once

#include "shell/workspace/WorkspaceTree.h"

#include <string>

class CFullScreenState {
public:
    bool IsOn() const { return m_on; }

    // Entering: returns the bar layout to apply, empty when none was captured yet (then
    // the frame shows the "Full Screen" toolbar on its own).
    std::string Enter(const WindowPlacement& placement, const std::string& currentLayout);
    // Leaving: what to put back, the normal placement and bar layout.
    void Leave(const std::string& currentLayout, WindowPlacement& placement, std::string& layout);

    // "Full Screen Mode" (1/0); while on, "Normal Mode Window Position" and the normal
    // layout, otherwise the full-screen layout ("Bar Layout").
    void Save(WorkspaceNode& node) const;
    // Nothing when "Full Screen Mode" cannot be read. Saved on: the normal layout and
    // placement are kept for leaving, the layout just restored becomes the full-screen
    // layout, and the result asks the frame to go full screen (true).
    bool Load(const WorkspaceNode& node, const std::string& currentLayout);

    const std::string& NormalLayout() const { return m_normalLayout; }
    const std::string& FullScreenLayout() const { return m_fullScreenLayout; }
    const WindowPlacement& NormalPlacement() const { return m_normalPlacement; }

private:
    bool m_on = false;
    WindowPlacement m_normalPlacement;
    std::string m_normalLayout;
    std::string m_fullScreenLayout;
};
