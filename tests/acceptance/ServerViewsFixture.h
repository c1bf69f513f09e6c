// What the tests of the console's view windows (Node Status, Event Log, the server table
// views) share: the demo document logged in, rows of the tree opened as a person opens
// them, the views opened from the View menu, and their grids and choices used with the
// mouse and the keyboard.
#pragma once

#include "acceptance/harness/Harness.h"

#include <algorithm>
#include <string>
#include <vector>

namespace acc {

class ServerViewsTest : public AcceptanceTest {
protected:
    // Starts the console on the demo document and waits for the server's items.
    Fields StartOnDemo(const std::string& document = {})
    {
        StartConsole({document.empty() ? WriteDemoDocument() : document});
        root = WaitForRoot(" - admin logged in");
        EXPECT_TRUE(WaitFor([&] {
            const std::optional<Fields> r = console.TreeRowAt(root.Get("path"));
            return r && r->Flag("children");
        })) << "the server's items never came:\n"
            << Describe(console.TreeRows());
        return root;
    }

    // The server root's row once its first column reads exactly text (a root without a
    // login shows only its state: "Not connected", "Trying to connect").
    Fields WaitForRootReading(const std::string& text)
    {
        return console.WaitForTreeRow(
            [&](const Fields& r) { return !Contains(r.Get("path"), ";") && r.Get("c1") == text; },
            "(a server root) reading \"" + text + "\"");
    }

    // The path of an item below the server's root ("Groups;Sales").
    std::string Below(const std::string& path) const { return root.Get("path") + ";" + path; }

    // Opens the row's ancestors with their expanders and wheels the tree until the row is
    // shown; the row as it is then.
    Fields Reveal(const std::string& path)
    {
        const std::vector<std::string> parts = Split(path, ';');
        std::string at;
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            at += (i ? ";" : "") + parts[i];
            const Fields row = console.WaitForTreeRow([&](const Fields& r) { return r.Get("path") == at; }, at);
            if (!row.Flag("expanded")) {
                ShowRow(row);
                console.ClickExpander(*console.TreeRowAt(at));
                EXPECT_TRUE(WaitFor([&] {
                    const std::optional<Fields> r = console.TreeRowAt(at);
                    return r && r->Flag("expanded");
                })) << "\"" << at << "\" did not open";
            }
        }
        const Fields row = console.WaitForTreeRow([&](const Fields& r) { return r.Get("path") == path; }, path);
        ShowRow(row);
        return console.TreeRowAt(path).value_or(Fields());
    }

    // Clicks the row (revealed first) and waits until it alone is selected.
    void SelectRow(const std::string& path)
    {
        auto selected = [&] {
            const std::optional<Fields> r = console.TreeRowAt(path);
            return r && r->Flag("selected") && SelectedRows().size() == 1;
        };
        console.ClickRow(Reveal(path));
        // Right after a menu or a box closes, the toolkit may take the first click as it lets
        // go of the pointer; a person clicks again.
        if (!WaitFor(selected, 3s))
            console.ClickRow(Reveal(path));
        EXPECT_TRUE(WaitFor(selected)) << "\"" << path << "\" was not selected";
    }

    std::vector<std::string> SelectedRows()
    {
        std::vector<std::string> paths;
        for (const Fields& r : console.TreeRows())
            if (r.Flag("selected"))
                paths.push_back(r.Get("path"));
        return paths;
    }

    // Brings the main view forward, selects the root and opens a view of the View menu.
    void OpenView(const std::string& view)
    {
        ASSERT_TRUE(console.ActivateTab(" - Main"));
        SelectRow(root.Get("path"));
        console.MenuClick({"View", "Views", view});
    }

    // Waits until the tab in front holds part in its title; its title.
    std::string WaitForFrontTab(const std::string& part)
    {
        std::string front;
        EXPECT_TRUE(WaitFor([&] { return Contains(front = console.FrontTab(), part); }))
            << "no tab with \"" << part << "\" came to the front; in front: \"" << front << "\"";
        return front;
    }

    // The first shown control of the page in front of that class.
    std::optional<Fields> FrontControl(const std::string& wxClass)
    {
        for (const Fields& c : console.FrontPage())
            if (c.Get("class") == wxClass && c.Flag("shown"))
                return c;
        return std::nullopt;
    }

    // The shown grid of the page in front, once it is there.
    Fields FrontGrid()
    {
        std::optional<Fields> grid;
        EXPECT_TRUE(WaitFor([&] { return (grid = FrontControl("wxGrid")).has_value(); }))
            << "no grid in front:\n" << Describe(console.FrontPage());
        return grid.value_or(Fields());
    }

    // The cells of a grid's rows, each row's texts by column.
    std::vector<std::vector<std::string>> Rows(const std::string& gridId)
    {
        std::vector<std::vector<std::string>> rows;
        for (const Fields& line : console.Grid(gridId))
            if (line.Has("row"))
                rows.push_back(line.List("cells"));
        return rows;
    }

    // Clicks a row's header, which selects the whole row, and waits until it is selected.
    void SelectGridRow(const Fields& grid, int row)
    {
        const std::optional<Fields> cell = console.GridCell(grid.Get("id"), row, 0);
        ASSERT_TRUE(cell && !cell->GetRect().Empty()) << "no row " << row << " in " << grid.Line();
        const Rect first = cell->GetRect(), whole = grid.GetRect();
        ASSERT_GT(first.x, whole.x) << "the grid shows no row headers: " << grid.Line();
        console.input.Click((whole.x + first.x) / 2, first.CentreY());
        EXPECT_TRUE(WaitFor([&] {
            for (const Fields& line : console.Grid(grid.Get("id")))
                if (line.Has("row") && line.Int("row") == row)
                    return line.Flag("selected");
            return false;
        })) << "the row header's click did not select the row:\n" << Describe(console.Grid(grid.Get("id")));
    }

    // The grid's column headers.
    std::vector<std::string> Columns(const std::string& gridId)
    {
        const Report grid = console.Grid(gridId);
        return grid.empty() ? std::vector<std::string>() : grid.front().List("columns");
    }

    // The index of a header among the grid's columns, -1 when none.
    static int ColumnOf(const std::vector<std::string>& columns, const std::string& header)
    {
        const auto it = std::find(columns.begin(), columns.end(), header);
        return it == columns.end() ? -1 : int(it - columns.begin());
    }

    // Chooses an entry of a choice or combo box with the keyboard, as a person who does not
    // open the list does: the box takes the focus, and the arrow keys walk to the entry.
    void ChooseWithKeys(const Fields& box, const std::string& entry, const std::string& windowId)
    {
        const std::vector<std::string> items = box.List("items");
        const auto target = std::find(items.begin(), items.end(), entry);
        ASSERT_NE(target, items.end()) << "no entry \"" << entry << "\" in " << box.Line();
        const std::string id = box.Get("id");
        auto now = [&] {
            for (const Fields& c : console.Controls(windowId))
                if (c.Get("id") == id)
                    return c;
            return Fields();
        };
        // A click opens the list; Escape closes it and leaves the focus on the box.
        const Rect r = box.GetRect();
        console.input.Click(r.CentreX(), r.CentreY());
        console.WaitForOpenMenus(10s);
        console.CloseMenus();
        ASSERT_TRUE(WaitFor([&] { return now().Flag("focused"); })) << "the box did not take the focus: " << now().Line();
        const long want = long(target - items.begin());
        for (int step = 0; step < int(items.size()) + 1 && now().Int("selection") != want; ++step) {
            const long at = now().Int("selection");
            console.input.Key(at < want ? "Down" : "Up");
            WaitFor([&] { return now().Int("selection") != at; }, 5s);
        }
        ASSERT_EQ(now().Int("selection"), want) << "the box did not come to \"" << entry << "\": " << now().Line();
    }

    Fields root;

private:
    // Wheels the tree until the row is on the screen.
    void ShowRow(const Fields& row)
    {
        const std::string path = row.Get("path");
        for (int turn = 0; turn < 40; ++turn) {
            const std::optional<Fields> r = console.TreeRowAt(path);
            if (!r || r->Flag("onscreen"))
                return;
            const std::optional<Fields> first = console.TreeRow([](const Fields& f) { return f.Flag("onscreen"); });
            if (!first)
                return;
            const Rect at = first->GetRect();
            const bool below = r->GetRect().y > at.y;
            console.input.Move(at.x + 20, at.CentreY());
            console.input.Click(at.x + 20, at.CentreY(), below ? 5 : 4);
            WaitFor([&] {
                const std::optional<Fields> moved = console.TreeRowAt(path);
                return moved && moved->GetRect().y != r->GetRect().y;
            }, 5s);
        }
        ADD_FAILURE() << "the row \"" << path << "\" could not be scrolled into view";
    }
};

} // namespace acc
