// The named styles of a grid layout: three base styles (standard, row header, column
// header) and the styles a layout or the user names, each with a stable id, in the order
// they were registered; and the names of the user attributes a layout registers (the
// styles dialog lists them). A system style is one the program relies on: the styles
// dialog may change it but not delete it.
#pragma once

#include "document/archive/GridStyle.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CArchive;

enum GridBaseStyle : int32_t {
    GRID_STYLE_STANDARD = 1,
    GRID_STYLE_ROW_HEADER = 2,
    GRID_STYLE_COL_HEADER = 3,
};

struct CGridNamedStyle {
    int32_t id = 0;
    std::string name;
    bool system = false;
    CGridStyle style;
    bool operator==(const CGridNamedStyle&) const = default;
};

class CGridStylesMap {
public:
    // The three base styles with the grid's defaults.
    CGridStylesMap();
    bool operator==(const CGridStylesMap&) const = default;

    // A new style of that name (or the first of that name, changed); its id.
    int32_t RegisterStyle(const std::string& name, const CGridStyle& style, bool system = false);
    // Null when none.
    CGridNamedStyle* FindStyle(const std::string& name);
    const CGridNamedStyle* FindStyle(const std::string& name) const;
    CGridNamedStyle* FindStyle(int32_t id);
    const CGridNamedStyle* FindStyle(int32_t id) const;
    // Removes a style that is not a base style; false when none has the id.
    bool RemoveStyle(int32_t id);
    std::vector<CGridNamedStyle>& Styles() { return m_styles; }
    const std::vector<CGridNamedStyle>& Styles() const { return m_styles; }
    // A base style (GRID_STYLE_*).
    CGridStyle& Base(GridBaseStyle which) { return FindStyle(int32_t(which))->style; }
    const CGridStyle& Base(GridBaseStyle which) const { return FindStyle(int32_t(which))->style; }
    static bool IsBaseStyle(int32_t id) { return id >= GRID_STYLE_STANDARD && id <= GRID_STYLE_COL_HEADER; }
    // The style of that name, when there is one that is not a system style yet, becomes
    // one with the same attributes (so the styles dialog no longer lets the user delete
    // a style a view colours its rows with).
    void MakeSystemStyle(const std::string& name);

    void RegisterUserAttribute(int32_t id, const std::string& name) { m_userAttributes[id] = name; }
    const std::map<int32_t, std::string>& UserAttributes() const { return m_userAttributes; }

    void Write(CArchive& ar) const;
    bool Read(CArchive& ar);

private:
    std::vector<CGridNamedStyle> m_styles;
    std::map<int32_t, std::string> m_userAttributes;
    int32_t m_nextId = GRID_STYLE_COL_HEADER + 1;
};
