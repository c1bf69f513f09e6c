/*
 * Keeps the pane texts and the marquee state and calls onChanged after a change, so that a
 * mirroring window can follow. Message texts go through SetText, which a running marquee blocks;
 * the indicators go straight to SetPane and stay current behind it.
 */
#include "shell/frame/StatusBar.h"

#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "shell/frame/FrameCommands.h"

namespace {

} // namespace

MarqueeCustomStatusBar::MarqueeCustomStatusBar()
    : m_panes{{kMessagePane, LoadResString(IDS_IDLE_MESSAGE), true},
              {ID_INDICATOR_CAPS, std::string(), false},
              {ID_INDICATOR_NUM, std::string(), false},
              {ID_INDICATOR_SCRL, std::string(), false}}
{
}

void MarqueeCustomStatusBar::Changed()
{
    if (onChanged)
        onChanged();
}

void MarqueeCustomStatusBar::SetPane(uint32_t id, const std::string& text)
{
    // An unchanged text is not reported, which spares the listener needless updates.
    for (Pane& p : m_panes)
        if (p.id == id && p.text != text) {
            p.text = text;
            Changed();
        }
}

bool MarqueeCustomStatusBar::SetText(const std::string& text)
{
    // The refused text is not kept: after StopMarquee the pane shows what it held before the
    // marquee.
    if (m_marquee)
        return false;
    SetPane(kMessagePane, text);
    return true;
}

bool MarqueeCustomStatusBar::ShowCommandPrompt(uint32_t commandId)
{
    const std::string prompt = CommandPrompt(commandId);
    return SetText(prompt.empty() ? LoadResString(IDS_IDLE_MESSAGE) : prompt);
}

bool MarqueeCustomStatusBar::ShowIdleMessage()
{
    return SetText(LoadResString(IDS_IDLE_MESSAGE));
}

// Can call onChanged up to three times, once for each indicator that changes.
void MarqueeCustomStatusBar::SetIndicators(bool caps, bool num, bool scroll)
{
    SetPane(ID_INDICATOR_CAPS, caps ? LoadResString(ID_INDICATOR_CAPS) : std::string());
    SetPane(ID_INDICATOR_NUM, num ? LoadResString(ID_INDICATOR_NUM) : std::string());
    SetPane(ID_INDICATOR_SCRL, scroll ? LoadResString(ID_INDICATOR_SCRL) : std::string());
}

bool MarqueeCustomStatusBar::StartMarquee(const std::string& text)
{
    // Starting again replaces the text and notifies even if it is the same.
    m_marquee = true;
    m_marqueeText = text;
    Changed();
    return true;
}

void MarqueeCustomStatusBar::StopMarquee()
{
    if (!m_marquee)
        return;
    m_marquee = false;
    m_marqueeText.clear();
    Changed();
}
