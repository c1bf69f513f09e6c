// How the main view looks, for the whole program: column headers, whole-row
// highlighting, grid lines, word wrap, large images, animated expanding, and per node
// kind an item style (text colour, bold, inverse background, a sound when such an item
// is inserted). Kept in the workspace's value store, which is the master copy: a view
// reads the options again whenever it applies them.
#pragma once

#include "document/WorkspaceValues.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class CAdminDoc;

struct MVItemStyleTag {
    static constexpr size_t kMaxSound = 259;
    uint32_t colour = 0;          // COLORREF, 0x00BBGGRR
    bool useDefault = true;       // the kind's built-in style counts instead of this one
    bool inverseBackground = false;
    bool bold = false;
    std::string soundFile;        // played when an item of the kind is inserted; empty: none
    bool operator==(const MVItemStyleTag&) const = default;
};

// A view that applies the options (registered while it is open).
class CMainViewOptionsClient {
public:
    virtual ~CMainViewOptionsClient() = default;
    virtual void ApplyOptions(bool forceRepaint) = 0;
};

class CMainViewOptions {
public:
    CMainViewOptions();

    bool columnHeaders = true;
    bool highlightSubItems = true;   // whole-row highlighting
    bool linesBetweenColumns = true;
    bool linesBetweenItems = false;
    bool wordWrap = false;
    bool largeImages = false;
    bool animate = false;
    int32_t maxAnimate = 5;
    std::map<uint64_t, MVItemStyleTag> styles; // one per styled kind

    // The kinds that have styles, in the order the options page lists them.
    static std::span<const uint64_t> StyledKinds();
    // The built-in style of a kind (the general one for most kinds).
    static const MVItemStyleTag& GetDefaultStyle(uint64_t kind);
    // The style an item of the kind is drawn with: its own, or the built-in one while its
    // own says so; null for a kind without a style.
    const MVItemStyleTag* FindStyleInUse(uint64_t kind) const;
    // As FindStyleInUse, the general style for a kind without one.
    const MVItemStyleTag& GetStyleInUse(uint64_t kind) const;

    // Reads every value from the store; absent values take their defaults.
    void Load(const CWorkspaceValues& values);
    // Writes every value, then every registered view applies the options.
    void Save(CWorkspaceValues& values);

    // The workspace's store the options live in: every view reads the options from it
    // again before it applies them (Reload), so the store is the master copy. Null: the
    // options are only what they hold.
    void SetStore(CWorkspaceValues* store) { m_store = store; }
    CWorkspaceValues* GetStore() const { return m_store; }
    void Reload()
    {
        if (m_store)
            Load(*m_store);
    }

    void RegisterView(CMainViewOptionsClient* view);
    void UnregisterView(CMainViewOptionsClient* view);
    size_t GetViewCount() const { return m_views.size(); }

    // The key part of a kind's style values: the 64-bit kind in upper-case hexadecimal.
    static std::string KindKeyName(uint64_t kind);
    // A kind without a name has no values in the store.
    static std::string KindName(uint64_t kind);

private:
    std::vector<CMainViewOptionsClient*> m_views;
    CWorkspaceValues* m_store = nullptr;
};

// The options of the whole program, which every main view of it registers with.
CMainViewOptions& GetMainViewOptions();

// One entry of the options page's list of kinds: the kind's name and picture (an icon
// id, the one its items show in the tree), indented below its folder when the two are
// listed together.
struct StyleListEntry {
    uint64_t kind;
    std::string text;
    uint32_t picture;
    int indent;
};
std::vector<StyleListEntry> BuildStyleList();

// The colours an item is drawn with. drawnSelected: the item is selected, the view has
// the focus, and the cell is the first or whole-row highlighting is on.
struct ItemColours {
    bool styled = false;        // false: the tree's own colours
    uint32_t text = 0;
    bool hasBackground = false;
    uint32_t background = 0;
    bool bold = false;
};
ItemColours GetItemColours(const CMainViewOptions& options, uint64_t kind, bool drawnSelected);
// The background of a selected row's cells with whole-row highlighting.
bool GetSelectedCellBackground(const CMainViewOptions& options, uint64_t kind, uint32_t& background);

// The first column's heading and whether the header is bold: the filter in use while it
// is not the entire system.
struct HeaderState {
    std::string heading;
    bool bold = false;
};
HeaderState GetHeaderState(const CAdminDoc& doc);
// The headings of the three columns, in order.
std::vector<std::string> GetColumnHeadings();

// The three column widths kept in the workspace; a width read is taken when above 0.
void LoadColumnWidths(const CWorkspaceValues& values, int32_t widths[3]);
void SaveColumnWidths(CWorkspaceValues& values, const int32_t widths[3]);
