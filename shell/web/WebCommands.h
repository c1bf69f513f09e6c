// The document's web commands: a device's own web pages in the console's browser view or
// in the user's browser (switching the unit's web access on in the server's database
// first when it needs that), and the login hand-over to the server's web reports and web
// moderation pages. Each has its update check (Can...), which it repeats before acting.
//
// The clipboard and the timer come from the window layer through WebCommandServices;
// without them the hand-over commands say the clipboard cannot be opened, and the page
// of a unit whose access was just switched on opens at once.
#pragma once

#include "shell/web/HandOver.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CAdminDoc;
class SelectionInfo;

namespace web {

class WebCommandServices {
public:
    virtual ~WebCommandServices() = default;
    // SEAM (clipboard): the system clipboard; null while there is none.
    virtual Clipboard* GetClipboard() { return nullptr; }
    // SEAM (timer): runs tasks later on the UI thread; null while there is none.
    virtual Timer* GetTimer() { return nullptr; }
    // The installation folder holding the local auto-login pages.
    virtual std::string GetInstallFolder();
    // How long a unit needs to start its web service once switched on.
    virtual std::chrono::milliseconds ServiceStartTime() const { return std::chrono::seconds(2); }
};
// null restores the default. The hand-over in progress (if any) is ended first, which
// takes its text off the clipboard: set null before the services go away (at the latest
// when the program ends).
void SetWebCommandServices(WebCommandServices* services);
WebCommandServices& GetWebCommandServices();

// The registration of the first selected node's product: true when it has web pages;
// path gets the path of its pages when a row matched.
bool FindWebManagementEntry(const SelectionInfo* selection, std::string* path);

// Make sure the first item's Brisa unit has its remote access (an HD unit its web
// server) on in the server's database, asking with the message first when it is off.
// True when the command may go on; switched tells that it was just switched on.
bool EnableRemoteAccess(const SelectionInfo* selection, uint32_t messageId, bool* switched = nullptr);
bool EnableWebServer(const SelectionInfo* selection, uint32_t messageId, bool* switched = nullptr);

// Exactly one item that may open web pages.
bool CanOpenWebPages(const SelectionInfo* selection);
void OpenWebManagement(CAdminDoc& doc, const SelectionInfo* selection);
void OpenWebBrowser(CAdminDoc& doc, const SelectionInfo* selection);

// Any item of one server with at least monitoring rights.
bool CanShowWebReports(const SelectionInfo* selection);
void ShowWebReports(CAdminDoc& doc, const SelectionInfo* selection);
void ShowModerationPage(CAdminDoc& doc, const SelectionInfo* selection);

struct WebCommand {
    uint32_t id;
    bool (*can)(const SelectionInfo* selection);
    void (*run)(CAdminDoc& doc, const SelectionInfo* selection);
};
std::span<const WebCommand> WebCommandTable();

} // namespace web
