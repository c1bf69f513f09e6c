// Finding items of the main view's tree by text: the settings (one object for the whole
// program, kept in the workspace under "Main View Find") and Find Again, which walks the
// tree from the selected item to the next item whose chosen columns hold the text,
// wrapping round once.
#pragma once

#include <cstdint>
#include <string>

class CMainTree;
class CTreeItem;
class CWorkspaceValues;

class CMainViewFindContenst {
public:
    virtual ~CMainViewFindContenst() = default;

    // Every field back to its default; with a section, the three workspace values: true
    // when all three were there (then they are taken and the loaded flag set), false when
    // one is missing (the defaults stay) or there are no values; true for no section.
    bool Load(const CWorkspaceValues* values, const char* section);
    // False for no section or no values.
    bool Save(CWorkspaceValues* values, const char* section) const;
    void Reset();

    bool matchCase = false;
    bool wholeWord = false;
    bool backwards = false;
    bool exactPhrase = false;
    uint16_t columns = 3; // bit 0 the item text, bit 1 "Number/Address", bit 2 "Connection State"
    std::string findText;
    uint32_t loaded = 0;
    // Where the current search began and what it found last. Handles only: compared,
    // never read, so an item deleted since does no harm.
    const CTreeItem* startItem = nullptr;
    const CTreeItem* lastFound = nullptr;
};

// The program's settings.
CMainViewFindContenst& GetMainViewFindSettings();

// The text an item offers to the search: the chosen columns' texts joined by line breaks.
std::string FindSearchText(const CMainTree& tree, const CTreeItem& item, uint16_t columns);
// Whether the search text holds the find text as the settings ask (case, whole word,
// exact phrase), judged by its first occurrence.
bool FindMatches(const std::string& searchText, const CMainViewFindContenst& settings);

// The item after (or, backwards, before) an item in display order of the fully expanded
// tree, wrapping round; null for an empty tree. From null: the first (last) item.
CTreeItem* NextFindItem(const CMainTree& tree, const CTreeItem* item, bool backwards);

// Find Again from the selected item (null: none selected). The item found becomes the
// last-found item; null when the walk came back to where it started (the last-found item
// is then cleared and the user is told "Finished searching the tree.").
CTreeItem* FindAgain(const CMainTree& tree, CTreeItem* selected, CMainViewFindContenst& settings);
