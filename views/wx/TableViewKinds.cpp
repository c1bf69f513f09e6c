/*
 * Maps a window name to a new table view frame through one constant table. A lookup walks the rows
 * in order and takes the first match; the row then either builds its own frame or supplies a view
 * and title id for the plain one. The two PBX rows share one view class and differ through a kind
 * value set just before the view is made.
 */
#include "views/wx/TableViewKinds.h"

#include "views/eventlog/wx/WxSystemLoggingFrame.h"
#include "views/tables/BastiaServersView.h"
#include "views/tables/LDAPServersView.h"
#include "views/tables/LoginStatusView.h"
#include "views/tables/MitelPBXView.h"

namespace {

// Separate from CMitelPBXView::kTitle, which already keys the Mitel row of the same class.
constexpr const char* kSonaraName = "Sonara PBX";

struct ViewKind {
    const char* name;   // the view's own title, which keys its saved layout
    const char* window; // the name its window is opened by
    // May be null only where frame is set, as that path never calls it.
    std::unique_ptr<CBaseTableView> (*make)();
    // A function, so the id is read at opening, after the PBX kind is set.
    uint32_t (*title)();
    int pbxKind; // -1: not a PBX window
    // A window of its own kind; null: the plain table view window.
    WxTableViewFrame* (*frame)(wxAuiMDIParentFrame*, CAdminDoc&, CKernelData&) = nullptr;
};

template <class V> std::unique_ptr<CBaseTableView> Make()
{
    return std::make_unique<V>();
}

const ViewKind kKinds[] = {
    {CLoginStatusView::kTitle, "Login Status", Make<CLoginStatusView>, [] { return CLoginStatusView::kFrameTitleId; }, -1},
    {CLDAPServersView::kTitle, "LDAP Servers", Make<CLDAPServersView>, [] { return CLDAPServersView::kFrameTitleId; }, -1},
    {CBASTIAServersView::kTitle, "Bastia Servers", Make<CBASTIAServersView>, [] { return CBASTIAServersView::kFrameTitleId; }, -1},
    {CMitelPBXView::kTitle, "Mitel PBX", Make<CMitelPBXView>, [] { return CMitelPBXView::FrameTitleId(); }, 0},
    {kSonaraName, "Sonara", Make<CMitelPBXView>, [] { return CMitelPBXView::FrameTitleId(); }, 1},
    {CSystemLoggingView::kTitle, "System Logging", nullptr, [] { return CSystemLoggingView::kFrameTitleId; }, -1,
     [](wxAuiMDIParentFrame* parent, CAdminDoc& doc, CKernelData& server) -> WxTableViewFrame* {
         return new WxSystemLoggingFrame(parent, doc, server);
     }},
};

// Filled by index: a new row in kKinds needs an entry here too, or it opens by name but goes
// unlisted.
constexpr const char* kWindows[] = {kKinds[0].window, kKinds[1].window, kKinds[2].window, kKinds[3].window,
                                    kKinds[4].window, kKinds[5].window};

} // namespace

std::span<const char* const> TableViewNames()
{
    return kWindows;
}

WxTableViewFrame* CreateTableViewFrame(wxAuiMDIParentFrame* parent, CAdminDoc& doc, CKernelData& server,
                                       const std::string& viewName)
{
    for (const ViewKind& kind : kKinds) {
        // Exact, case-sensitive match on either name: "Sonara" and "Sonara PBX" both reach the
        // fifth row.
        if (viewName != kind.name && viewName != kind.window)
            continue;
        if (kind.frame)
            return kind.frame(parent, doc, server);
        // Must precede make() and title() below; "Sonara" stores 1, "Mitel PBX" 0, and other rows
        // leave the last value.
        if (kind.pbxKind >= 0)
            CMitelPBXView::PbxViewKind() = kind.pbxKind;
        return new WxTableViewFrame(parent, doc, server, kind.make(), kind.title());
    }
    return nullptr;
}
