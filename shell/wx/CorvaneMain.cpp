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
    SkipGdkGl();
    return wxEntry(argc, argv);
}
