// The style of a grid cell, a column or a named style: every attribute may be left
// unset, and a style composed over another takes the other's value for each attribute it
// leaves unset. The presentation attributes (alignment, colours, wrap, borders, font,
// maximum length, the negative-number colour) are what a user changes through the
// styles dialog and what survives a newer built-in layout; the rest (control, value,
// choices, base style, limits, other user attributes) belongs to the layout.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CArchive;

enum class GridHAlign : uint8_t { Left, Center, Right };
enum class GridVAlign : uint8_t { Top, Center, Bottom };

// A font: every attribute is given (a font in a style is complete).
struct CGridFont {
    std::string face = "Sans";
    int32_t points = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const CGridFont&) const = default;
};

enum GridEdge : uint8_t { EDGE_TOP, EDGE_LEFT, EDGE_BOTTOM, EDGE_RIGHT };

struct CGridBorder {
    enum Line : uint8_t { None, Solid, Dotted, Dashed };
    Line line = Solid;
    uint8_t width = 1;
    uint32_t colour = 0; // 0xRRGGBB
    bool operator==(const CGridBorder&) const = default;
};

// User attributes the console registers.
enum : int32_t {
    GX_UA_TOOLTIP_TEXT = 51022,       // "Tooltip-Text"
    GX_UA_NEGATIVE_COLOUR = 52797,    // "Formatting color for negative numbers"
};

class CGridStyle {
public:
    // ---- presentation
    std::optional<GridHAlign> hAlign;
    std::optional<GridVAlign> vAlign;
    std::optional<uint32_t> interior;   // background, 0xRRGGBB
    std::optional<uint32_t> textColour; // 0xRRGGBB
    std::optional<bool> wrapText;       // word wrap
    std::array<std::optional<CGridBorder>, 4> borders;
    std::optional<CGridFont> font;
    std::optional<int32_t> maxLength;
    // ---- control, content and limits
    std::optional<int32_t> control;
    std::optional<std::string> value;
    std::optional<std::string> choiceList; // one choice per line, each ended by "\n"
    std::optional<int32_t> baseStyle;      // a style id of the styles map
    std::optional<bool> readOnly;
    std::optional<int32_t> spinMin, spinMax, startValue;
    std::optional<int32_t> validMin, validMax;
    std::map<int32_t, std::string> userAttributes;

    bool operator==(const CGridStyle&) const = default;

    CGridStyle& SetControl(int32_t id) { control = id; return *this; }
    CGridStyle& SetMaxLength(int32_t n) { maxLength = n; return *this; }
    CGridStyle& SetUserAttribute(int32_t id, std::string text)
    {
        userAttributes[id] = std::move(text);
        return *this;
    }
    std::string UserAttribute(int32_t id) const;
    std::vector<std::string> Choices() const;

    // This style with every attribute it leaves unset taken from base.
    CGridStyle Over(const CGridStyle& base) const;
    // Sets every attribute that other sets (the attributes of other are added to this
    // style's, replacing the ones both set).
    void Apply(const CGridStyle& other);
    // Takes over exactly the presentation attributes that stored sets.
    void TakePresentationFrom(const CGridStyle& stored);
    bool IsEmpty() const { return *this == CGridStyle{}; }

    // The archive form: a mask of the attributes set, then each of them in a fixed order.
    void Write(CArchive& ar) const;
    bool Read(CArchive& ar);
};
