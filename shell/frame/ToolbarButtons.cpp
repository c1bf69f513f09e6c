/*
 * Holds each toolbar's button list, starting from the defaults, and lets the customizable ones be
 * edited, reset, saved and loaded. Insert and Load refuse a command the bar already has, though
 * separators (0) may repeat. The view-filter combo is kept to one bar at a time: Available
 * withholds it while a bar shows it, and Reset and Load leave it out where another bar has it.
 */
#include "shell/frame/ToolbarButtons.h"

#include "document/WorkspaceValues.h"
#include "shell/frame/FrameToolbars.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

std::string KeyOf(uint32_t bar)
{
    return "Toolbars\\" + std::to_string(bar);
}

bool Contains(const std::vector<uint32_t>& list, uint32_t command)
{
    return std::find(list.begin(), list.end(), command) != list.end();
}

} // namespace

CToolbarButtons::CToolbarButtons()
{
    for (const ToolbarTemplate& bar : DefaultToolbars())
        m_bars[bar.id] = bar.buttons;
}

const std::vector<uint32_t>& CToolbarButtons::Buttons(uint32_t bar) const
{
    // Shared empty list, so that the returned reference stays valid for an unknown bar.
    static const std::vector<uint32_t> none;
    auto it = m_bars.find(bar);
    return it == m_bars.end() ? none : it->second;
}

const std::vector<uint32_t>& CToolbarButtons::Commands()
{
    // Built once from the default bars, not the edited ones, so a command removed from every bar
    // can still be offered. Each customizable bar needs a template, as the result of FindToolbar
    // is used directly.
    static const std::vector<uint32_t> commands = [] {
        std::vector<uint32_t> all;
        for (uint32_t bar : CustomizableToolbars())
            for (uint32_t command : FindToolbar(bar)->buttons)
                if (command && !Contains(all, command))
                    all.push_back(command);
        return all;
    }();
    return commands;
}

bool CToolbarButtons::IsCustomizable(uint32_t bar) const
{
    const std::vector<uint32_t> bars = CustomizableToolbars();
    return std::find(bars.begin(), bars.end(), bar) != bars.end();
}

bool CToolbarButtons::AnyBarShows(uint32_t command) const
{
    return std::any_of(m_bars.begin(), m_bars.end(), [command](const auto& b) { return Contains(b.second, command); });
}

std::vector<uint32_t> CToolbarButtons::Available(uint32_t bar) const
{
    std::vector<uint32_t> available;
    if (!IsCustomizable(bar))
        return available;
    const uint32_t combo = ViewFilterComboButton().id;
    // An ordinary command may sit on several bars, so just this bar's list counts; for the combo
    // all bars do.
    for (uint32_t command : Commands())
        if (!Contains(Buttons(bar), command) && (command != combo || !AnyBarShows(combo)))
            available.push_back(command);
    return available;
}

bool CToolbarButtons::Insert(uint32_t bar, size_t index, uint32_t command)
{
    if (!IsCustomizable(bar))
        return false;
    if (command != 0 && !Contains(Available(bar), command))
        return false;
    std::vector<uint32_t>& buttons = m_bars[bar];
    // An index past the end appends: with 4 buttons, index 9 becomes 4.
    buttons.insert(buttons.begin() + long(std::min(index, buttons.size())), command);
    return true;
}

bool CToolbarButtons::Remove(uint32_t bar, size_t index)
{
    if (!IsCustomizable(bar) || index >= Buttons(bar).size())
        return false;
    std::vector<uint32_t>& buttons = m_bars[bar];
    buttons.erase(buttons.begin() + long(index));
    return true;
}

bool CToolbarButtons::Move(uint32_t bar, size_t index, int delta)
{
    // Unsigned wrap is intended: index 0 with delta -1 gives the largest size_t, which the range
    // test on the target then refuses.
    const size_t to = index + size_t(int64_t(delta));
    if (!IsCustomizable(bar) || (delta != 1 && delta != -1) || index >= Buttons(bar).size() || to >= Buttons(bar).size())
        return false;
    std::swap(m_bars[bar][index], m_bars[bar][to]);
    return true;
}

void CToolbarButtons::Reset(uint32_t bar)
{
    const ToolbarTemplate* tmpl = FindToolbar(bar);
    if (!tmpl || !IsCustomizable(bar))
        return;
    // The combo comes back with its bar only when no other bar took it meanwhile.
    const uint32_t combo = ViewFilterComboButton().id;
    std::vector<uint32_t>& buttons = m_bars[bar];
    // Emptied before the loop, so that a combo on this bar does not count as taken by another.
    buttons.clear();
    for (uint32_t command : tmpl->buttons)
        if (command != combo || !AnyBarShows(combo))
            buttons.push_back(command);
}

void CToolbarButtons::Save(CWorkspaceValues& values) const
{
    for (uint32_t bar : CustomizableToolbars()) {
        std::string text;
        for (uint32_t command : Buttons(bar)) {
            // Buttons 5, 0, 7 are saved as "5,0,7", separators included.
            if (!text.empty())
                text += ',';
            text += std::to_string(command);
        }
        values.WriteString(KeyOf(bar), text);
    }
}

void CToolbarButtons::Load(const CWorkspaceValues& values)
{
    // Read all first: the combo goes to the first bar, in the sheet's order, that names it.
    std::map<uint32_t, std::vector<uint32_t>> read;
    for (uint32_t bar : CustomizableToolbars()) {
        std::string text;
        if (!values.ReadString(KeyOf(bar), text, std::string()))
            continue;
        std::vector<uint32_t> buttons;
        size_t at = 0;
        // In "12,,7" the parts are "12", an empty one that is skipped, and "7"; then at is 6, past
        // the size of 5, and the loop ends.
        while (at <= text.size()) {
            const size_t end = std::min(text.find(',', at), text.size());
            uint32_t command = 0;
            const auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + end, command);
            // The whole part has to be a number: "12x" stops short of its end, and a value beyond
            // 32 bits gives an error.
            const bool number = ec == std::errc() && ptr == text.data() + end && end > at;
            if (number && (command == 0 || (Contains(Commands(), command) && !Contains(buttons, command))))
                buttons.push_back(command);
            at = end + 1;
        }
        // A list without a single command is left out, and the bar keeps the buttons it has.
        if (std::any_of(buttons.begin(), buttons.end(), [](uint32_t c) { return c != 0; }))
            read[bar] = std::move(buttons);
    }
    const uint32_t combo = ViewFilterComboButton().id;
    bool comboPlaced = false;
    for (uint32_t bar : CustomizableToolbars()) {
        auto it = read.find(bar);
        std::vector<uint32_t>& buttons = m_bars[bar];
        if (it != read.end())
            buttons = std::move(it->second);
        // A bar without a saved list takes part with its current buttons. If File's saved list
        // names the combo and View has none saved, File comes first and keeps it, and View loses
        // its own.
        if (Contains(buttons, combo)) {
            if (comboPlaced)
                buttons.erase(std::find(buttons.begin(), buttons.end(), combo));
            comboPlaced = true;
        }
    }
}
