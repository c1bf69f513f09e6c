/*
 * Holds the main view's look in memory, moves it to and from the workspace's value store, and
 * works out from it how items and selected cells are coloured. One table of styled kinds drives
 * the work: the constructor gives each kind a built-in style, Load and Save walk the table to read
 * and write the values, and BuildStyleList turns it into the options page's list. The colour
 * functions go through FindStyleInUse, which picks between a kind's own style and the built-in
 * one. Save fills the store before it calls the registered views. The header state and the column
 * widths are worked out on each call and not kept here.
 */
#include "mainview/MainViewOptions.h"

#include "document/AdminDoc.h"
#include "kernel/tables/NodeKind.h"
#include "mainview/KindPicture.h"
#include "mainview/TreeStructure.h"
#include "res/StringTable.h"
#include "sheet/NodeNames.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

constexpr auto L = KindLow;
constexpr auto H = KindHigh;
constexpr uint64_t F(uint64_t kind)
{
    return kind | NODE_KIND_FOLDER;
}

// A kind missing here gets no entry in styles, so its items are drawn in the tree's own colours.
// The order decides the order of the options page.
constexpr uint64_t kStyledKinds[] = {
    L(0x1),          L(0x2),          F(L(0x2)),        L(0x4),          F(L(0x4)),        L(0x8),
    F(L(0x8)),       L(0x10),         F(L(0x10)),       L(0x20),         F(L(0x20)),       L(0x40),
    F(L(0x40)),      F(L(0x80)),      L(0x100),         L(0x200),        F(L(0x200)),      L(0x400),
    F(L(0x400)),     L(0x800),        H(0x10000),       H(0x2000000),    H(0x4000000),     L(0x1000),
    F(L(0x1000)),    L(0x2000),       L(0x4000),        F(L(0x4000)),    L(0x8000),        F(L(0x8000)),
    F(H(0x20)),      H(0x80000),      F(H(0x80000)),    H(0x100000),     F(H(0x100000)),   L(0x10000),
    F(L(0x10000)),   L(0x20000),      F(L(0x20000)),    L(0x40000),      F(L(0x40000)),    L(0x80000),
    H(0x8),          F(L(0x80000)),   L(0x100000),      F(L(0x100000)),  F(L(0x200000)),   F(L(0x400000)),
    L(0x800000),     F(L(0x800000)),  L(0x1000000),     F(L(0x1000000)), L(0x2000000),     L(0x4000000),
    F(L(0x4000000)), L(0x8000000),    L(0x10000000),    F(L(0x10000000)), L(0x20000000),   F(L(0x20000000)),
    L(0x40000000),   F(L(0x40000000)), L(0x80000000),   F(L(0x80000000)), H(0x1),          H(0x400000),
    H(0x1000000),    F(H(0x1)),       H(0x2),           H(0x4),          F(H(0x4)),        H(0x40),
    H(0x100),        H(0x200),        F(H(0x200)),      H(0x80),         H(0x200000),      H(0x400),
    F(H(0x400)),     H(0x1000),       F(H(0x1000)),     H(0x2000),       F(H(0x2000)),     H(0x4000),
    F(H(0x4000)),    H(0x8000),       F(H(0x8000)),     H(0x800000),     F(H(0x800000)),   H(0x20000),
    F(H(0x20000)),   H(0x10),         H(0x40000),
};
// Adding or removing a kind must change this count too, so an accidental edit of the table stops
// the build.
static_assert(std::size(kStyledKinds) == 93);

const MVItemStyleTag kGeneralStyle{0x000000, true, false, false, {}};

struct DefaultStyle {
    uint64_t kind;
    MVItemStyleTag style;
};
// The order of the fields is colour, useDefault, inverseBackground, bold, soundFile. The colours
// are COLORREF values, so 0xFF0000 is blue, not red.
const DefaultStyle kDefaultStyles[] = {
    {NODE_KIND_SERVER, {0x000000, true, false, true, {}}},
    {F(NODE_KIND_LOGIN_REQUEST), {0xFF0000, true, true, false, "LoginRequestsWaiting.wav"}},
    {NODE_KIND_LOGIN_REQUEST, {0x000000, true, false, false, "NewLoginRequest.wav"}},
};

const std::string kPrefix = "Main View Options\\";

// The member pointer lets Load and Save share one table. The name is part of the stored key:
// changing it makes settings already saved read as absent. The default value must agree with the
// member's initialiser in the header, or an option would change on the first Load from an empty
// store.
struct BoolOption {
    const char* name;
    bool CMainViewOptions::*member;
    bool defaultValue;
};
const BoolOption kBoolOptions[] = {
    {"Column Headers", &CMainViewOptions::columnHeaders, true},
    {"Hilight Sub Items", &CMainViewOptions::highlightSubItems, true},
    {"Lines Between Columns", &CMainViewOptions::linesBetweenColumns, true},
    {"Lines Between Items", &CMainViewOptions::linesBetweenItems, false},
    {"Word Wrap", &CMainViewOptions::wordWrap, false},
    {"Large Images", &CMainViewOptions::largeImages, false},
    {"Animate", &CMainViewOptions::animate, false},
};
constexpr int32_t kDefaultMaxAnimate = 5;

// For kind 0x10 and "Item Bold" this gives "Main View Options\Item Attributes\10\Item Bold".
std::string StyleKey(uint64_t kind, const char* value)
{
    return kPrefix + "Item Attributes\\" + CMainViewOptions::KindKeyName(kind) + "\\" + value;
}

// The mask keeps the top byte of the COLORREF zero: 0xFF0000 (blue) becomes 0x00FFFF (yellow), and
// black becomes 0xFFFFFF.
uint32_t Inverse(uint32_t colour)
{
    return ~colour & 0xFFFFFF;
}

} // namespace

// Each kind has its entry before any Load, so a program without a store still finds styles, and
// kinds that Load skips keep the built-in one.
CMainViewOptions::CMainViewOptions()
{
    for (uint64_t kind : kStyledKinds)
        styles[kind] = GetDefaultStyle(kind);
}

std::span<const uint64_t> CMainViewOptions::StyledKinds()
{
    return kStyledKinds;
}

const MVItemStyleTag& CMainViewOptions::GetDefaultStyle(uint64_t kind)
{
    for (const DefaultStyle& d : kDefaultStyles)
        if (d.kind == kind)
            return d.style;
    return kGeneralStyle;
}

// useDefault sets aside the whole own style, its sound included, but leaves it stored for when the
// flag is cleared. The pointer leads into the map or the constant table, so a later Load can
// change what it shows.
const MVItemStyleTag* CMainViewOptions::FindStyleInUse(uint64_t kind) const
{
    auto it = styles.find(kind);
    if (it == styles.end())
        return nullptr;
    return it->second.useDefault ? &GetDefaultStyle(kind) : &it->second;
}

const MVItemStyleTag& CMainViewOptions::GetStyleInUse(uint64_t kind) const
{
    const MVItemStyleTag* style = FindStyleInUse(kind);
    return style ? *style : kGeneralStyle;
}

std::string CMainViewOptions::KindKeyName(uint64_t kind)
{
    // 64 bits need at most 16 hexadecimal digits and the terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(kind));
    return text;
}

// An empty result, when both lookups give nothing, makes Load, Save and BuildStyleList pass over
// the kind.
std::string CMainViewOptions::KindName(uint64_t kind)
{
    std::string name = GetNodeDisplayName(MaskLow(kind), MaskHigh(kind), nullptr, nullptr);
    if (name.empty())
        GetNodeTypeNameForMask(MaskLow(kind), MaskHigh(kind), &name, nullptr);
    return name;
}

void CMainViewOptions::Load(const CWorkspaceValues& values)
{
    for (const BoolOption& option : kBoolOptions) {
        int32_t value = 0;
        values.ReadInt(kPrefix + option.name, value, option.defaultValue ? 1 : 0);
        this->*option.member = value != 0;
    }
    values.ReadInt(kPrefix + "MaxAnimate", maxAnimate, kDefaultMaxAnimate);
    for (uint64_t kind : kStyledKinds) {
        if (KindName(kind).empty())
            continue;
        // The built-in values stand in for absent ones. As each built-in style has useDefault set,
        // a store with an "Item Color" but no "Item Default" still shows the built-in colour.
        const MVItemStyleTag& builtIn = GetDefaultStyle(kind);
        MVItemStyleTag& style = styles[kind];
        int32_t colour = 0, bold = 0, background = 0, useDefault = 0;
        values.ReadInt(StyleKey(kind, "Item Color"), colour, int32_t(builtIn.colour));
        values.ReadInt(StyleKey(kind, "Item Bold"), bold, builtIn.bold);
        values.ReadInt(StyleKey(kind, "Item Background"), background, builtIn.inverseBackground);
        values.ReadInt(StyleKey(kind, "Item Default"), useDefault, builtIn.useDefault);
        values.ReadString(StyleKey(kind, "Item Sound"), style.soundFile, builtIn.soundFile);
        if (style.soundFile.size() > MVItemStyleTag::kMaxSound)
            style.soundFile.resize(MVItemStyleTag::kMaxSound);
        // The store holds signed integers; the casts there and back keep the colour's bits.
        style.colour = uint32_t(colour);
        style.bold = bold != 0;
        style.inverseBackground = background != 0;
        style.useDefault = useDefault != 0;
    }
}

void CMainViewOptions::Save(CWorkspaceValues& values)
{
    for (const BoolOption& option : kBoolOptions)
        values.WriteInt(kPrefix + option.name, this->*option.member ? 1 : 0);
    values.WriteInt(kPrefix + "MaxAnimate", maxAnimate);
    for (uint64_t kind : kStyledKinds) {
        if (KindName(kind).empty())
            continue;
        const MVItemStyleTag& style = styles[kind];
        values.WriteInt(StyleKey(kind, "Item Color"), int32_t(style.colour));
        values.WriteInt(StyleKey(kind, "Item Bold"), style.bold);
        values.WriteInt(StyleKey(kind, "Item Background"), style.inverseBackground);
        values.WriteInt(StyleKey(kind, "Item Default"), style.useDefault);
        values.WriteString(StyleKey(kind, "Item Sound"), style.soundFile);
    }
    // The loop runs over a copy, so a view may register or unregister while it applies the
    // options. A view on the list at the start is called even if it has been unregistered
    // meanwhile, so it must live until the loop ends.
    for (CMainViewOptionsClient* view : std::vector<CMainViewOptionsClient*>(m_views))
        view->ApplyOptions(true);
}

// Null and repeated views are ignored, so one UnregisterView is enough. The list does not own its
// views: each must unregister before it is destroyed.
void CMainViewOptions::RegisterView(CMainViewOptionsClient* view)
{
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CMainViewOptions::UnregisterView(CMainViewOptionsClient* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

// Built on the first call, which must come after this file's constants are initialised, because
// the constructor copies from kDefaultStyles.
CMainViewOptions& GetMainViewOptions()
{
    static CMainViewOptions options;
    return options;
}

// A folder and its bare kind are brought together even when they stand apart in the table. With
// L(0x80000), H(0x8), F(L(0x80000)), all named, the folder goes in front of L(0x80000), which is
// indented, and H(0x8) stays last.
std::vector<StyleListEntry> BuildStyleList()
{
    std::vector<StyleListEntry> list;
    for (uint64_t kind : kStyledKinds) {
        std::string text = CMainViewOptions::KindName(kind);
        if (text.empty())
            continue;
        const uint64_t bare = kind & ~NODE_KIND_FOLDER;
        const StyleListEntry entry{kind, std::move(text), KindPicture(kind), 0};
        auto partner = std::find_if(list.begin(), list.end(),
                                    [&](const StyleListEntry& e) { return (e.kind & ~NODE_KIND_FOLDER) == bare; });
        if (partner == list.end()) {
            list.push_back(entry);
        } else if (kind & NODE_KIND_FOLDER) {
            // Set before the insertion, which invalidates partner.
            partner->indent = 1;
            list.insert(partner, entry);
        } else {
            auto at = list.insert(partner + 1, entry);
            at->indent = 1;
        }
    }
    return list;
}

ItemColours GetItemColours(const CMainViewOptions& options, uint64_t kind, bool drawnSelected)
{
    ItemColours out;
    const MVItemStyleTag* style = options.FindStyleInUse(kind);
    if (!style)
        return out;
    out.styled = true;
    out.text = style->colour;
    out.bold = style->bold;
    // With colour 0xFF0000, an unselected item gets that text on 0x00FFFF; a selected one gets
    // text 0x00FFFF and no background from here.
    if (style->inverseBackground) {
        if (drawnSelected) {
            out.text = Inverse(style->colour);
        } else {
            out.hasBackground = true;
            out.background = Inverse(style->colour);
        }
    }
    return out;
}

// When this returns false, background is left as the caller had it.
bool GetSelectedCellBackground(const CMainViewOptions& options, uint64_t kind, uint32_t& background)
{
    const MVItemStyleTag* style = options.FindStyleInUse(kind);
    if (!options.highlightSubItems || !style || !style->inverseBackground)
        return false;
    background = Inverse(style->colour);
    return true;
}

HeaderState GetHeaderState(const CAdminDoc& doc)
{
    HeaderState state;
    const char* name = doc.GetFilterName();
    if (doc.GetViewFilterId() != VIEW_FILTER_ENTIRE_SYSTEM && name) {
        char text[256];
        // The resource string is the format, so it may ask for one string argument only. A heading
        // longer than 255 characters is cut.
        std::snprintf(text, sizeof text, LoadResString(IDS_FILTER_IS_ACTIVE).c_str(), name);
        state.heading = text;
        state.bold = true;
    } else {
        state.heading = LoadResString(IDS_VIDEO_CONFERENCING_ITEM);
    }
    return state;
}

std::vector<std::string> GetColumnHeadings()
{
    return {LoadResString(IDS_VIDEO_CONFERENCING_ITEM), LoadResString(IDS_NUMBER_ADDRESS), LoadResString(IDS_CONNECTION_STATE)};
}

// An absent or non-positive width leaves the caller's entry alone, so the array must hold usable
// widths beforehand.
void LoadColumnWidths(const CWorkspaceValues& values, int32_t widths[3])
{
    for (int column = 0; column < 3; ++column) {
        int32_t width = 0;
        if (values.ReadInt(kPrefix + "Column Width " + std::to_string(column), width, 0) && width > 0)
            widths[column] = width;
    }
}

// Widths are written unchecked; a 0 saved here is passed over by the next LoadColumnWidths.
void SaveColumnWidths(CWorkspaceValues& values, const int32_t widths[3])
{
    for (int column = 0; column < 3; ++column)
        values.WriteInt(kPrefix + "Column Width " + std::to_string(column), widths[column]);
}
