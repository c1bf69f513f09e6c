// MarqueeCustomStatusBar: the main frame's status bar as a model. Four panes: the
// message pane (id 0: "Ready", or the prompt of the menu entry or button under the
// pointer) and the CAP, NUM and SCRL indicators, each showing its text while its key
// is locked. A marquee can take the whole bar with one scrolling text; while it runs
// the panes are hidden and texts set on the bar are ignored. The wx status bar mirrors
// it and hears every change.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MarqueeCustomStatusBar {
public:
    static constexpr uint32_t kBarId = 59393;
    static constexpr uint32_t kMessagePane = 0;

    struct Pane {
        uint32_t id;
        std::string text;
        bool stretch; // the message pane takes what the indicators leave
    };

    MarqueeCustomStatusBar();

    const std::vector<Pane>& Panes() const { return m_panes; }
    // The message pane's text; false (nothing changed) while a marquee runs.
    bool SetText(const std::string& text);
    // The prompt of a command (empty: "Ready"), as a menu entry under the pointer shows.
    bool ShowCommandPrompt(uint32_t commandId);
    // Back to "Ready".
    bool ShowIdleMessage();
    // The key-lock state of the indicators.
    void SetIndicators(bool caps, bool num, bool scroll);

    // The marquee: started with a text (or given a new one), stopped.
    bool StartMarquee(const std::string& text);
    void StopMarquee();
    bool HasMarquee() const { return m_marquee; }
    const std::string& MarqueeText() const { return m_marqueeText; }
    bool PanesShown() const { return !m_marquee; }

    std::function<void()> onChanged;

private:
    void Changed();
    void SetPane(uint32_t id, const std::string& text);

    std::vector<Pane> m_panes;
    bool m_marquee = false;
    std::string m_marqueeText;
};
