// The console's own upgrade, ordered by a server in a database message: the AppUpgrade
// record of the logged-in administrator's node, with an update mode and the installation
// to run. The server names the installation as text, so it is never handed to a shell:
// only an existing program named by its full path is started (alone, from an argument
// vector), an http or https address is opened in the web browser, and anything else is
// refused. The user sees exactly what will run before agreeing to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CKernelData;

struct UpgradeOrder {
    int16_t updateMode = 0;
    std::string runUrl;
    std::string prompt; // the record's UpgradePrompt; empty: the console's own text
};

// The order in the database message the server just received (its AppUpgrade table, and
// NodeBase from the message or else the cache): the record of the node whose UniqueID is
// the session id. False unless a record is there with a RunURL and a non-zero UpdateMode.
bool FindUpgradeOrder(CKernelData& server, UpgradeOrder& order);

enum class UpgradeRun { Program, WebPage, Refused };
// What is done with a RunURL: an existing executable file named by its absolute path is
// a program, an http or https address a web page; anything else is refused.
UpgradeRun ClassifyUpgradeRun(const std::string& runUrl);

// What the upgrade does on the machine; tests record instead.
struct SelfUpgradeServices {
    // Starts a program from its argument vector: 0 or an errno value.
    std::function<int(const std::vector<std::string>& argv)> spawn;
    // Opens a web page in the desktop's browser; false with the reason.
    std::function<bool(const std::string& url, std::string* error)> openPage;
    // Closes the console once the installation is under way (the application sets it).
    std::function<void()> closeApplication;
};
// The platform's starter and opener, and the application's closer (SetApplicationCloser).
SelfUpgradeServices PlatformSelfUpgradeServices();
// How the running program closes its console once an installation started (null: it
// does not); the application sets it at start-up and clears it at exit.
void SetApplicationCloser(std::function<void()> close);

// Shows the order (its prompt and exactly what will run) with OK and Cancel, or the
// refusal of a RunURL that cannot be run safely; on OK notes where the installer reports
// to (HKEY_CURRENT_USER "SOFTWARE\TARN\UpdateIP": "Client" this end's IPv4 address,
// "Server" the server's address), starts the installation and closes the console. A
// failure to start is shown and the console keeps running.
void RunSelfUpgrade(const UpgradeOrder& order, const std::string& serverAddress, const std::string& localAddress,
                    const SelfUpgradeServices& services);
