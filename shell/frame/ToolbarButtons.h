// The buttons each tool bar of the main frame shows, in their order (0 a separator).
// Every bar starts as it comes (FrameToolbars); the Customize sheet changes the bars it
// lists, and the workspace keeps each bar's list under "Toolbars\<bar id>" as the
// commands' numbers joined by commas. A list read back keeps only the commands the sheet
// offers; the view-filter combo, which exists once, stays on the first bar that has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class CWorkspaceValues;

class CToolbarButtons {
public:
    CToolbarButtons();

    // The bar's buttons; empty for a bar the frame does not have.
    const std::vector<uint32_t>& Buttons(uint32_t bar) const;
    // The commands the sheet offers: the buttons of the bars it lists, once each, in order.
    static const std::vector<uint32_t>& Commands();
    // The offered commands the bar does not show (the combo only while no bar shows it).
    std::vector<uint32_t> Available(uint32_t bar) const;
    // Puts a command (0: a separator) before the button at index (past the end: last);
    // false for a bar the sheet does not list or a command it may not take there.
    bool Insert(uint32_t bar, size_t index, uint32_t command);
    bool Remove(uint32_t bar, size_t index);
    // Moves the button at index one place up (-1) or down (+1).
    bool Move(uint32_t bar, size_t index, int delta);
    void Reset(uint32_t bar);

    void Save(CWorkspaceValues& values) const;
    // Bars without a value, or whose value holds no command, keep their buttons.
    void Load(const CWorkspaceValues& values);

    bool operator==(const CToolbarButtons&) const = default;

private:
    bool IsCustomizable(uint32_t bar) const;
    bool AnyBarShows(uint32_t command) const;

    std::map<uint32_t, std::vector<uint32_t>> m_bars;
};
