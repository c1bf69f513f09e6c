/*
 * Turns an upgrade record received from a server into an installation started with the user's
 * consent. FindUpgradeOrder reads the record into an UpgradeOrder; RunSelfUpgrade classifies its
 * URL, asks the user, writes the registry values and then starts the program or opens the page
 * through the services it was given. Closing the console comes last and follows only a successful
 * start. The closer lives in one static that SetApplicationCloser fills and the platform services
 * read at the moment of closing.
 */
#include "document/SelfUpgrade.h"

#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableCatalogue.h"
#include "platform/Registry.h"
#include "platform/Spawn.h"
#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"

#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr const char* kAgentKey = "SOFTWARE\\TARN\\UpdateIP";

const uint8_t* FindRow(const CBaseData& table, const std::function<bool(const uint8_t*)>& match)
{
    for (uint32_t r = 0; r < table.GetRowCount(); ++r)
        if (match(table.GetRow(r)))
            return table.GetRow(r);
    return nullptr;
}

void WriteAgentKey(const std::string& localAddress, const std::string& serverAddress)
{
    platform::RegistryKey key;
    // A key that cannot be created costs only the registry note: the function returns without an
    // error and the upgrade goes on.
    if (platform::RegistryKey::Create(platform::Hive::CurrentUser, kAgentKey, platform::RegAccess::ReadWrite, key) !=
        platform::REG_OK) {
        dbg_Message(DBG_MAIN, 1, "Failed to open HKCU for SU agent, no event will be sent to server\n");
        return;
    }
    // The address as the socket layer holds it: network byte order in a DWORD.
    in_addr address{};
    const uint32_t client = inet_pton(AF_INET, localAddress.c_str(), &address) == 1 ? address.s_addr : 0;
    key.SetDword("Client", client);
    key.SetString("Server", serverAddress);
}

} // namespace

bool FindUpgradeOrder(CKernelData& server, UpgradeOrder& order)
{
    using U = tables::AppUpgrade;
    using N = tables::NodeBase;
    const CDataSet& received = server.GetReceivedSet();
    const CBaseData* upgrades = received.GetTable(U::kId);
    const CBaseData* nodes = received.GetTable(N::kId);
    if (!nodes)
        nodes = server.GetTable(N::kId);
    if (!upgrades || !nodes)
        return false;

    RecordField uniqueId(nodes, N::UniqueID);
    // The match takes two steps: the session id finds this console's node by UniqueID, and that
    // node's Number then finds the upgrade row.
    const uint8_t* self = FindRow(*nodes, [&](const uint8_t* row) { return uniqueId.Get(row) == server.GetSessionId(); });
    if (!self)
        return false;
    const std::string number = RecordField(nodes, N::Number).Get(self);
    RecordField upgradeNumber(upgrades, U::Number);
    const uint8_t* record = FindRow(*upgrades, [&](const uint8_t* row) { return upgradeNumber.Get(row) == number; });
    if (!record)
        return false;

    // The order is written only from here on, so the earlier returns leave it untouched, while a
    // false from the last test leaves it filled in.
    order.updateMode = RecordField(upgrades, U::UpdateMode).Get(record);
    order.runUrl = RecordField(upgrades, U::RunURL).Get(record);
    order.prompt = RecordField(upgrades, U::UpgradePrompt).Get(record);
    return !order.runUrl.empty() && order.updateMode != 0;
}

UpgradeRun ClassifyUpgradeRun(const std::string& runUrl)
{
    if (StartsWithNoCase(runUrl, "http://") || StartsWithNoCase(runUrl, "https://"))
        return UpgradeRun::WebPage;
    // The whole text names the program: a command line with arguments or a shell's
    // operators names no file, and is refused.
    struct stat st{};
    // stat follows symbolic links, so a link to a regular file counts as a program. S_ISREG is
    // needed beside the X_OK test because a directory can carry execute permission too.
    if (!runUrl.empty() && runUrl[0] == '/' && ::stat(runUrl.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(runUrl.c_str(), X_OK) == 0)
        return UpgradeRun::Program;
    return UpgradeRun::Refused;
}

namespace {

std::function<void()>& ApplicationCloser()
{
    static std::function<void()> close;
    return close;
}

} // namespace

void SetApplicationCloser(std::function<void()> close)
{
    ApplicationCloser() = std::move(close);
}

SelfUpgradeServices PlatformSelfUpgradeServices()
{
    SelfUpgradeServices services;
    services.spawn = [](const std::vector<std::string>& argv) { return platform::Spawn(argv); };
    services.openPage = [](const std::string& url, std::string* error) { return platform::ShellOpen(url, error); };
    // Read when the installation has started, so a document made before the application
    // set its closer still closes the console.
    services.closeApplication = [] {
        // Calling an empty std::function would throw, so a closer that was never set or was
        // cleared is skipped.
        if (ApplicationCloser())
            ApplicationCloser()();
    };
    return services;
}

void RunSelfUpgrade(const UpgradeOrder& order, const std::string& serverAddress, const std::string& localAddress,
                    const SelfUpgradeServices& services)
{
    const UpgradeRun run = ClassifyUpgradeRun(order.runUrl);
    if (run == UpgradeRun::Refused) {
        dbg_Message(DBG_MAIN, 1, "SU refused: %s named no program by its full path and no web page\n",
                    serverAddress.c_str());
        AfxMessageBox(FormatResString(IDS_UPGRADE_REFUSED, {serverAddress, order.runUrl}), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The server's prompt is shown as it is: it is text, never a format.
    const std::string prompt = order.prompt.empty() ? LoadResString(IDS_NEW_VERSION) : order.prompt;
    const uint32_t what = run == UpgradeRun::Program ? IDS_UPGRADE_PROGRAM : IDS_UPGRADE_PAGE;
    // Any answer but OK ends here, before the registry is written or anything is started.
    if (AfxMessageBox(prompt + "\n\n" + FormatResString(what, {order.runUrl}), MB_OKCANCEL) != IDOK)
        return;

    // Written before the start because the started program may look for these values at once; if
    // the start then fails, they stay in the registry.
    WriteAgentKey(localAddress, serverAddress);
    dbg_Message(DBG_MAIN, 3, "Running SU with command line %s\n", order.runUrl.c_str());
    if (run == UpgradeRun::Program) {
        // The vector has one element, so spaces in the path do not split it and no arguments are
        // passed. A missing spawn service reports ENOSYS and takes the same failure path as a real
        // error.
        const int error = services.spawn ? services.spawn({order.runUrl}) : ENOSYS;
        if (error != 0) {
            dbg_Message(DBG_MAIN, 1, "SU CreateProcess failed with error %d\n", error);
            AfxMessageBox(FormatInOrder(LoadResString(IDS_RUN_FAILED), {std::to_string(error)}), MB_OK);
            return;
        }
    } else {
        // This text is shown when there is no opener, or when the opener fails without giving a
        // reason of its own.
        std::string error = "no web browser";
        if (!services.openPage || !services.openPage(order.runUrl, &error)) {
            dbg_Message(DBG_MAIN, 1, "SU page %s could not be opened: %s\n", order.runUrl.c_str(), error.c_str());
            AfxMessageBox(FormatResString(IDS_UPGRADE_PAGE_FAILED, {order.runUrl, error}), MB_OK);
            return;
        }
    }
    if (services.closeApplication)
        services.closeApplication();
}
