/*
 * Turns a selection into an opened page along two paths. For a device, the address comes from the
 * cached node record and the path from the registration table; the view command may first switch
 * on the unit's web access and wait, while the external one opens at once. For a server, the
 * stored login is decrypted, joined to a page address and passed to a HandOver, which puts it on
 * the clipboard for a local page. The services and the waiting hand-over are globals without a
 * lock, so calls must not overlap.
 */
#include "shell/web/WebCommands.h"

#include "document/SelectionInfo.h"
#include "infra/EncryptedString.h"
#include "infra/KQRegistry.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableClasses.h"
#include "res/StringTable.h"
#include "shell/web/WebAddress.h"
#include "shell/web/WebBrowser.h"
#include "ui/AdminMessageBox.h"

namespace web {

namespace {

constexpr uint32_t kLoggedIn = 0x40000;
constexpr uint8_t kLevelReports = 2;
constexpr int16_t kUpdate = 2;
constexpr const char* kInstallKey = "SOFTWARE\\TARN\\Administrator\\1.0";

WebCommandServices g_defaultServices;
WebCommandServices* g_services = nullptr;

// The hand-over waiting to be cleared, bound to the services it was made with.
std::unique_ptr<HandOver> g_handOver;
// Only compared with the current services to see whether g_handOver still fits them; it is never
// followed as a pointer.
WebCommandServices* g_handOverOwner = nullptr;

bool IsUnit(uint64_t kind)
{
    return (kind & NODE_KIND_BRISA) || (kind & NODE_KIND_ZEPHRA);
}

// Makes sure the unit's web access flag is set in the server's database, asking before
// it changes it. True when the page may be opened; switched tells that it was just set.
template <class Table, class Field>
bool SwitchOnWebAccess(const SelectionInfo::Item& item, const Field& flag, uint32_t question, bool& switched)
{
    switched = false;
    CKernelData& server = *item.server;
    const CNodeStatus* status = server.GetNodeStatus(item.key);
    if (!status || !(status->GetStateHigh() & kLoggedIn))
        return true; // not logged in: nothing runs on the unit to switch on
    CBaseData* cached = server.GetTable(Table::Fields::kId);
    const uint8_t* record = cached ? server.FindRecord(item.key.c_str(), Table::Fields::kId) : nullptr;
    if (!record)
        return false;
    // The flag is already on, so the page may open at once: the result is true while switched
    // stays false.
    if (RecordField(cached, flag).Get(record) != 0)
        return true;
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    auto row = std::make_unique<Table>();
    // The cached record is added to a new table of the same type, so both must agree on the row
    // length. A mismatch gives up before anything is sent.
    if (uint32_t(cached->GetRowLength()) != uint32_t(row->GetRowLength()) || !row->AddRow(record))
        return false;
    row->SaveKeys(true);
    row->Set(flag, 1);
    CDataSet set;
    set.AddTable(std::move(row));
    // Only an update that was sent successfully counts as switched. If sending fails the result is
    // false too, and the caller does not open the page.
    switched = server.SendDBMessage(set, kUpdate, IDS_UPDATE_FAILED);
    return switched;
}

void ShowAddressError(const std::string& error)
{
    AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
}

// The web address of the single selected item; false (the user told) when its address is unusable.
bool WebAddressOf(const SelectionInfo* selection, std::string& url)
{
    const SelectionInfo::Item& item = selection->GetItem(0);
    CBaseData* nodes = item.server ? item.server->GetTable(tables::NodeBase::kId) : nullptr;
    const uint8_t* node = nodes ? item.server->FindRecord(item.key.c_str(), tables::NodeBase::kId) : nullptr;
    if (!node)
        return false;
    std::string path, error;
    const bool withPath = FindWebManagementEntry(selection, &path);
    if (!BuildWebAddress(RecordField(nodes, tables::NodeBase::StrIPAddress).Get(node), withPath, path, url, &error)) {
        ShowAddressError(error);
        return false;
    }
    return true;
}

void RunHandOver(const std::string& text, AutoLoginPage which)
{
    WebCommandServices& services = GetWebCommandServices();
    std::string copy = text;
    Clipboard* clipboard = services.GetClipboard();
    Timer* timer = services.GetTimer();
    if (!clipboard || !timer) {
        WipeText(copy);
        AfxMessageBox("Cannot open the Clipboard", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The hand-over lives beyond this command because its timer clears the clipboard later. It
    // keeps references to the clipboard and timer it was made with, so other services need a new
    // one, and both objects must live as long as it does.
    if (!g_handOver || g_handOverOwner != &services) {
        g_handOver = std::make_unique<HandOver>(*clipboard, *timer);
        g_handOverOwner = &services;
    }
    const std::string page = AutoLoginPagePath(services.GetInstallFolder(), which);
    std::string message;
    // Run takes over the copy and waits for the opener before it returns. A clipboard failure is
    // shown to the user, since no page was opened; an opener failure is only traced, and the
    // clearing is already armed by then.
    const HandOver::Result result = g_handOver->Run(std::move(copy), page, [](const std::string& target, std::string& error) {
        return GetWebBrowser().OpenExternal(target, error);
    }, message);
    if (result == HandOver::Result::ClipboardFailed)
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    else if (result == HandOver::Result::OpenFailed)
        dbg_Message(DBG_MAIN, 1, "Failed to open Web Reports Page error #%ld\n", -1L);
}

// The server's login for the pages; the password is plain only for this moment.
void HandOverLogin(const SelectionInfo* selection, AutoLoginPage which)
{
    // This check also guarantees that item 0 and its server exist, which the next line relies on.
    if (!CanShowWebReports(selection))
        return;
    CKernelData& server = *selection->GetItem(0).server;
    CDecryptedString password;
    password.SetEncryptedText(server.GetPassword().c_str());
    std::string text = which == AutoLoginPage::WebReports
                           ? WebReportsHandOver(server.GetAddress(), server.GetUserName(), password)
                           : ModerationHandOver(server.GetPresidioURL(), server.GetAddress(), server.GetUserName(),
                                                password);
    // The password may be wiped only now that the text has been composed from it. RunHandOver
    // works on a copy of its own, so the text here has to be wiped separately afterwards.
    WipeText(password);
    RunHandOver(text, which);
    WipeText(text);
}

} // namespace

std::string WebCommandServices::GetInstallFolder()
{
    CKQRegistry registry;
    std::string folder;
    // If the hive or the key cannot be opened the folder stays empty, and AutoLoginPagePath then
    // yields the bare file name.
    if (registry.Connect(platform::Hive::LocalMachine) && registry.Open(kInstallKey))
        registry.GetStringValue(std::string("LOCATION_DIR"), folder);
    return folder;
}

void SetWebCommandServices(WebCommandServices* services)
{
    // Destroying the hand-over clears a login that is still waiting, through the clipboard it was
    // made with. The previous services' clipboard must therefore still exist when this is called.
    g_handOver.reset();
    g_handOverOwner = nullptr;
    g_services = services;
}

WebCommandServices& GetWebCommandServices()
{
    return g_services ? *g_services : g_defaultServices;
}

bool EnableRemoteAccess(const SelectionInfo* selection, uint32_t messageId, bool* switched)
{
    bool done = false;
    const bool ok = selection && !selection->IsEmpty() && selection->GetItem(0).server &&
                    SwitchOnWebAccess<CBrisaUserData>(selection->GetItem(0), tables::BrisaUser::EnableRemoteAccess,
                                                      messageId, done);
    // The out value is written on failure as well, so a caller never reads a stale one. True with
    // switched false means there was nothing to change.
    if (switched)
        *switched = done;
    return ok;
}

bool EnableWebServer(const SelectionInfo* selection, uint32_t messageId, bool* switched)
{
    bool done = false;
    const bool ok = selection && !selection->IsEmpty() && selection->GetItem(0).server &&
                    SwitchOnWebAccess<CHDPropertiesData>(selection->GetItem(0), tables::HDProperties::EnableWebServer,
                                                         messageId, done);
    if (switched)
        *switched = done;
    return ok;
}

bool FindWebManagementEntry(const SelectionInfo* selection, std::string* path)
{
    if (!selection || selection->IsEmpty() || !selection->GetItem(0).server)
        return false;
    const SelectionInfo::Item& item = selection->GetItem(0);
    CKernelData& server = *item.server;
    CBaseData* h323 = server.GetTable(tables::H323::kId);
    CBaseData* nodes = server.GetTable(tables::NodeBase::kId);
    CBaseData* products = server.GetTable(tables::H323Registration::kId);
    const uint8_t* h323Record = h323 ? server.FindRecord(item.key.c_str(), tables::H323::kId) : nullptr;
    const uint8_t* node = nodes ? server.FindRecord(item.key.c_str(), tables::NodeBase::kId) : nullptr;
    // All three tables have to be in the cache, and the item needs a record in two of them;
    // otherwise the product counts as not registered and path is not written.
    if (!h323Record || !node || !products)
        return false;
    const WebDeviceIdentity device{
        RecordField(h323, tables::H323::VendorID).Get(h323Record),
        RecordField(h323, tables::H323::ProductID).Get(h323Record),
        RecordField(h323, tables::H323::VersionID).Get(h323Record),
        uint64_t(RecordField(nodes, tables::NodeBase::NodeTypeMask).Get(node)),
    };
    namespace R = tables;
    RecordField vendor(products, R::H323Registration::VendorID);
    RecordField product(products, R::H323Registration::ProductID);
    RecordField version(products, R::H323Registration::VersionID);
    RecordField offset(products, R::H323Registration::Offset);
    RecordField mask(products, R::H323Registration::NodeTypeMask);
    RecordField supports(products, R::H323Registration::SupportsWebManagment);
    std::vector<WebRegistration> rows;
    rows.reserve(products->GetRowCount());
    for (uint32_t r = 0; r < products->GetRowCount(); ++r) {
        const uint8_t* row = products->GetRow(r);
        // The values must follow the member order of WebRegistration, with the mask before the
        // offset. Only a stored 1 counts as support; any other number means no web pages.
        rows.push_back({vendor.Get(row), product.Get(row), version.Get(row), uint64_t(mask.Get(row)), offset.Get(row),
                        supports.Get(row) == 1});
    }
    // The web:: qualifier and the argument types pick the overload that walks the rows, not this
    // function again.
    return web::FindWebManagementEntry(rows, device, path);
}

bool CanOpenWebPages(const SelectionInfo* selection)
{
    if (!selection || selection->GetCount() != 1 || !selection->GetItem(0).server)
        return false;
    // Units and zones pass on their kind alone, so the registration table is searched only for
    // other items.
    return WebPagesPermitted(selection->GetItem(0).kind, false) || FindWebManagementEntry(selection, nullptr);
}

void OpenWebManagement(CAdminDoc&, const SelectionInfo* selection)
{
    if (!CanOpenWebPages(selection))
        return;
    const SelectionInfo::Item& item = selection->GetItem(0);
    std::string url;
    // The address is checked before the unit's settings are touched, so a unit with an unusable
    // address is not switched on for nothing.
    if (!WebAddressOf(selection, url))
        return;
    bool switched = false;
    // Each kind of unit has its own flag in its own table. When the user declines or the update
    // fails, the command ends here without a page; zones and other items skip both steps.
    if ((item.kind & NODE_KIND_BRISA) && !EnableRemoteAccess(selection, IDS_ENABLE_REMOTE_ACCESS, &switched))
        return;
    if ((item.kind & NODE_KIND_ZEPHRA) && !EnableWebServer(selection, IDS_ENABLE_WEB_SERVER, &switched))
        return;
    const PageKind kind = IsUnit(item.kind) ? PageKind::Unit : PageKind::Other;
    // The address and kind are captured by value because the timer may run this after the function
    // has returned. The browser is looked up only then, so one set in the meantime is used.
    auto show = [url, kind] {
        std::string error;
        if (!GetWebBrowser().ShowInView(url, kind, error))
            dbg_Message(DBG_MAIN, 1, "Failed to open %s addres, error #%ld\n", url.c_str(), -1L);
    };
    // The unit needs a moment to start the service it was just told to run; the console
    // goes on meanwhile.
    Timer* timer = GetWebCommandServices().GetTimer();
    // Without a timer the page opens at once even after a switch, because there is nothing to wait
    // with.
    if (switched && timer)
        timer->After(GetWebCommandServices().ServiceStartTime(), show);
    else
        show();
}

void OpenWebBrowser(CAdminDoc&, const SelectionInfo* selection)
{
    if (!CanOpenWebPages(selection))
        return;
    std::string url, error;
    // Unlike OpenWebManagement this neither checks nor sets the unit's web access flag. An
    // unusable address has already been shown to the user, so only a failed opening is traced.
    if (WebAddressOf(selection, url) && !GetWebBrowser().OpenExternal(url, error))
        dbg_Message(DBG_MAIN, 1, "Failed to open %s addres, error #%ld\n", url.c_str(), -1L);
}

bool CanShowWebReports(const SelectionInfo* selection)
{
    return CheckSelection(selection, 0, 0, false, false, kLevelReports, true) && selection->GetItem(0).server;
}

void ShowWebReports(CAdminDoc&, const SelectionInfo* selection)
{
    HandOverLogin(selection, AutoLoginPage::WebReports);
}

void ShowModerationPage(CAdminDoc&, const SelectionInfo* selection)
{
    HandOverLogin(selection, AutoLoginPage::Moderation);
}

namespace {
// Each row pairs a command id with its check and its action. The actions repeat their check
// themselves, so running one on an unsuitable selection does nothing.
const WebCommand kCommands[] = {
    {33074, &CanOpenWebPages, &OpenWebManagement},
    {33077, &CanOpenWebPages, &OpenWebBrowser},
    {33093, &CanShowWebReports, &ShowWebReports},
    {33097, &CanShowWebReports, &ShowModerationPage},
};
} // namespace

std::span<const WebCommand> WebCommandTable()
{
    return kCommands;
}

} // namespace web
