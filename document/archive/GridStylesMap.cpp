/*
 * Keeps the named styles in a vector, in order of registration, and looks them up by linear search
 * on name or id. The constructor puts in the three base styles, RemoveStyle refuses to take them
 * out, and Read rejects data that lacks one, because Base dereferences its lookup without a test.
 * New ids come from m_nextId, which is archived with the styles so that numbering continues after
 * loading.
 */
#include "document/archive/GridStylesMap.h"

#include "platform/Archive.h"

#include <algorithm>

namespace {

// Ids stay far below what a view may add in a lifetime; a document claiming more is damaged.
constexpr int32_t kMaxStyleId = 1 << 24;

} // namespace

// The base styles are pushed directly with their fixed ids 1 to 3, while m_nextId already starts
// at 4. The header styles set only background and horizontal alignment and leave the rest unset.
CGridStylesMap::CGridStylesMap()
{
    CGridStyle standard;
    standard.hAlign = GridHAlign::Left;
    standard.vAlign = GridVAlign::Center;
    standard.interior = 0xFFFFFF;
    standard.textColour = 0x000000;
    standard.wrapText = false;
    standard.font = CGridFont{};
    CGridStyle header;
    header.interior = 0xE0E0E0;
    header.hAlign = GridHAlign::Center;
    m_styles.push_back({GRID_STYLE_STANDARD, "Standard", true, standard});
    m_styles.push_back({GRID_STYLE_ROW_HEADER, "Row Header", true, header});
    m_styles.push_back({GRID_STYLE_COL_HEADER, "Column Header", true, header});
}

// A known name keeps its id and its place, but its style is replaced whole, not merged. The system
// flag can be raised here and is not lowered. Adding a new style may reallocate the vector, so
// pointers obtained from FindStyle before the call must not be used afterwards.
int32_t CGridStylesMap::RegisterStyle(const std::string& name, const CGridStyle& style, bool system)
{
    if (CGridNamedStyle* known = FindStyle(name)) {
        known->style = style;
        known->system = known->system || system;
        return known->id;
    }
    m_styles.push_back({m_nextId++, name, system, style});
    return m_styles.back().id;
}

CGridNamedStyle* CGridStylesMap::FindStyle(const std::string& name)
{
    auto it = std::find_if(m_styles.begin(), m_styles.end(), [&](const CGridNamedStyle& s) { return s.name == name; });
    return it == m_styles.end() ? nullptr : &*it;
}

const CGridNamedStyle* CGridStylesMap::FindStyle(const std::string& name) const
{
    // Casting const away lets both overloads share one search, which changes nothing; the result
    // is handed out as const again.
    return const_cast<CGridStylesMap*>(this)->FindStyle(name);
}

CGridNamedStyle* CGridStylesMap::FindStyle(int32_t id)
{
    auto it = std::find_if(m_styles.begin(), m_styles.end(), [&](const CGridNamedStyle& s) { return s.id == id; });
    return it == m_styles.end() ? nullptr : &*it;
}

const CGridNamedStyle* CGridStylesMap::FindStyle(int32_t id) const
{
    return const_cast<CGridStylesMap*>(this)->FindStyle(id);
}

bool CGridStylesMap::RemoveStyle(int32_t id)
{
    if (IsBaseStyle(id))
        return false;
    auto it = std::find_if(m_styles.begin(), m_styles.end(), [&](const CGridNamedStyle& s) { return s.id == id; });
    if (it == m_styles.end())
        return false;
    // Erasing shifts the later entries, so pointers and references to them no longer refer to the
    // same style.
    m_styles.erase(it);
    return true;
}

void CGridStylesMap::Write(CArchive& ar) const
{
    ar.WriteLong(m_nextId);
    ar.WriteCount(uint32_t(m_styles.size()));
    for (const CGridNamedStyle& s : m_styles) {
        ar.WriteLong(s.id);
        ar.WriteString(s.name);
        ar.WriteByte(s.system ? 1 : 0);
        s.style.Write(ar);
    }
    ar.WriteCount(uint32_t(m_userAttributes.size()));
    for (const auto& [id, name] : m_userAttributes) {
        ar.WriteLong(id);
        ar.WriteString(name);
    }
}

// Everything is read into locals and moved into the members only at the end, so a failed read
// leaves the map as it was.
bool CGridStylesMap::Read(CArchive& ar)
{
    int32_t nextId = 0;
    uint32_t count = 0;
    if (!ar.ReadLong(nextId) || !ar.ReadCount(count))
        return false;
    // The lower limit keeps the next new id clear of the base styles.
    if (nextId <= GRID_STYLE_COL_HEADER || nextId > kMaxStyleId)
        return ar.Fail(ArchiveError::BadSchema);
    // Each style takes at least its id, a name length, its flag and its mask.
    if (count > (ar.GetSize() - ar.GetPosition()) / 10)
        return ar.Fail(ArchiveError::BadLength);
    std::vector<CGridNamedStyle> styles;
    // The count was checked against 4 + 1 + 1 + 4 = 10 bytes per style: with 25 bytes left, at
    // most 2 styles are accepted. This stops a damaged count before the loop starts.
    for (uint32_t i = 0; i < count; ++i) {
        CGridNamedStyle s;
        uint8_t system = 0;
        if (!ar.ReadLong(s.id) || !ar.ReadString(s.name) || !ar.ReadByte(system) || !s.style.Read(ar))
            return false;
        const bool duplicate =
            std::any_of(styles.begin(), styles.end(), [&](const CGridNamedStyle& o) { return o.id == s.id; });
        // Ids must be unique and below nextId, otherwise a style registered later could receive an
        // id already in use.
        if (s.id < GRID_STYLE_STANDARD || s.id >= nextId || duplicate || system > 1)
            return ar.Fail(ArchiveError::BadSchema);
        s.system = system != 0;
        styles.push_back(std::move(s));
    }
    // The base styles are always there.
    for (int32_t base = GRID_STYLE_STANDARD; base <= GRID_STYLE_COL_HEADER; ++base)
        if (std::none_of(styles.begin(), styles.end(), [&](const CGridNamedStyle& s) { return s.id == base; }))
            return ar.Fail(ArchiveError::BadSchema);
    if (!ar.ReadCount(count))
        return false;
    // Here an entry needs at least 5 bytes, 4 for the id and 1 for the name length.
    if (count > (ar.GetSize() - ar.GetPosition()) / 5)
        return ar.Fail(ArchiveError::BadLength);
    std::map<int32_t, std::string> attributes;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        std::string name;
        if (!ar.ReadLong(id) || !ar.ReadString(name))
            return false;
        attributes[id] = name;
    }
    m_styles = std::move(styles);
    m_userAttributes = std::move(attributes);
    m_nextId = nextId;
    return true;
}

void CGridStylesMap::MakeSystemStyle(const std::string& name)
{
    CGridNamedStyle* named = FindStyle(name);
    if (!named || named->system)
        return;
    // The copy must come first, since RemoveStyle destroys the entry that named points to. For a
    // base style the removal is refused, and RegisterStyle then finds the name and raises the flag
    // in place.
    const CGridStyle copy = named->style;
    RemoveStyle(named->id);
    RegisterStyle(name, copy, true);
}
