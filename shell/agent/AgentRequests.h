// The requests an outside GUI test tool sends the running console, and their answers.
// The tool cannot look inside the console's own trees and tool bars, so it asks: each
// request is a code, and an exchange area of 4096 bytes carries the parameters in and the
// results out. D0..D3 are the area's first four 32-bit little-endian integers; a text is
// NUL-terminated at the area's start (one of 4096 bytes fills it without a terminator).
//
// Items of the tree are the tree's own 32-bit handles (0: none), as the tool got them
// from earlier answers. A path is the texts of an item and its ancestors from the top,
// joined by ";". A row is a visible line of the tree in display order.
//
// AgentTree and AgentToolbar are what the window layer shows; the handler only reads and
// drives them, on the UI thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace agent {

inline constexpr size_t kAreaSize = 4096;

struct Area {
    std::array<uint8_t, kAreaSize> bytes{};

    int32_t D(int index) const;
    void SetD(int index, int32_t value);
    // The text at the start, never read past the area's end.
    std::string Text(size_t limit = kAreaSize) const;
    // Writes text cut to the area (terminated when there is room).
    void SetText(std::string_view text);
};

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

using ItemId = uint32_t;

// Hit flags of a point, as far as the handler needs them.
inline constexpr uint32_t kOnStateImage = 0x40;

class AgentTree {
public:
    virtual ~AgentTree() = default;
    // "SECTreeCtrl" for a tree control, "SECTreeView" for a tree view.
    virtual std::string ClassName() const = 0;
    virtual bool Exists(ItemId item) const = 0;
    // First child of item (of the top level for 0), next sibling, parent (0 at the top).
    virtual ItemId FirstChild(ItemId item) const = 0;
    virtual ItemId NextSibling(ItemId item) const = 0;
    virtual ItemId Parent(ItemId item) const = 0;
    virtual std::string Text(ItemId item) const = 0;
    virtual bool Expand(ItemId item) = 0;
    virtual bool Collapse(ItemId item) = 0;
    virtual bool IsExpanded(ItemId item) const = 0;
    // Expands the ancestors and scrolls the item into view.
    virtual bool EnsureVisible(ItemId item) = 0;
    virtual bool Select(ItemId item) = 0;
    // Selected flag of one item (a tree view answers false).
    virtual bool IsSelected(ItemId item) const = 0;
    virtual std::vector<ItemId> SelectedItems() const = 0;
    // State image: 1 unchecked, 2 checked, 3 third state, 0 none.
    virtual int StateImage(ItemId item) const = 0;
    // The visible lines in display order.
    virtual std::vector<ItemId> Rows() const = 0;
    virtual bool ItemRect(ItemId item, Rect& out) const = 0;
    virtual bool LabelRect(ItemId item, Rect& out) const = 0;
    virtual bool IconRect(ItemId item, Rect& out) const = 0;
    // The item at a client point (0: none) and the hit flags there.
    virtual ItemId HitTest(int32_t x, int32_t y, uint32_t& flags) const = 0;
    // Where the point (0, 0) of the coordinates above is on the screen; false when the
    // tree is not on the screen.
    virtual bool ScreenOrigin(int32_t& /*x*/, int32_t& /*y*/) const { return false; }
};

class AgentToolbar {
public:
    struct Button {
        uint32_t command = 0;
        uint32_t style = 0; // 0x1 separator; 0x80000 not a real button either
        Rect rect;
    };
    virtual ~AgentToolbar() = default;
    virtual std::vector<Button> Buttons() const = 0;
    // The tool bar kit's current button index.
    virtual int32_t CurrentIndex() const = 0;
    // The string resource of a command (menu prompt, line break, tool tip).
    virtual std::string CommandString(uint32_t command) const;
};

// The separator of lists of paths, from the value "HL_LISTVIEW_ITEM_SEPARATOR_STRING" of
// section "WrCfg" of the tool's profile file (at most 64 characters; empty when absent).
std::string ReadListSeparator(const std::string& profilePath);
// Where the tool keeps that file: $XDG_CONFIG_HOME/tarn/wrun.ini.
std::string DefaultProfilePath();

// Reports (target kUiTarget of TestAgent.h): texts a harness reads to know the program's
// state as a person sees it. A request's area holds D0 = chunk k; a report starts with
// k = 0, its argument the text from byte 4 on, and is built whole then; k > 0 reads
// bytes k x 4096 onwards of the report built last (by this connection). The answer is
// -1 when more chunks follow, 1 for the last, 0 when there is no such report, what it
// names is not there, or k is outside it.
//
// A report is lines (LF); a line is fields separated by TAB, each "name=value". Values
// escape backslash, TAB, LF and CR as \\, \t, \n, \r; lists inside a value (items,
// labels, cells) are joined by the unit separator 0x1F. Rectangles are "x,y,w,h" on the
// screen. Window ids are the agent's own texts; they name a window while it lives.
enum Report : uint32_t {
    kReportWindows = 1,  // top-level windows: id class title rect shown modal active focus kind
    kReportControls = 2, // argument: a window id; its controls, depth first, "depth" counting from 0
    kReportMenuBar = 3,  // argument: a window id (empty: the main frame); the bar's entries and items
    kReportOpenMenus = 4,// the menus open now (bar, context and submenus), items with rectangles
    kReportGrid = 5,     // argument: a grid's id [row col]; its cells, or one cell with its rectangle
    kReportTree = 6,     // the main view's rows: path, the three columns, bold, grey, state image, rect...
    kReportProgram = 7,  // asserts seen, the active window, the focused control
};

// Escapes a value of a report's field; UnescapeReportValue undoes it.
std::string EscapeReportValue(std::string_view value);
std::string UnescapeReportValue(std::string_view value);
// The fields of a report's line, by name, their values unescaped.
std::map<std::string, std::string> ParseReportLine(std::string_view line);
// Joins list parts with the unit separator.
std::string JoinReportList(const std::vector<std::string>& parts);

class AgentTargets;

class RequestHandler {
public:
    explicit RequestHandler(std::string profilePath = DefaultProfilePath());

    // The answer of a request; null targets answer 0.
    int32_t HandleTree(AgentTree* tree, uint32_t code, Area& area);
    int32_t HandleToolbar(const AgentToolbar* toolbar, uint32_t code, Area& area);
    int32_t HandleReport(AgentTargets& targets, uint32_t code, Area& area);

private:
    struct ChunkedList {
        std::string text;
        bool built = false;
    };
    // Copies chunk k of list into the area: -1 when more follow, 1 for the last, 0 for a
    // chunk outside the list.
    static int32_t CopyChunk(const ChunkedList& list, int64_t k, Area& area);
    std::string Separator() const;

    std::string m_profilePath;
    ChunkedList m_rows;    // every row's path
    ChunkedList m_checked; // the checked rows' paths
    ChunkedList m_report;  // the report built last
};

// Path helpers, shared with tests of the window layer.
bool ItemPath(const AgentTree& tree, ItemId item, std::string& out);
// Walks a path from the top, expanding each item passed when expand is set; 0 when a part
// matches no child (exactly, case-sensitive).
ItemId FindPath(AgentTree& tree, std::string_view path, bool expand);

} // namespace agent
