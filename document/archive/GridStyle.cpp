/*
 * Merges partly set cell styles and moves them to and from an archive. Over fills the gaps of one
 * style from another, Apply is the same merge seen from the other side, and TakePresentationFrom
 * copies a limited set of attributes. Write and Read share the mask bits and the number table; the
 * fields carry no tags of their own, so both methods must walk them in the same order. A new
 * attribute needs a bit, a matching place in both, and a line in Over.
 */
#include "document/archive/GridStyle.h"

#include "platform/Archive.h"

namespace {

// These positions are part of the archive form, so renumbering one changes how stored styles are
// read. HAS_BORDER is shifted by the edge index and takes bits 5 to 8, which is why HAS_FONT
// starts at 9. HAS_ALL covers bits 0 to 21 and must grow with a new bit, or Read rejects the mask.
enum : uint32_t {
    HAS_HALIGN = 1u << 0,
    HAS_VALIGN = 1u << 1,
    HAS_INTERIOR = 1u << 2,
    HAS_TEXT_COLOUR = 1u << 3,
    HAS_WRAP = 1u << 4,
    HAS_BORDER = 1u << 5, // four bits, one per edge
    HAS_FONT = 1u << 9,
    HAS_MAX_LENGTH = 1u << 10,
    HAS_CONTROL = 1u << 11,
    HAS_VALUE = 1u << 12,
    HAS_CHOICES = 1u << 13,
    HAS_BASE_STYLE = 1u << 14,
    HAS_READ_ONLY = 1u << 15,
    HAS_SPIN_MIN = 1u << 16,
    HAS_SPIN_MAX = 1u << 17,
    HAS_START = 1u << 18,
    HAS_VALID_MIN = 1u << 19,
    HAS_VALID_MAX = 1u << 20,
    HAS_USER_ATTRIBUTES = 1u << 21,
    HAS_ALL = (1u << 22) - 1,
};

constexpr int32_t kMaxPoints = 400;

// The source wins here: a set value replaces the target's, an unset one leaves it alone.
template <class T> void Take(std::optional<T>& to, const std::optional<T>& from)
{
    if (from)
        to = from;
}

// The target wins here: the base is used only where the target holds nothing. A set false or 0
// counts as a value and is kept.
template <class T> void Fill(std::optional<T>& to, const std::optional<T>& base)
{
    if (!to)
        to = base;
}

// The 32-bit numbers of the form, each with its bit.
struct NumberSlot {
    uint32_t bit;
    std::optional<int32_t> CGridStyle::*member;
};
// Write and Read both go through this table from the top, so the row order is the storage order.
// It differs from the bit order: baseStyle (bit 14) is stored before value (bit 12).
constexpr NumberSlot kNumbers[] = {
    {HAS_MAX_LENGTH, &CGridStyle::maxLength}, {HAS_CONTROL, &CGridStyle::control},
    {HAS_BASE_STYLE, &CGridStyle::baseStyle}, {HAS_SPIN_MIN, &CGridStyle::spinMin},
    {HAS_SPIN_MAX, &CGridStyle::spinMax},     {HAS_START, &CGridStyle::startValue},
    {HAS_VALID_MIN, &CGridStyle::validMin},   {HAS_VALID_MAX, &CGridStyle::validMax},
};

} // namespace

// An absent id and an attribute with empty text give the same result; search the map itself to
// tell them apart.
std::string CGridStyle::UserAttribute(int32_t id) const
{
    auto it = userAttributes.find(id);
    return it == userAttributes.end() ? std::string() : it->second;
}

std::vector<std::string> CGridStyle::Choices() const
{
    std::vector<std::string> out;
    if (!choiceList)
        return out;
    size_t start = 0;
    // A final "\n" adds no empty choice: "a\nb\n" gives "a" at 0 and "b" at 2, then start is 4,
    // the size, and the loop ends. An empty line in the middle does give an empty choice, and a
    // last line without "\n" still counts.
    while (start < choiceList->size()) {
        size_t end = choiceList->find('\n', start);
        if (end == std::string::npos)
            end = choiceList->size();
        out.push_back(choiceList->substr(start, end - start));
        start = end + 1;
    }
    return out;
}

CGridStyle CGridStyle::Over(const CGridStyle& base) const
{
    CGridStyle s = *this;
    Fill(s.hAlign, base.hAlign);
    Fill(s.vAlign, base.vAlign);
    Fill(s.interior, base.interior);
    Fill(s.textColour, base.textColour);
    Fill(s.wrapText, base.wrapText);
    // Edges are filled one by one, so a style that sets only its top border still gets the other
    // three from the base. A font, in contrast, is taken whole or not at all.
    for (size_t e = 0; e < s.borders.size(); ++e)
        Fill(s.borders[e], base.borders[e]);
    Fill(s.font, base.font);
    Fill(s.maxLength, base.maxLength);
    Fill(s.control, base.control);
    Fill(s.value, base.value);
    Fill(s.choiceList, base.choiceList);
    Fill(s.baseStyle, base.baseStyle);
    Fill(s.readOnly, base.readOnly);
    Fill(s.spinMin, base.spinMin);
    Fill(s.spinMax, base.spinMax);
    Fill(s.startValue, base.startValue);
    Fill(s.validMin, base.validMin);
    Fill(s.validMax, base.validMax);
    // emplace does nothing for an id already present, so this style's own text wins over the
    // base's.
    for (const auto& [id, text] : base.userAttributes)
        s.userAttributes.emplace(id, text);
    return s;
}

// The roles are swapped: other is on top and the present style is the base. Over returns a
// finished copy before the assignment, so this style is still intact while it is being read.
void CGridStyle::Apply(const CGridStyle& other)
{
    *this = other.Over(*this);
}

void CGridStyle::TakePresentationFrom(const CGridStyle& stored)
{
    Take(hAlign, stored.hAlign);
    Take(vAlign, stored.vAlign);
    Take(interior, stored.interior);
    Take(textColour, stored.textColour);
    Take(wrapText, stored.wrapText);
    for (size_t e = 0; e < borders.size(); ++e)
        Take(borders[e], stored.borders[e]);
    Take(font, stored.font);
    Take(maxLength, stored.maxLength);
    // Of the user attributes only this one is presentation; the others keep the values they have
    // here.
    auto negative = stored.userAttributes.find(GX_UA_NEGATIVE_COLOUR);
    if (negative != stored.userAttributes.end())
        userAttributes[GX_UA_NEGATIVE_COLOUR] = negative->second;
}

// The mask is built completely first because Read needs it to know which fields follow. Unset
// attributes take no space beyond their zero bit.
void CGridStyle::Write(CArchive& ar) const
{
    uint32_t mask = 0;
    auto bit = [&](bool set, uint32_t b) { mask |= set ? b : 0; };
    bit(hAlign.has_value(), HAS_HALIGN);
    bit(vAlign.has_value(), HAS_VALIGN);
    bit(interior.has_value(), HAS_INTERIOR);
    bit(textColour.has_value(), HAS_TEXT_COLOUR);
    bit(wrapText.has_value(), HAS_WRAP);
    for (size_t e = 0; e < borders.size(); ++e)
        bit(borders[e].has_value(), HAS_BORDER << e);
    bit(font.has_value(), HAS_FONT);
    for (const NumberSlot& n : kNumbers)
        bit((this->*n.member).has_value(), n.bit);
    bit(value.has_value(), HAS_VALUE);
    bit(choiceList.has_value(), HAS_CHOICES);
    bit(readOnly.has_value(), HAS_READ_ONLY);
    bit(!userAttributes.empty(), HAS_USER_ATTRIBUTES);
    ar.WriteDWord(mask);

    if (hAlign)
        ar.WriteByte(uint8_t(*hAlign));
    if (vAlign)
        ar.WriteByte(uint8_t(*vAlign));
    if (interior)
        ar.WriteDWord(*interior);
    if (textColour)
        ar.WriteDWord(*textColour);
    if (wrapText)
        ar.WriteByte(*wrapText ? 1 : 0);
    for (const auto& border : borders)
        if (border) {
            ar.WriteByte(border->line);
            ar.WriteByte(border->width);
            ar.WriteDWord(border->colour);
        }
    if (font) {
        ar.WriteString(font->face);
        ar.WriteLong(font->points);
        // Bold and underline without italic, for example, gives 1 | 4 = 5.
        ar.WriteByte(uint8_t((font->bold ? 1 : 0) | (font->italic ? 2 : 0) | (font->underline ? 4 : 0)));
    }
    for (const NumberSlot& n : kNumbers)
        if (const auto& v = this->*n.member)
            ar.WriteLong(*v);
    if (value)
        ar.WriteString(*value);
    if (choiceList)
        ar.WriteString(*choiceList);
    if (readOnly)
        ar.WriteByte(*readOnly ? 1 : 0);
    if (!userAttributes.empty()) {
        ar.WriteCount(uint32_t(userAttributes.size()));
        for (const auto& [id, text] : userAttributes) {
            ar.WriteLong(id);
            ar.WriteString(text);
        }
    }
}

// The style is cleared first, so nothing of its earlier content survives. On failure it may hold
// the fields read so far, and the caller should discard it.
bool CGridStyle::Read(CArchive& ar)
{
    *this = CGridStyle{};
    uint32_t mask = 0;
    if (!ar.ReadDWord(mask))
        return false;
    // An unknown bit announces a field of unknown length, after which nothing could be located, so
    // the whole style is refused.
    if (mask & ~uint32_t(HAS_ALL))
        return ar.Fail(ArchiveError::BadSchema);
    uint8_t b = 0;
    auto readFlag = [&](std::optional<bool>& to) {
        if (!ar.ReadByte(b))
            return false;
        if (b > 1)
            return ar.Fail(ArchiveError::BadSchema);
        to = b != 0;
        return true;
    };
    if (mask & HAS_HALIGN) {
        if (!ar.ReadByte(b))
            return false;
        // The byte is checked against the last enumerator before the cast; an enumerator added
        // after Right needs this limit moved.
        if (b > uint8_t(GridHAlign::Right))
            return ar.Fail(ArchiveError::BadSchema);
        hAlign = GridHAlign(b);
    }
    if (mask & HAS_VALIGN) {
        if (!ar.ReadByte(b))
            return false;
        if (b > uint8_t(GridVAlign::Bottom))
            return ar.Fail(ArchiveError::BadSchema);
        vAlign = GridVAlign(b);
    }
    uint32_t colour = 0;
    if (mask & HAS_INTERIOR) {
        if (!ar.ReadDWord(colour))
            return false;
        // Only the low 24 bits are colour; whatever the top byte holds is dropped.
        interior = colour & 0xFFFFFF;
    }
    if (mask & HAS_TEXT_COLOUR) {
        if (!ar.ReadDWord(colour))
            return false;
        textColour = colour & 0xFFFFFF;
    }
    if ((mask & HAS_WRAP) && !readFlag(wrapText))
        return false;
    for (size_t e = 0; e < borders.size(); ++e) {
        if (!(mask & (HAS_BORDER << e)))
            continue;
        CGridBorder border;
        uint8_t line = 0;
        if (!ar.ReadByte(line) || !ar.ReadByte(border.width) || !ar.ReadDWord(border.colour))
            return false;
        if (line > CGridBorder::Dashed || border.width > 16)
            return ar.Fail(ArchiveError::BadSchema);
        border.line = CGridBorder::Line(line);
        border.colour &= 0xFFFFFF;
        borders[e] = border;
    }
    if (mask & HAS_FONT) {
        CGridFont f;
        uint8_t flags = 0;
        if (!ar.ReadString(f.face) || !ar.ReadLong(f.points) || !ar.ReadByte(flags))
            return false;
        // With three flag bits the highest valid value is 7.
        if (f.points < 1 || f.points > kMaxPoints || flags > 7)
            return ar.Fail(ArchiveError::BadSchema);
        f.bold = flags & 1;
        f.italic = flags & 2;
        f.underline = flags & 4;
        font = f;
    }
    for (const NumberSlot& n : kNumbers) {
        if (!(mask & n.bit))
            continue;
        int32_t v = 0;
        if (!ar.ReadLong(v))
            return false;
        this->*n.member = v;
    }
    // Zero passes; an unset maxLength is not tested.
    if (maxLength && *maxLength < 0)
        return ar.Fail(ArchiveError::BadSchema);
    std::string text;
    if (mask & HAS_VALUE) {
        if (!ar.ReadString(text))
            return false;
        value = text;
    }
    if (mask & HAS_CHOICES) {
        if (!ar.ReadString(text))
            return false;
        choiceList = text;
    }
    if ((mask & HAS_READ_ONLY) && !readFlag(readOnly))
        return false;
    if (mask & HAS_USER_ATTRIBUTES) {
        uint32_t count = 0;
        if (!ar.ReadCount(count))
            return false;
        // Each takes at least its id and a text length.
        if (count > (ar.GetSize() - ar.GetPosition()) / 5)
            return ar.Fail(ArchiveError::BadLength);
        // If an id occurs twice, the later text replaces the earlier one.
        for (uint32_t i = 0; i < count; ++i) {
            int32_t id = 0;
            if (!ar.ReadLong(id) || !ar.ReadString(text))
                return false;
            userAttributes[id] = text;
        }
    }
    return true;
}
