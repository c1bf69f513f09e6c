#include "res/Icons.h"

#include "res/CommandIds.h"
#include "res/IconSources.h"

#include <string_view>

namespace {

using Badges = std::array<const char*, 3>;

constexpr IconResource Svg(uint32_t id, const char* name, Badges badges = {})
{
    return {id, IconArt::Svg, 0, name, badges};
}
// The picture with one colour of the palette drawn as another.
constexpr IconResource Variant(uint32_t id, const char* name, const char* colour, const char* asColour,
                               Badges badges = {})
{
    return {id, IconArt::Svg, 0, name, badges, colour, asColour};
}
constexpr IconResource Stock(uint32_t id, const char* art)
{
    return {id, IconArt::Stock, 0, art};
}
constexpr uint32_t Node(int index)
{
    return IDI_NODE_IMAGE_FIRST + uint32_t(index);
}
constexpr uint32_t Status(int image)
{
    return IDI_NSV_STATUS_FIRST + uint32_t(image);
}
constexpr uint32_t Category(int category)
{
    return IDI_CATEGORY_FIRST + uint32_t(category);
}

// The palette colours the variants swap.
constexpr const char* kScreen = "#b3d0f2";  // light blue: screens
constexpr const char* kBlue = "#3a78c9";
constexpr const char* kYellow = "#f6c945";

// The stock pictures of wxArtProvider, by their art ids (wx/artprov.h).
constexpr const char* kArtNew = "wxART_NEW";
constexpr const char* kArtOpen = "wxART_FILE_OPEN";
constexpr const char* kArtSave = "wxART_FILE_SAVE";
constexpr const char* kArtPrint = "wxART_PRINT";
constexpr const char* kArtCut = "wxART_CUT";
constexpr const char* kArtCopy = "wxART_COPY";
constexpr const char* kArtPaste = "wxART_PASTE";
constexpr const char* kArtDelete = "wxART_DELETE";
constexpr const char* kArtFind = "wxART_FIND";
constexpr const char* kArtUndo = "wxART_UNDO";
constexpr const char* kArtRedo = "wxART_REDO";
constexpr const char* kArtHelp = "wxART_HELP";

const IconResource kIcons[] = {
    Svg(IDR_MAINFRAME, "ovx"),
    {IDI_CHECKED, IconArt::CheckBox, 1, nullptr},
    {IDI_UNCHECKED, IconArt::CheckBox, 0, nullptr},
    {IDI_PARTCHECKED, IconArt::CheckBox, 2, nullptr},

    // The node image list, by index. Kinds of one family share their family's picture
    // in another colour; services, hunting and permission groups wear badges.
    Svg(Node(0), "ovx"),
    Svg(Node(1), "administrator"),
    Svg(Node(2), "group", {"badge-hunt"}), // Hunting Group
    Svg(Node(3), "template"),
    Svg(Node(4), "endpoint"), // H.323 End Point
    Svg(Node(5), "key", {"badge-clock"}), // Login Request
    Svg(Node(6), "group"), // Administrative Group
    Svg(Node(7), "folder", {"emblem-gear"}), // System Items
    Svg(Node(8), "gatekeeper"),
    Svg(Node(9), "gateway"),
    Svg(Node(10), "mcu"),
    Svg(Node(11), "gateway", {"badge-service"}),
    Svg(Node(12), "mcu", {"badge-service"}), // MCU and ZRB services
    Svg(Node(13), "desktop"),
    Svg(Node(14), "gateway", {"badge-hunt"}), // Gateway Service Hunting Group
    Svg(Node(15), "set-top"),
    Svg(Node(16), "directory"), // LDAP Proxy
    Svg(Node(17), "folder", {"emblem-book"}),
    Variant(Node(18), "desktop", kScreen, "#ade3e3"), // Mivra
    Variant(Node(19), "desktop", kScreen, "#b5e3c2"), // Tevlo
    Variant(Node(20), "desktop", kScreen, "#d4c6f2"), // Pernix, Tessin
    Variant(Node(21), "desktop", kScreen, kYellow),   // Palo
    Svg(Node(22), "folder", {"emblem-people"}),       // Group Systems
    Svg(Node(23), "folder", {"emblem-server"}),       // Quorvel-TARN Systems
    Svg(Node(24), "mcu", {"badge-permission"}),
    Svg(Node(25), "mcu", {"badge-hunt"}), // Rurare Hunting Group
    Svg(Node(26), "video-phone"),        // Halvo
    Svg(Node(27), "zone"),
    Svg(Node(28), "unregistered-device"),
    Svg(Node(29), "unregistered-device", {"badge-pin"}),
    Svg(Node(30), "short-dial"),
    Svg(Node(31), "meeting-room"),
    Svg(Node(32), "bridge"), // ZRB and its bridges
    Svg(Node(33), "server", {"badge-permission"}), // QLM Server
    Svg(Node(34), "desk-phone"), // Sonara Phone
    Svg(Node(37), "server", {"badge-waves"}), // Strovia, Presidio
    Svg(Node(38), "server", {"badge-relay"}), // SIP Proxy
    Svg(Node(39), "softphone"), // SIP User Agent
    Variant(Node(40), "gateway", kBlue, "#8159c6"), // Rurare Gateway
    Svg(Node(41), "pc"),                            // Kivo
    Svg(Node(42), "laptop"),                        // Software Only, Kivo HD
    Svg(Node(43), "group", {"badge-permission"}),   // Ad-Hoc Permission Group
    Svg(Node(44), "room-system"),                   // Zephra
    Svg(Node(45), "hd-room"),                       // Corsa
    Svg(Node(46), "badge-not-logged-in"),
    Svg(IDI_AUTHENTICATION_PROXY, "auth-proxy"),
    Svg(IDI_ALG_PROXY, "alg-proxy"),
    Svg(IDI_BANDWIDTH_GROUP, "bandwidth-group"),
    Svg(IDI_OUTDATED, "outdated"),

    // The node-status sheets' status images (NsvStatusImage); "none" has no picture.
    Svg(Status(0), "disconnect"), // line disconnected
    Svg(Status(1), "on-hook"),
    Svg(Status(2), "handset"), // off hook, offering
    Variant(Status(3), "handset", kYellow, "#ee8a1d", {"badge-waves"}), // ringing
    Svg(Status(4), "handset", {"badge-keypad"}),                        // dialing
    Variant(Status(5), "handset", kYellow, "#2e9e50"),                  // talking, in call
    Svg(Status(6), "logged-in"),
    Svg(Status(7), "do-not-disturb"),
    Svg(Status(8), "on-hold"),
    Svg(Status(9), "forwarded"),
    Svg(Status(11), "not-logged-in"),
    Svg(Status(12), "sub-row"),
    Svg(Status(13), "handset", {"badge-clock"}), // camping
    Svg(Status(14), "waiting"),
    Svg(Status(15), "multicast"),
    Svg(Status(16), "synchronizing"),
    Svg(Status(17), "collapsed"),
    Svg(Status(18), "expanded"),

    // The event log's severities.
    Svg(IDI_SEVERITY_FIRST + 0, "information"),
    Svg(IDI_SEVERITY_FIRST + 1, "warning"),
    Svg(IDI_SEVERITY_FIRST + 2, "severe"),
    Svg(IDI_SEVERITY_FIRST + 3, "alarm"),

    // The property sheets' categories; the first is the product's own picture.
    Svg(Category(0), "ovx"),
    Svg(Category(1), "display"),
    Svg(Category(2), "conversation"),
    Svg(Category(3), "directory"), // AddressBook
    Svg(Category(4), "handset"), // Calls
    Svg(Category(5), "user-data"),
    Svg(Category(6), "network"),
    Svg(Category(7), "desk-phone"), // Telephony
    Svg(Category(8), "hardware"),
    Svg(Category(9), "advanced"),
    Svg(Category(10), "software-update"),
    Svg(Category(11), "globe"), // the other "Network"
    Svg(Category(12), "video"),
    Svg(Category(13), "camera"),
    Svg(Category(14), "audio"),
    Svg(Category(15), "options"),
    Svg(Category(16), "security"),
    Svg(Category(17), "signalling"), // H.323 & SIP
    Svg(Category(18), "reporting"),
    Svg(Category(19), "handset", {"badge-service"}), // Call Control
    Svg(Category(20), "routing"),                    // ISDN Call Routing

    // Toolbar buttons, by command: the common actions from the desktop's theme.
    Stock(ID_FILE_NEW, kArtNew),
    Stock(ID_FILE_OPEN, kArtOpen),
    Stock(ID_FILE_SAVE, kArtSave),
    Stock(ID_FILE_PRINT, kArtPrint),
    Svg(ID_FILE_PRINT_PREVIEW, "print-preview"),
    Stock(ID_EDIT_CUT, kArtCut),
    Stock(ID_EDIT_COPY, kArtCopy),
    Stock(ID_EDIT_PASTE, kArtPaste),
    Stock(ID_EDIT_FIND, kArtFind),
    Svg(ID_EDIT_REPEAT, "find-next"),
    Stock(ID_EDIT_UNDO, kArtUndo),
    Stock(ID_EDIT_REDO, kArtRedo),
    Stock(ID_DELETE_RECORDS, kArtDelete),
    Svg(ID_UNDO_RECORD, "undo-record"),
    Stock(ID_APP_ABOUT, kArtHelp),
    Svg(ID_LOGIN_NEW_SERVER, "ovx", {"badge-new"}),
    Svg(ID_REMOVE_SERVER, "ovx", {"badge-remove"}),
    Svg(ID_CONNECT_SERVER, "connect"),
    Svg(ID_DISCONNECT_SERVER, "disconnect"),
    Svg(ID_REFRESH_SERVER, "refresh"),
    Svg(ID_SOFTWARE_UPDATE_WIZARD, "software-update"),
    Stock(ID_DELETE_NODES, kArtDelete),
    Stock(IDI_NEW_ITEM, kArtNew),
    Stock(IDI_DELETE_ITEM, kArtDelete),
    Svg(ID_REMOVE_GROUP_NODE, "group", {"badge-remove"}),
    Svg(ID_CHANGE_NUMBERS, "renumber"),
    Svg(ID_INITIATE_CALL, "p2p-call"),
    Svg(ID_HANG_UP_CALLS, "hang-up"),
    Svg(ID_NEW_ADMINISTRATOR, "administrator", {"badge-new"}),
    Svg(ID_NEW_HUNTING_GROUP, "group", {"badge-hunt", "badge-new"}),
    Svg(ID_NEW_ADMINISTRATIVE_GROUP, "group", {"badge-new"}),
    Svg(ID_NEW_GATEWAY_SERVICE, "gateway", {"badge-service", "badge-new"}),
    Svg(ID_NEW_GW_SERVICE_HUNTING_GROUP, "gateway", {"badge-hunt", "badge-new"}),
    Svg(ID_NEW_MCU_PERMISSION_GROUP, "mcu", {"badge-permission", "badge-new"}),
    Svg(ID_NEW_ZONE, "zone", {"badge-new"}),
    Svg(ID_NEW_SHORT_DIAL, "short-dial", {"badge-new"}),
    Svg(ID_NEW_PERMANENT_DEVICE, "unregistered-device", {"badge-pin", "badge-new"}),
    Svg(ID_NEW_MEETING_ROOM, "meeting-room", {"badge-new"}),
    Variant(ID_NEW_RURARE_GATEWAY, "gateway", kBlue, "#8159c6", {"badge-new"}),
    Svg(ID_NEW_ADHOC_PERMISSION_GROUP, "group", {"badge-permission", "badge-new"}),
    Svg(ID_DISPLAY_PROPERTIES, "properties"),
    Svg(ID_ZOOM_100, "zoom-actual"),
    Svg(ID_ZOOM_IN, "zoom-in"),
    Svg(ID_ZOOM_OUT, "zoom-out"),
    Svg(ID_VIEW_MAIN, "main-view"),
    Svg(ID_VIEW_NODE_STATUS, "node-status-view"),
    Svg(ID_VIEW_LOGIN_STATUS, "login-status-view"),
    Svg(ID_VIEW_EVENT_LOG, "event-log"),
    Svg(ID_VIEW_LDAP_SERVERS, "directory"),
    Svg(ID_WEB_REPORTS, "reporting", {"badge-globe"}),
    Svg(ID_WEB_MODERATION, "conversation", {"badge-globe"}),
    Svg(ID_VIEW_FULL_SCREEN, "full-screen"),
    // The event log's own bar.
    Svg(ID_EVENTLOG_FILTER, "filter"),
    Svg(ID_VIEW_REFRESH, "refresh"),
    Svg(ID_EVENTLOG_SETTINGS, "event-log", {"badge-service"}),
    Svg(ID_EVENTLOG_NEXT, "arrow-up"),
    Svg(ID_EVENTLOG_PRIOR, "arrow-down"),
    // The Main View options page's button that plays an item's sound.
    Svg(IDI_PLAY_SOUND, "play-sound"),
};

// What lies between a picture's <svg ...> tag and its end tag.
std::string_view Drawing(std::string_view svg)
{
    const size_t open = svg.find("<svg");
    const size_t start = open == std::string_view::npos ? open : svg.find('>', open);
    const size_t end = svg.rfind("</svg>");
    if (start == std::string_view::npos || end == std::string_view::npos || end <= start)
        return {};
    return svg.substr(start + 1, end - start - 1);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

const IconResource* FindIcon(uint32_t id)
{
    for (const IconResource& icon : kIcons)
        if (icon.id == id)
            return &icon;
    return nullptr;
}

std::span<const IconResource> IconTable()
{
    return kIcons;
}

std::string IconSvg(const IconResource& icon)
{
    if (icon.art != IconArt::Svg || !icon.name)
        return {};
    const std::string_view picture = FindEmbeddedSvg(icon.name);
    const std::string_view drawing = Drawing(picture);
    if (drawing.empty())
        return {};
    // The picture's own opening tag carries the canvas every badge is drawn on.
    std::string svg(picture.substr(0, size_t(drawing.data() - picture.data())));
    std::string body(drawing);
    if (icon.colour && icon.asColour)
        ReplaceAll(body, icon.colour, icon.asColour);
    svg += body;
    for (const char* badge : icon.badges) {
        if (!badge)
            break;
        const std::string_view over = Drawing(FindEmbeddedSvg(badge));
        if (over.empty())
            return {};
        svg += over;
    }
    return svg + "</svg>";
}
