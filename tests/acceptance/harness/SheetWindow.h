// A property sheet window as the acceptance tests read it: its controls, the category bar,
// the tabs of the category shown and whether Apply is lit.
#pragma once

#include "acceptance/harness/Harness.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace acc {

inline std::optional<Fields> SheetControl(Console& console, const Fields& sheet,
                                          const std::function<bool(const Fields&)>& match)
{
    for (const Fields& c : console.Controls(sheet.Get("id")))
        if (match(c))
            return c;
    return std::nullopt;
}

inline std::optional<Fields> SheetCategoryBar(Console& console, const Fields& sheet)
{
    return SheetControl(console, sheet, [](const Fields& c) { return c.Get("type") == "ShortcutList" && c.Flag("shown"); });
}

inline std::vector<std::string> SheetTabs(Console& console, const Fields& sheet)
{
    const std::optional<Fields> book =
        SheetControl(console, sheet, [](const Fields& c) { return c.Get("class") == "wxNotebook"; });
    return book ? book->List("tabs") : std::vector<std::string>();
}

inline bool SheetApplyEnabled(Console& console, const Fields& sheet)
{
    return Dialog(console, sheet).Button("Apply").Flag("enabled");
}

} // namespace acc
