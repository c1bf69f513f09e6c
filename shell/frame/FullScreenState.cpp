/*
 * Swaps two bar layouts as the mode changes: Enter stores the normal one and hands back the
 * full-screen one, Leave does the reverse. Save writes one layout under the same key in either
 * mode, so Load has to know the mode before it can tell which layout the text is.
 */
#include "shell/frame/FullScreenState.h"

namespace {

constexpr const char* kMode = "Full Screen Mode";
constexpr const char* kPlacement = "Normal Mode Window Position";
constexpr const char* kLayout = "Bar Layout";

} // namespace

std::string CFullScreenState::Enter(const WindowPlacement& placement, const std::string& currentLayout)
{
    m_normalPlacement = placement;
    m_normalLayout = currentLayout;
    m_on = true;
    return m_fullScreenLayout;
}

void CFullScreenState::Leave(const std::string& currentLayout, WindowPlacement& placement, std::string& layout)
{
    m_fullScreenLayout = currentLayout;
    m_on = false;
    placement = m_normalPlacement;
    layout = m_normalLayout;
}

void CFullScreenState::Save(WorkspaceNode& node) const
{
    workspace::WriteInt(node, kMode, m_on ? 1 : 0);
    if (m_on) {
        workspace::WriteBytes(node, kPlacement, m_normalPlacement.Encode());
        workspace::WriteText(node, kLayout, m_normalLayout);
    } else {
        workspace::WriteText(node, kLayout, m_fullScreenLayout);
    }
}

bool CFullScreenState::Load(const WorkspaceNode& node, const std::string& currentLayout)
{
    int32_t mode = 0;
    if (!workspace::ReadInt(node, kMode, mode))
        return false;
    std::string layout;
    workspace::ReadText(node, kLayout, layout);
    if (mode == 0) {
        m_fullScreenLayout = layout;
        // False here too: the frame has nothing to switch, and the next Enter returns the layout
        // just read.
        return false;
    }
    m_normalLayout = layout;
    std::vector<uint8_t> bytes;
    // When the placement cannot be read, the one already held stays.
    if (workspace::ReadBytes(node, kPlacement, bytes))
        m_normalPlacement.Decode(bytes);
    m_fullScreenLayout = currentLayout;
    m_on = true;
    return true;
}
