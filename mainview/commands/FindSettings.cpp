/*
 * Keeps the search settings, tests an item's text against them and walks the tree in display
 * order. FindAgain drives the search: it steps with NextFindItem, builds each item's text with
 * FindSearchText and asks FindMatches. The settings object also carries the search from one call
 * to the next through startItem and lastFound, so a repeated search goes on from the last hit and
 * ends where it first began.
 */
#include "mainview/commands/FindSettings.h"

#include "document/WorkspaceValues.h"
#include "mainview/MainTree.h"
#include "res/StringIds.h"
#include "ui/AdminMessageBox.h"

#include <algorithm>
#include <cctype>

namespace {

// Puts one backslash between the parts, so "Main View Find" and "WhatFind" give "Main View
// Find\WhatFind"; a section already ending in one gets no second.
std::string Key(const char* section, const char* name)
{
    std::string key = section;
    if (key.empty() || key.back() != '\\')
        key += '\\';
    return key + name;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The siblings an item sits among, in display order.
template <class F> CTreeItem* Sibling(const CMainTree& tree, const CTreeItem* item, F step)
{
    // Children and roots sit in different container types, so step is a generic lambda. It must
    // cope with end(), which it gets when the item is not in the list.
    if (const CTreeItem* parent = item->GetParent()) {
        const TreeChildren& children = parent->GetChildren();
        return step(children, children.find(item));
    }
    const std::vector<CTreeItem*>& roots = tree.GetRoots();
    auto it = std::find(roots.begin(), roots.end(), item);
    return step(roots, it);
}

CTreeItem* LastDescendant(CTreeItem* item)
{
    while (item && !item->GetChildren().empty())
        item = *item->GetChildren().rbegin();
    return item;
}

} // namespace

void CMainViewFindContenst::Reset()
{
    *this = CMainViewFindContenst();
}

bool CMainViewFindContenst::Load(const CWorkspaceValues* values, const char* section)
{
    // This also forgets startItem and lastFound, so a search under way does not survive a load.
    Reset();
    if (!section)
        return true;
    if (!values)
        return false;
    int32_t criterions = 0, columnsMask = 0;
    std::string text;
    if (!values->ReadInt(Key(section, "Criterions"), criterions, 0) ||
        !values->ReadInt(Key(section, "FindInCol"), columnsMask, 3) ||
        !values->ReadString(Key(section, "WhatFind"), text, std::string()))
        return false;
    // Save packs the same bits, so the two must change together. A value of 5 (1 + 4) means match
    // case and search backwards.
    matchCase = criterions & 1;
    wholeWord = criterions & 2;
    backwards = criterions & 4;
    exactPhrase = criterions & 8;
    columns = uint16_t(columnsMask);
    findText = text;
    loaded = 1;
    return true;
}

bool CMainViewFindContenst::Save(CWorkspaceValues* values, const char* section) const
{
    if (!section || !values)
        return false;
    const int32_t criterions = (matchCase ? 1 : 0) | (wholeWord ? 2 : 0) | (backwards ? 4 : 0) | (exactPhrase ? 8 : 0);
    values->WriteInt(Key(section, "Criterions"), criterions);
    values->WriteInt(Key(section, "FindInCol"), columns);
    values->WriteString(Key(section, "WhatFind"), findText);
    return true;
}

CMainViewFindContenst& GetMainViewFindSettings()
{
    static CMainViewFindContenst settings;
    return settings;
}

std::string FindSearchText(const CMainTree& tree, const CTreeItem& item, uint16_t columns)
{
    std::string text;
    for (int column = 0; column < 3; ++column) {
        // The line break is added for an unchosen column too, so the text has two breaks of its
        // own: with columns = 1 an item "Lab" gives "Lab\n\n". FindMatches takes these breaks as
        // column borders.
        if (column > 0)
            text += '\n';
        if (columns & (1u << column))
            text += tree.GetColumnText(&item, column);
    }
    return text;
}

bool FindMatches(const std::string& searchText, const CMainViewFindContenst& s)
{
    if (s.findText.empty())
        return false;
    const std::string haystack = s.matchCase ? searchText : Upper(searchText);
    const std::string needle = s.matchCase ? s.findText : Upper(s.findText);
    const size_t at = haystack.find(needle);
    if (at == std::string::npos)
        return false;
    const size_t end = at + needle.size();
    if (s.wholeWord) {
        // The occurrence with one character either side, trimmed, must be the text alone.
        size_t from = at > 0 ? at - 1 : at;
        size_t to = std::min(haystack.size(), end + 1);
        while (from < to && IsBlank(haystack[from]))
            ++from;
        while (to > from && IsBlank(haystack[to - 1]))
            --to;
        // Searching "bar" in "foo bar x" widens the hit to " bar ", which trims to 3 characters
        // and passes. In "foobar" the window is "obar", 4 characters, and fails, as does "bar,"
        // because punctuation is not blank.
        if (to - from != needle.size())
            return false;
    }
    // The hit must fill a column's text from border to border: "Lab" passes in "Lab\n\n" but not
    // in "Lab 2\n\n".
    if (s.exactPhrase) {
        if (at > 0 && haystack[at - 1] != '\n')
            return false;
        if (end < haystack.size() && haystack[end] != '\n')
            return false;
    }
    return true;
}

CTreeItem* NextFindItem(const CMainTree& tree, const CTreeItem* item, bool backwards)
{
    const std::vector<CTreeItem*>& roots = tree.GetRoots();
    if (roots.empty())
        return nullptr;
    if (!item)
        return backwards ? LastDescendant(roots.back()) : roots.front();
    if (!backwards) {
        if (!item->GetChildren().empty())
            return *item->GetChildren().begin();
        // Without children, the next item is the next sibling of the item or of its nearest
        // ancestor that has one. Running out of ancestors means the item was the last of the tree.
        for (const CTreeItem* at = item; at; at = at->GetParent()) {
            CTreeItem* next = Sibling(tree, at, [](const auto& list, auto it) -> CTreeItem* {
                if (it == list.end() || ++it == list.end())
                    return nullptr;
                return *it;
            });
            if (next)
                return next;
        }
        return roots.front();
    }
    CTreeItem* previous = Sibling(tree, item, [](const auto& list, auto it) -> CTreeItem* {
        if (it == list.end() || it == list.begin())
            return nullptr;
        return *--it;
    });
    // The mirror of the forward step: the item shown just above is the deepest last descendant of
    // the previous sibling, else the parent. A first root has neither and wraps to the end of the
    // tree.
    if (previous)
        return LastDescendant(previous);
    if (item->GetParent())
        return item->GetParent();
    return LastDescendant(roots.back());
}

CTreeItem* FindAgain(const CMainTree& tree, CTreeItem* selected, CMainViewFindContenst& s)
{
    if (tree.GetRoots().empty())
        return nullptr;
    CTreeItem* at = selected;
    if (!at) {
        // Nothing selected: the search begins with the first item (backwards the last)
        // and examines it too, rather than ending before it has looked at anything.
        at = NextFindItem(tree, nullptr, s.backwards);
        // When this first item is already the last hit, it is not reported again; the walk below
        // goes on from it and startItem stays.
        if (at != s.lastFound) {
            s.startItem = at;
            if (FindMatches(FindSearchText(tree, *at, s.columns), s)) {
                s.lastFound = at;
                return at;
            }
        }
    } else if (at != s.lastFound) {
        // A selection other than the last hit begins a new search. If the user still stands on the
        // hit, startItem is kept, so the wrap ends at the original start.
        s.startItem = at;
    }
    // One pass over the tree at most, even when the start item is gone.
    for (size_t steps = tree.GetItemCount() + 1; steps > 0; --steps) {
        at = NextFindItem(tree, at, s.backwards);
        // The start item ends the walk before its text is examined here.
        if (!at || at == s.startItem)
            break;
        if (FindMatches(FindSearchText(tree, *at, s.columns), s)) {
            s.lastFound = at;
            return at;
        }
    }
    AfxMessageBox(IDS_FINISHED_SEARCHING, MB_OK);
    // With no last hit, the next call takes the selected item as a new start.
    s.lastFound = nullptr;
    return nullptr;
}
