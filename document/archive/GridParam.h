// A grid layout of our own, what the grid kit's parameter object was: the columns (field,
// title, width, hidden, the column's style), the named styles, the display and print
// properties with the zoom, the default row height and column width, and the lists of
// layout changes that can be undone and redone. CGXSharedBrowseParam adds the layout
// version by which a stored layout is checked against the view's built-in one.
//
// Archive form of CGXGridParam (little-endian, inside the document's object archive):
//   DWORD "CRGL" marker, WORD form version (2), the name, the properties, WORD default
//   row height, WORD default column width, the columns (count; field id LONG, title,
//   width LONG, hidden BYTE, style), the styles map (next id LONG, count; id LONG, name,
//   system BYTE, style; then the user attributes' names), where a style is a DWORD of the
//   attributes it sets followed by each of them in a fixed order (GridStyle.cpp).
// CGXSharedBrowseParam writes a BYTE object version (2) and its layout version (LONG)
// first. The undo lists are not stored.
#pragma once

#include "document/archive/GridStylesMap.h"
#include "kernel/data/GridLayout.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CGridLayoutCommand;

// Print settings: the header and footer texts (rows of left, centre and right cells),
// the margins in tenths of a millimetre, the page and the printer chosen.
struct CGridPrintSettings {
    using Line = std::array<std::string, 3>;
    std::vector<Line> header;
    std::vector<Line> footer;
    std::array<int32_t, 4> margins{100, 100, 100, 100}; // left, top, right, bottom
    bool landscape = false;
    bool printGridLines = true;
    bool printRowHeaders = false;
    bool printColHeaders = true;
    std::string printer; // empty: the default printer
    int32_t paper = 0;   // a paper id of the print system, 0: its default
    bool operator==(const CGridPrintSettings&) const = default;
};

struct CGridProperties {
    static constexpr int32_t kMinZoom = 40;
    static constexpr int32_t kMaxZoom = 300;
    int32_t zoom = 100; // percent
    bool gridLines = true;
    bool rowHeaders = true;
    bool colHeaders = true;
    bool sortOnHeaderClick = true;
    uint32_t gridLineColour = 0xC0C0C0;
    CGridPrintSettings print;
    bool operator==(const CGridProperties&) const = default;
};

struct CGridColumn {
    int32_t fieldId = -1;
    std::string title;
    int32_t width = 100; // pixels at 100%
    bool hidden = false;
    CGridStyle style;
    bool operator==(const CGridColumn&) const = default;
};

class CGXGridParam : public CGridLayout {
public:
    static const CRuntimeClass kClass;
    static constexpr uint32_t kMarker = 0x4C475243; // "CRGL"
    static constexpr uint16_t kFormVersion = 2;
    static constexpr size_t kMaxColumns = 4096;
    static constexpr int32_t kMaxSize = 10000; // pixels: a width or a height

    CGXGridParam();
    ~CGXGridParam() override;
    // Copies the layout; the undo lists stay empty.
    CGXGridParam(const CGXGridParam& other);
    CGXGridParam& operator=(const CGXGridParam& other);

    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    bool Serialize(CArchive& ar) override;
    std::unique_ptr<CGridLayout> Clone() const override;
    // The layout alone (name, columns, styles, properties, default sizes).
    bool SameLayout(const CGXGridParam& other) const;

    std::string name;
    std::vector<CGridColumn> columns; // grid column c is columns[c - 1]
    CGridStylesMap styles;
    CGridProperties properties;
    int32_t defaultRowHeight = 22;
    int32_t defaultColWidth = 100;

    // ---- undo
    // While off, changes are not recorded (a layout being rebuilt or locked).
    bool IsUndoEnabled() const { return m_undoEnabled; }
    bool EnableUndo(bool on)
    {
        bool was = m_undoEnabled;
        m_undoEnabled = on;
        return was;
    }
    // A new change: onto the undo list (the redo list is emptied).
    void RecordChange(std::unique_ptr<CGridLayoutCommand> undo);
    std::deque<std::unique_ptr<CGridLayoutCommand>>& UndoList() { return m_undo; }
    std::deque<std::unique_ptr<CGridLayoutCommand>>& RedoList() { return m_redo; }
    void EmptyUndoLists();

protected:
    // The layout's own form, and the one of the classes above it.
    bool WriteLayout(CArchive& ar) const;
    bool ReadLayout(CArchive& ar);

private:
    // Newest first.
    std::deque<std::unique_ptr<CGridLayoutCommand>> m_undo;
    std::deque<std::unique_ptr<CGridLayoutCommand>> m_redo;
    bool m_undoEnabled = true;
};

class CGXSharedBrowseParam : public CGXGridParam {
public:
    static const CRuntimeClass kClass;
    static constexpr uint16_t kSchema = 0x100;
    static constexpr uint8_t kObjectVersion = 2;
    // "Invalid file version (Bad object version)"
    static constexpr uint32_t kStringBadObjectVersion = 1078;

    CGXSharedBrowseParam() = default;
    explicit CGXSharedBrowseParam(int32_t layoutVersion) : m_layoutVersion(layoutVersion) {}

    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    // Object version 2 with the layout version; 0 and 1 are read with layout version 0.
    // A newer object version, or a version 2 read into a parameter that has a layout
    // version already, is told to the user and stops the document (UserAbort).
    bool Serialize(CArchive& ar) override;
    std::unique_ptr<CGridLayout> Clone() const override;

    // -1 while not set.
    int32_t GetLayoutVersion() const { return m_layoutVersion; }
    void SetLayoutVersion(int32_t version) { m_layoutVersion = version; }
    // Takes the other's layout (and its layout version), keeping this one's name, with
    // undo recording off meanwhile.
    void CopyLayoutFrom(const CGXSharedBrowseParam& other);

private:
    int32_t m_layoutVersion = -1;
};

// Checks a stored layout against a view's built-in version: the same version is left
// alone; a newer one is told to the user; one below the minimum is rebuilt by reset;
// any other takes the new layout from create, keeping the user's presentation choices
// by style name. True when the stored layout was changed (or replaced by reset).
bool CheckLayoutVersion(CGXSharedBrowseParam& stored, int32_t version, int32_t minimum,
                        const std::function<std::unique_ptr<CGXSharedBrowseParam>()>& create,
                        const std::function<void(CGXSharedBrowseParam&)>& reset);

// The classes of the layouts, for a loading archive.
std::span<const CRuntimeClass* const> GridLayoutArchiveClasses();
