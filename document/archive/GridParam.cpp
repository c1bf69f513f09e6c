/*
 * Holds a grid layout's copying, undo bookkeeping and archive form, and brings stored layouts up
 * to a view's version. Serialize picks WriteLayout or ReadLayout by the archive's direction; the
 * two must handle the same fields in the same order, as must each pair of Write and Read helpers.
 * Reading checks counts and ranges as it goes and fills a temporary layout, which is assigned only
 * at the end. The shared class puts its own version fields in front of that form, and
 * CheckLayoutVersion later compares the version it read with the one a view expects.
 */
#include "document/archive/GridParam.h"

#include "document/archive/GridUndo.h"
#include "infra/Trace.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"

#include <algorithm>

namespace {

// The creation function that each class record below holds; it needs a type that can be built
// without arguments.
template <class T> std::unique_ptr<CObject> Make()
{
    return std::make_unique<T>();
}

// A zoom past what the zoom commands reach is brought back into their range.
constexpr int32_t kLargestZoom = 330;

void WriteLines(CArchive& ar, const std::vector<CGridPrintSettings::Line>& lines)
{
    // Only the number of lines is stored. A line is a fixed array of three cells, so it needs no
    // count of its own.
    ar.WriteCount(uint32_t(lines.size()));
    for (const auto& line : lines)
        for (const std::string& cell : line)
            ar.WriteString(cell);
}

bool ReadLines(CArchive& ar, std::vector<CGridPrintSettings::Line>& lines)
{
    uint32_t count = 0;
    if (!ar.ReadCount(count))
        return false;
    // Checked before the allocation, so a damaged count cannot ask for huge memory. Each line
    // needs at least 3 bytes, one for each cell's string: with 30 bytes left, more than 10 lines
    // are impossible.
    if (count > (ar.GetSize() - ar.GetPosition()) / 3)
        return ar.Fail(ArchiveError::BadLength);
    lines.assign(count, {});
    for (auto& line : lines)
        for (std::string& cell : line)
            if (!ar.ReadString(cell))
                return false;
    return true;
}

void WriteProperties(CArchive& ar, const CGridProperties& p)
{
    ar.WriteLong(p.zoom);
    // One bit for each switch, which ReadProperties takes apart with the same values. All four on
    // give 15; without row headers it is 13.
    ar.WriteByte(uint8_t((p.gridLines ? 1 : 0) | (p.rowHeaders ? 2 : 0) | (p.colHeaders ? 4 : 0) |
                         (p.sortOnHeaderClick ? 8 : 0)));
    ar.WriteDWord(p.gridLineColour);
    const CGridPrintSettings& s = p.print;
    WriteLines(ar, s.header);
    WriteLines(ar, s.footer);
    for (int32_t m : s.margins)
        ar.WriteLong(m);
    ar.WriteByte(uint8_t((s.landscape ? 1 : 0) | (s.printGridLines ? 2 : 0) | (s.printRowHeaders ? 4 : 0) |
                         (s.printColHeaders ? 8 : 0)));
    ar.WriteString(s.printer);
    ar.WriteLong(s.paper);
}

bool ReadProperties(CArchive& ar, CGridProperties& p)
{
    uint8_t flags = 0;
    if (!ar.ReadLong(p.zoom) || !ar.ReadByte(flags) || !ar.ReadDWord(p.gridLineColour))
        return false;
    // Only the low four bits are in use, so a larger value cannot have come from WriteProperties.
    if (flags > 15)
        return ar.Fail(ArchiveError::BadSchema);
    // An odd zoom does not fail the load, unlike a bad flag or margin: 500 becomes 330 and 10
    // becomes 40.
    p.zoom = std::clamp(p.zoom, CGridProperties::kMinZoom, kLargestZoom);
    p.gridLines = flags & 1;
    p.rowHeaders = flags & 2;
    p.colHeaders = flags & 4;
    p.sortOnHeaderClick = flags & 8;
    // Keeps the three colour bytes and drops the top one.
    p.gridLineColour &= 0xFFFFFF;
    CGridPrintSettings& s = p.print;
    if (!ReadLines(ar, s.header) || !ReadLines(ar, s.footer))
        return false;
    for (int32_t& m : s.margins) {
        if (!ar.ReadLong(m))
            return false;
        // Up to a metre: more is a damaged file.
        if (m < 0 || m > 10000)
            return ar.Fail(ArchiveError::BadSchema);
    }
    if (!ar.ReadByte(flags) || !ar.ReadString(s.printer) || !ar.ReadLong(s.paper))
        return false;
    if (flags > 15)
        return ar.Fail(ArchiveError::BadSchema);
    s.landscape = flags & 1;
    s.printGridLines = flags & 2;
    s.printRowHeaders = flags & 4;
    s.printColHeaders = flags & 8;
    return true;
}

// Reads a default row height or column width, from 1 to 10000. The output is set only on success.
// Zero is refused here, whereas a single column may have width 0.
bool ReadSize(CArchive& ar, int32_t& out)
{
    uint16_t v = 0;
    if (!ar.ReadWord(v))
        return false;
    if (v == 0 || v > CGXGridParam::kMaxSize)
        return ar.Fail(ArchiveError::BadSchema);
    out = v;
    return true;
}

} // namespace

const CRuntimeClass CGXGridParam::kClass = {"CGXGridParam", 1, &Make<CGXGridParam>};
const CRuntimeClass CGXSharedBrowseParam::kClass = {
    "CGXSharedBrowseParam", CRuntimeClass::kVersionableSchema | CGXSharedBrowseParam::kSchema,
    &Make<CGXSharedBrowseParam>};

std::span<const CRuntimeClass* const> GridLayoutArchiveClasses()
{
    // Static, because the returned span only points at the array and does not keep it alive.
    static const CRuntimeClass* const classes[] = {&CGXGridParam::kClass, &CGXSharedBrowseParam::kClass};
    return classes;
}

// ---------------------------------------------------------------- CGXGridParam

CGXGridParam::CGXGridParam() = default;
// Defined here and not in the header, where CGridLayoutCommand is only declared: destroying the
// undo lists needs the complete type.
CGXGridParam::~CGXGridParam() = default;

// Written by hand because the undo lists hold unique_ptrs, which cannot be copied. A new layout
// field must be added here, in the assignment and in SameLayout, or it is lost or ignored without
// an error. Recording starts switched on in the copy.
CGXGridParam::CGXGridParam(const CGXGridParam& other)
    : CGridLayout(other), name(other.name), columns(other.columns), styles(other.styles),
      properties(other.properties), defaultRowHeight(other.defaultRowHeight), defaultColWidth(other.defaultColWidth)
{
}

// Leaves this object's own undo lists and its recording switch as they are.
CGXGridParam& CGXGridParam::operator=(const CGXGridParam& other)
{
    if (this != &other) {
        name = other.name;
        columns = other.columns;
        styles = other.styles;
        properties = other.properties;
        defaultRowHeight = other.defaultRowHeight;
        defaultColWidth = other.defaultColWidth;
    }
    return *this;
}

std::unique_ptr<CGridLayout> CGXGridParam::Clone() const
{
    return std::make_unique<CGXGridParam>(*this);
}

bool CGXGridParam::SameLayout(const CGXGridParam& o) const
{
    return name == o.name && columns == o.columns && styles == o.styles && properties == o.properties &&
           defaultRowHeight == o.defaultRowHeight && defaultColWidth == o.defaultColWidth;
}

void CGXGridParam::RecordChange(std::unique_ptr<CGridLayoutCommand> undo)
{
    // A command that is not recorded is destroyed on return, since it was passed by value.
    if (!m_undoEnabled || !undo)
        return;
    m_undo.push_front(std::move(undo));
    // The undone changes belonged to the state before this one and no longer fit after a new
    // change.
    m_redo.clear();
}

void CGXGridParam::EmptyUndoLists()
{
    m_undo.clear();
    m_redo.clear();
}

bool CGXGridParam::Serialize(CArchive& ar)
{
    return ar.IsStoring() ? WriteLayout(ar) : ReadLayout(ar);
}

bool CGXGridParam::WriteLayout(CArchive& ar) const
{
    ar.WriteDWord(kMarker);
    ar.WriteWord(kFormVersion);
    ar.WriteString(name);
    WriteProperties(ar, properties);
    // Reading accepts only 1 to 10000, so a size outside that range would make the saved layout
    // unreadable.
    ar.WriteWord(uint16_t(defaultRowHeight));
    ar.WriteWord(uint16_t(defaultColWidth));
    ar.WriteCount(uint32_t(columns.size()));
    for (const CGridColumn& c : columns) {
        ar.WriteLong(c.fieldId);
        ar.WriteString(c.title);
        ar.WriteLong(c.width);
        ar.WriteByte(c.hidden ? 1 : 0);
        c.style.Write(ar);
    }
    styles.Write(ar);
    // The single writes are not checked; the archive's state at the end tells whether they worked.
    return ar.ok();
}

bool CGXGridParam::ReadLayout(CArchive& ar)
{
    uint32_t marker = 0;
    uint16_t version = 0;
    if (!ar.ReadDWord(marker) || !ar.ReadWord(version))
        return false;
    // Only the present form is read; an older one fails just like a newer one.
    if (marker != kMarker || version != kFormVersion) {
        dbg_Message(DBG_MAIN, 1, "CGXGridParam::Serialize: a grid layout of an unknown form (version %u)\n",
                    unsigned(version));
        return ar.Fail(ArchiveError::BadSchema);
    }
    // Everything is read aside first: a damaged layout leaves this one as it was.
    CGXGridParam read;
    uint32_t count = 0;
    if (!ar.ReadString(read.name) || !ReadProperties(ar, read.properties) || !ReadSize(ar, read.defaultRowHeight) ||
        !ReadSize(ar, read.defaultColWidth) || !ar.ReadCount(count))
        return false;
    // The smallest column takes 14 bytes: field id 4, title 1, width 4, hidden 1 and the style's
    // attribute word 4. With 140 bytes left, at most 10 columns can follow.
    if (count > kMaxColumns || count > (ar.GetSize() - ar.GetPosition()) / 14)
        return ar.Fail(ArchiveError::BadLength);
    read.columns.resize(count);
    for (CGridColumn& c : read.columns) {
        uint8_t hidden = 0;
        if (!ar.ReadLong(c.fieldId) || !ar.ReadString(c.title) || !ar.ReadLong(c.width) || !ar.ReadByte(hidden) ||
            !c.style.Read(ar))
            return false;
        if (c.width < 0 || c.width > kMaxSize || hidden > 1)
            return ar.Fail(ArchiveError::BadSchema);
        c.hidden = hidden != 0;
    }
    if (!read.styles.Read(ar))
        return false;
    *this = read;
    return true;
}

// ---------------------------------------------------------------- CGXSharedBrowseParam

std::unique_ptr<CGridLayout> CGXSharedBrowseParam::Clone() const
{
    return std::make_unique<CGXSharedBrowseParam>(*this);
}

bool CGXSharedBrowseParam::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteByte(kObjectVersion);
        ar.WriteLong(m_layoutVersion);
        return WriteLayout(ar);
    }
    uint8_t version = 0;
    if (!ar.ReadByte(version))
        return false;
    // Loading therefore needs an object whose layout version is still -1. After a load that gave
    // it 0 or more, the same object refuses another version 2 archive.
    if (version > kObjectVersion || (version == kObjectVersion && m_layoutVersion >= 0)) {
        AfxMessageBox(LoadResString(kStringBadObjectVersion), MB_OK);
        return ar.Fail(ArchiveError::UserAbort);
    }
    int32_t layoutVersion = 0;
    if (version == kObjectVersion && !ar.ReadLong(layoutVersion))
        return false;
    if (!ReadLayout(ar))
        return false;
    // Set last, so a layout that fails to read leaves the old version in place along with the old
    // layout.
    m_layoutVersion = layoutVersion;
    return true;
}

void CGXSharedBrowseParam::CopyLayoutFrom(const CGXSharedBrowseParam& other)
{
    const bool undo = EnableUndo(false);
    // The name is copied first because the assignment below overwrites it.
    const std::string own = name;
    CGXGridParam::operator=(other);
    name = own;
    m_layoutVersion = other.m_layoutVersion;
    // Puts back the earlier setting instead of switching on, so a caller that had recording off
    // keeps it off.
    EnableUndo(undo);
}

// ---------------------------------------------------------------- layout version

bool CheckLayoutVersion(CGXSharedBrowseParam& stored, int32_t version, int32_t minimum,
                        const std::function<std::unique_ptr<CGXSharedBrowseParam>()>& create,
                        const std::function<void(CGXSharedBrowseParam&)>& reset)
{
    // With version 5 and minimum 3, a stored 5 is left alone, 4 is merged with a new layout, 2 is
    // reset, and 7 shows the message and is then merged too, since nothing returns after the
    // message. An unset version of -1 is reset as well.
    const int32_t v = version;
    const int32_t s = stored.GetLayoutVersion();
    if (s == v)
        return false;
    if (v < s)
        AfxMessageBox(LoadResString(IDS_OLD_LAYOUT_VERSION), MB_OK | MB_ICONERROR);
    if (s < minimum) {
        // No version is set here, so reset has to do it: a stored version still below the minimum
        // would be reset again at the next check.
        reset(stored);
        return true;
    }
    std::unique_ptr<CGXSharedBrowseParam> fresh = create();
    // Without a new layout the stored one stays untouched, old version included.
    if (!fresh)
        return false;
    // The user's presentation choices survive by style name; controls, values, choices
    // and base styles come from the new layout.
    for (const CGridNamedStyle& old : stored.styles.Styles())
        if (CGridNamedStyle* now = fresh->styles.FindStyle(old.name))
            now->style.TakePresentationFrom(old.style);
    // The base styles are paired by their enum value instead of by name.
    for (GridBaseStyle base : {GRID_STYLE_STANDARD, GRID_STYLE_ROW_HEADER, GRID_STYLE_COL_HEADER})
        fresh->styles.Base(base).TakePresentationFrom(stored.styles.Base(base));
    // Stored styles whose names the new layout lacks are gone after this. The version comes from
    // the new layout too, so create must return one that carries the expected version, or the next
    // check would merge again.
    stored.CopyLayoutFrom(*fresh);
    return true;
}
