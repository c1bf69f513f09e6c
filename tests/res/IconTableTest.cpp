// The icon table and the pictures of res/icons: every picture is a drawing in the house
// style (a canvas of 32 units, one stroke width, the palette's colours, only the shapes
// the renderer draws); every icon names pictures that exist and every picture is used;
// a variant and its badges compose into one drawing; and every picture the program shows
// (toolbar buttons, node images, status images, property categories, severities) has an
// icon.
#include "kernel/tables/NodeKind.h"
#include "res/CommandIds.h"
#include "res/IconSources.h"
#include "res/Icons.h"
#include "sheet/PageRegistry.h"
#include "shell/frame/FrameToolbars.h"
#include "shell/frame/ToolbarButtons.h"
#include "ui/KQCheckListBox.h"
#include "views/nodestatus/NodeStatusImages.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Colours are compared as text, so a drawing must write them just like this: "#FFFFFF" or a colour
// name would be reported.
const std::set<std::string> kPalette = {"#2e3a46", "#ffffff", "#dde3ea", "#98a4b0", "#3a78c9",
                                        "#b3d0f2", "#2e9e50", "#b5e3c2", "#ee8a1d", "#f6c945",
                                        "#d9393a", "#8159c6", "#d4c6f2", "#1e9c9c", "#ade3e3"};
// The group element "g" is left out because StyleFaults allows it separately. That lets this set
// also tell whether a drawing has anything to draw.
const std::set<std::string> kShapes = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
const std::set<std::string> kAttributes = {
    "fill", "stroke", "stroke-width", "stroke-linecap", "stroke-linejoin", "stroke-dasharray", "d", "x", "y",
    "width", "height", "rx", "ry", "cx", "cy", "r", "x1", "y1", "x2", "y2", "points"};

// What is wrong with a drawing's element and what lies beneath it; empty when nothing.
// stroke and width are what the element inherits.
std::string StyleFaults(const pugi::xml_node& node, std::string stroke, std::string width)
{
    // Whitespace between elements does not get here, since pugixml drops it with its default
    // options. Any other text in a drawing is a fault.
    if (node.type() != pugi::node_element)
        return " text in <" + std::string(node.parent().name()) + ">;";
    std::string faults;
    const std::string name = node.name();
    if (name != "g" && !kShapes.count(name))
        faults += " <" + name + "> is no shape the renderer draws;";
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string attr = a.name(), value = a.value();
        if (!kAttributes.count(attr))
            faults += " " + attr + " on <" + name + ">;";
        if ((attr == "fill" || attr == "stroke") && value != "none" && !kPalette.count(value))
            faults += " " + value + " is not in the palette;";
        // Catches a width that is written out but wrong; one that was left out is caught further
        // down, once inheritance is known.
        if (attr == "stroke-width" && value != "2")
            faults += " stroke width " + value + ";";
    }
    // The element's own attributes replace the inherited ones before its children are visited.
    // Both strings are passed by value, so a change does not reach the element's siblings.
    stroke = node.attribute("stroke") ? node.attribute("stroke").value() : stroke;
    width = node.attribute("stroke-width") ? node.attribute("stroke-width").value() : width;
    // Only shapes are checked, as a group draws nothing itself. A path with a palette stroke and
    // no width on it or any group above it inherits "1" and is reported.
    if (kShapes.count(name) && stroke != "none" && width != "2")
        faults += " <" + name + "> is stroked without the stroke width;";
    for (const pugi::xml_node& child : node.children())
        faults += StyleFaults(child, stroke, width);
    return faults;
}

// The node returned points into doc, so the caller must keep doc alive while using it. It is empty
// when the text does not parse or its root is not svg, and callers test for that.
pugi::xml_node Parse(pugi::xml_document& doc, std::string_view text)
{
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    return parsed ? doc.child("svg") : pugi::xml_node();
}

// Collects the embedded pictures an icon depends on. For other kinds of art the name is not a
// picture, so only badges count; empty badge slots are skipped.
std::set<std::string> PicturesOf(const IconResource& icon)
{
    std::set<std::string> names;
    if (icon.art == IconArt::Svg && icon.name)
        names.insert(icon.name);
    for (const char* badge : icon.badges)
        if (badge)
            names.insert(badge);
    return names;
}

TEST(IconPictures, EveryPictureIsADrawingOnTheCanvasInTheHouseStyle)
{
    ASSERT_FALSE(EmbeddedSvgs().empty());
    std::string last;
    for (const EmbeddedSvg& svg : EmbeddedSvgs()) {
        SCOPED_TRACE(std::string(svg.name));
        // Strictly less, so a name that occurs twice fails too. As last starts empty, an empty
        // first name fails as well.
        EXPECT_LT(last, svg.name) << "the table is not sorted for its look-up";
        last = svg.name;
        EXPECT_EQ(FindEmbeddedSvg(svg.name), svg.text);
        pugi::xml_document doc;
        const pugi::xml_node root = Parse(doc, svg.text);
        ASSERT_TRUE(root) << "not an SVG document";
        EXPECT_STREQ(root.attribute("xmlns").value(), "http://www.w3.org/2000/svg");
        EXPECT_STREQ(root.attribute("viewBox").value(), "0 0 32 32");
        EXPECT_STREQ(root.attribute("width").value(), "32");
        EXPECT_STREQ(root.attribute("height").value(), "32");
        // One group per picture lets a composed icon be checked layer by layer, with one child of
        // the root for each picture.
        EXPECT_EQ(std::distance(root.children().begin(), root.children().end()), 1) << "one drawing";
        const pugi::xml_node drawing = root.first_child();
        EXPECT_STREQ(drawing.name(), "g");
        // Searches the whole depth of the drawing, so shapes inside nested groups count.
        EXPECT_TRUE(drawing.find_node([](const pugi::xml_node& n) { return kShapes.count(n.name()) != 0; }))
            << "draws nothing";
        // "none" and "1" are the values SVG gives stroke and stroke-width when nothing sets them.
        EXPECT_EQ(StyleFaults(drawing, "none", "1"), "");
    }
    EXPECT_TRUE(FindEmbeddedSvg("no-such-picture").empty());
}

TEST(IconTable, EveryIconNamesPicturesThatExistAndEveryPictureIsUsed)
{
    std::set<uint32_t> ids;
    std::set<std::string> used;
    for (const IconResource& icon : IconTable()) {
        SCOPED_TRACE(icon.id);
        EXPECT_TRUE(ids.insert(icon.id).second) << "two icons with one id";
        for (const std::string& name : PicturesOf(icon)) {
            EXPECT_FALSE(FindEmbeddedSvg(name).empty()) << name << " is missing";
            used.insert(name);
        }
        // What name holds depends on the kind of art: a wxWidgets art id for Stock, an embedded
        // picture for Svg. CheckBox uses state instead.
        switch (icon.art) {
        case IconArt::CheckBox:
            EXPECT_TRUE(icon.state >= 0 && icon.state <= 2);
            break;
        case IconArt::Stock:
            ASSERT_NE(icon.name, nullptr);
            EXPECT_EQ(std::string(icon.name).rfind("wxART_", 0), 0u) << icon.name;
            break;
        case IconArt::Svg: {
            pugi::xml_document doc;
            EXPECT_TRUE(Parse(doc, IconSvg(icon))) << "its composition is no SVG document";
            // A variant whose colour is not in its picture would look like the plain one.
            if (icon.colour) {
                // Stops the test here when the replacement colour is missing, as a colour to
                // replace needs one to put in its place.
                ASSERT_NE(icon.asColour, nullptr);
                EXPECT_NE(FindEmbeddedSvg(icon.name).find(icon.colour), std::string_view::npos) << icon.name;
                // Looks at the whole composition, so the old colour must not remain in a badge
                // either.
                EXPECT_EQ(IconSvg(icon).find(icon.colour), std::string::npos);
            }
            break;
        }
        }
    }
    // Has to follow the loop above, which fills used. A picture that serves only as a badge counts
    // as used.
    for (const EmbeddedSvg& svg : EmbeddedSvgs())
        EXPECT_TRUE(used.count(std::string(svg.name))) << svg.name << " is no icon's picture";
}

// The drawing of a picture as text, for comparing drawings.
std::string DrawingText(std::string_view svg)
{
    // Printing through the parser evens out differences in layout, so drawings are compared by
    // content. Text that does not parse gives an empty string.
    pugi::xml_document doc;
    std::ostringstream out;
    Parse(doc, svg).first_child().print(out);
    return out.str();
}

TEST(IconTable, APictureWithBadgesIsOneDrawingWithItsBadgesOverItInOrder)
{
    const IconResource* icon = FindIcon(ID_NEW_GATEWAY_SERVICE);
    ASSERT_NE(icon, nullptr);
    const std::vector<std::string> layers{"gateway", icon->badges[0], icon->badges[1]};
    ASSERT_EQ(layers, (std::vector<std::string>{"gateway", "badge-service", "badge-new"}));
    pugi::xml_document doc;
    const pugi::xml_node root = Parse(doc, IconSvg(*icon));
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.attribute("viewBox").value(), "0 0 32 32");
    // Later children are painted over earlier ones in SVG, so the order checked here is what puts
    // the badges on top.
    size_t i = 0;
    for (const pugi::xml_node& drawing : root.children()) {
        ASSERT_LT(i, layers.size());
        std::ostringstream out;
        drawing.print(out);
        EXPECT_EQ(out.str(), DrawingText(FindEmbeddedSvg(layers[i]))) << layers[i];
        ++i;
    }
    // The check in the loop catches a layer too many; this one catches a layer too few.
    EXPECT_EQ(i, layers.size());

    // A variant is its picture with one colour swapped, and nothing else.
    const IconResource* variant = FindIcon(IDI_NODE_IMAGE_FIRST + 18);
    ASSERT_TRUE(variant && variant->colour && variant->asColour);
    // Swaps the colour back and expects the plain picture. This works only while the plain picture
    // does not use the replacement colour itself, since that would be swapped too.
    std::string back = DrawingText(IconSvg(*variant));
    for (size_t at = back.find(variant->asColour); at != std::string::npos; at = back.find(variant->asColour, at))
        back.replace(at, std::string_view(variant->asColour).size(), variant->colour);
    EXPECT_EQ(back, DrawingText(FindEmbeddedSvg(variant->name)));

    // A picture that is not there makes no drawing at all rather than part of one.
    const IconResource missing{1, IconArt::Svg, 0, "gateway", {"no-such-badge"}};
    // "gateway" exists, so the empty result is due to the badge alone.
    EXPECT_EQ(IconSvg(missing), "");
    EXPECT_EQ(IconSvg(IconResource{1, IconArt::Svg, 0, "no-such-picture"}), "");
    EXPECT_EQ(FindIcon(0), nullptr);
}

// Every picture the program shows, by the icon id it asks for.
std::map<uint32_t, std::string> ShownIcons()
{
    // Keyed by icon id, so an id found in several places is checked once, under the description
    // written last.
    std::map<uint32_t, std::string> shown;
    // The entry with this id is a combo box and not a picture, so both loops over buttons leave it
    // out, along with ids of zero.
    const ToolbarCombo& combo = ViewFilterComboButton();
    for (const ToolbarTemplate& bar : DefaultToolbars())
        for (uint32_t id : bar.buttons)
            if (id && id != combo.id)
                shown[id] = "button " + std::to_string(id);
    // Customizing puts any command it offers on any bar.
    for (uint32_t id : CToolbarButtons::Commands())
        if (id && id != combo.id)
            shown[id] = "offered button " + std::to_string(id);
    // A kind can have an image of its own and one for its folder; a negative number means there is
    // none.
    for (const NodeKindInfo& kind : NodeKindTable())
        for (int image : {kind.image, kind.folderImage})
            if (image >= 0)
                shown[IDI_NODE_IMAGE_FIRST + uint32_t(image)] = std::string("node image of ") + kind.name;
    shown[IDI_NODE_IMAGE_FIRST + kNotLoggedInImage] = "the not-logged-in mark";
    for (int image = 0; image < kNsvStatusImageCount; ++image)
        if (image != NSV_IMG_NONE)
            shown[IDI_NSV_STATUS_FIRST + uint32_t(image)] = "status image " + std::to_string(image);
    // Ends at the first category without a name id, so a gap in the names would silently shorten
    // the list.
    for (int category = 0; GetCategoryNameId(category); ++category)
        shown[IDI_CATEGORY_FIRST + uint32_t(category)] = "category " + std::to_string(category);
    for (int severity = 0; severity < GetSeverityCount(); ++severity)
        shown[IDI_SEVERITY_FIRST + uint32_t(severity)] = "severity " + std::to_string(severity);
    for (uint32_t id : {uint32_t(IDR_MAINFRAME), uint32_t(IDI_PLAY_SOUND), uint32_t(IDI_OUTDATED), uint32_t(IDI_AUTHENTICATION_PROXY),
                        uint32_t(IDI_ALG_PROXY), uint32_t(IDI_BANDWIDTH_GROUP)})
        shown[id] = "icon " + std::to_string(id);
    return shown;
}

TEST(IconTable, EveryPictureTheProgramShowsHasAnIcon)
{
    const std::map<uint32_t, std::string> shown = ShownIcons();
    // Guards against that gap: unless the loop got as far as category 20, the checks below would
    // pass without having covered the categories.
    EXPECT_EQ(shown.count(IDI_CATEGORY_FIRST + 20), 1u) << "the categories end early";
    for (const auto& [id, what] : shown) {
        const IconResource* icon = FindIcon(id);
        ASSERT_NE(icon, nullptr) << what << " has no icon";
        // Only Svg icons are composed from pictures, so an empty composition is a fault for them
        // alone.
        EXPECT_TRUE(icon->art != IconArt::Svg || !IconSvg(*icon).empty()) << what;
    }
    // "None" shows nothing.
    EXPECT_EQ(FindIcon(IDI_NSV_STATUS_FIRST + uint32_t(NSV_IMG_NONE)), nullptr);
}

} // namespace
