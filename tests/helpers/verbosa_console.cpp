// Stands in for the console's main window in the level utility's tests: it registers
// "CorvaneMainWnd" on the notice bus with the real trace facility behind it, so a level
// notice makes it re-read its trace levels.
//
// stdin commands, one per line:  "emit <n>"  writes a level-8 line "probe <n>" of the
// module "Network" and then answers "done <n>";  "quit"  ends.
// stdout also gets "updated" each time the levels were re-read on a notice, and "ready"
// once the window is registered.
#include "infra/DbgLevelNoticeReceiver.h"
#include "infra/Trace.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>

namespace {

std::mutex g_out;

void Say(const std::string& line)
{
    std::lock_guard<std::mutex> lock(g_out);
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Runs the re-read where it arrives and reports it, so the test knows it happened.
class ReportingExecutor : public UiExecutor {
public:
    void Post(std::function<void()> task) override
    {
        task();
        Say("updated");
    }
};

} // namespace

int main()
{
    dbg_UpdateAllDebugLevels();
    ReportingExecutor executor;
    CDbgLevelNoticeReceiver window(&executor);
    std::string error;
    if (!window.Register("CorvaneMainWnd", "Corvane", {}, &error)) {
        std::fprintf(stderr, "register failed: %s\n", error.c_str());
        return 2;
    }
    Say("ready");
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit")
            break;
        if (line.rfind("emit ", 0) == 0) {
            const std::string n = line.substr(5);
            dbg_Message(DBG_NETWORK, 8, "probe %s\n", n.c_str());
            std::fflush(stderr);
            Say("done " + n);
        }
    }
    window.Close();
    return 0;
}
