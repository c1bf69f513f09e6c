// The console program: core dumps off before anything else (its memory holds passwords),
// then the wx application, whose start-up and exit are the application object's.
#include "platform/CoreDumps.h"
#include "platform/HeapSetup.h"
#include "shell/app/DemoDocument.h"
#include "shell/wx/AgentReports.h"
#include "shell/wx/CorvaneApp.h"

#include <wx/app.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The console draws nothing with OpenGL, yet GDK opens the GL driver as it starts, only to
// pick its visuals; with a software driver that loads a compiler and costs about as much as
// the rest of the start together. A GDK_GL of the user's own stands; ours goes once the
// toolkit has read it, so the programs the console starts do not inherit it.
bool g_setGdkGl = false;

void SkipGdkGl()
{
    if (!std::getenv("GDK_GL"))
        g_setGdkGl = ::setenv("GDK_GL", "disable", 1) == 0;
}

void ForgetGdkGl()
{
    if (g_setGdkGl)
        ::unsetenv("GDK_GL");
    g_setGdkGl = false;
}

void PrintUsage(std::FILE* to)
{
    std::fputs("usage: corvane [FILE]\n"
               "       corvane --write-demo-document PATH ADDRESS:PORT [admin|monitor]\n"
               "The administration console of video-conferencing management servers.\n"
               "FILE is a configuration document (.crv), opened and logged in to its servers, or a\n"
               "workspace (.crw), whose windows and documents come back; without one the console\n"
               "opens the last workspace when set to, else a new document and its login.\n"
               "  --write-demo-document PATH ADDRESS:PORT [admin|monitor]\n"
               "                 write a document for the simulated kernel at ADDRESS:PORT, logged in as\n"
               "                 that user (admin by default) with its password saved, and end\n"
               "  -h, --help     show this text and end\n"
               "  --             what follows is a FILE, even when it begins with -\n",
               to);
}

// Options are read before the window system is touched, so that asking for help or
// mistyping an option opens no window. -1: go on and start; else the exit code.
int CheckOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            return -1;
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return 0;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "corvane: unknown option %s\n", arg.c_str());
            PrintUsage(stderr);
            return 2;
        }
    }
    return -1;
}

} // namespace

class CorvaneWxApp : public wxApp {
public:
    bool OnInit() override
    {
        ForgetGdkGl();
        SetAppName("corvane");
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.emplace_back(argv[i].fn_str());
        return m_app.InitInstance(args);
    }

    // An assert also goes to stderr and to the test agent's count: a box alone is missed
    // by a log, and a test must fail on it.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override
    {
        const std::string text = std::string(wxString(file).utf8_str()) + ":" + std::to_string(line) + " " +
                                 std::string(wxString(func).utf8_str()) + ": " + std::string(wxString(cond).utf8_str()) +
                                 (msg && *msg ? " (" + std::string(wxString(msg).utf8_str()) + ")" : std::string());
        std::fprintf(stderr, "corvane: assert failed: %s\n", text.c_str());
        std::fflush(stderr);
        agentwx::NoteAssert(text);
        wxApp::OnAssertFailure(file, line, func, cond, msg);
    }

    int OnExit() override
    {
        m_app.ExitInstance();
        return wxApp::OnExit();
    }

private:
    CCorvaneApp m_app;
};

wxIMPLEMENT_APP_NO_MAIN(CorvaneWxApp);

int main(int argc, char** argv)
{
    platform::SetUpHeap();
    if (!platform::DisableCoreDumps())
        std::fprintf(stderr, "corvane: core dumps could not be switched off\n");
    // `make demo` has the program write the demo's document, without a window.
    if (argc >= 2 && std::string(argv[1]) == "--write-demo-document")
        return WriteDemoDocumentCommand(argc - 2, argv + 2);
    if (const int code = CheckOptions(argc, argv); code >= 0)
        return code;
    SkipGdkGl();
    return wxEntry(argc, argv);
}
