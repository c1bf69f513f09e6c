// The utility's program: the wx application that shows the level sheet through the
// dialog layer's wx host and ends when the sheet closes.
#include "ui/AdminMessageBox.h"
#include "ui/DialogHost.h"
#include "ui/UiServices.h"
#include "ui/wx/WxDialogHost.h"
#include "ui/wx/WxUiServices.h"
#include "verbosa/DbgLevelModel.h"
#include "verbosa/VerbosaApp.h"

#include <wx/app.h>

#include <cstdio>
#include <cstring>

class VerbosaWxApp : public wxApp {
public:
    bool OnInit() override
    {
        SetAppName("verbosa");
        SetDialogHost(&m_host);
        SetMessageBoxHost(&m_boxes);
        SetUiServices(&m_services);
        return true;
    }

    // The sheet runs its own modal loop; when it closes the program is done.
    int OnRun() override
    {
        // Without its settings key no tech-support level could be stored.
        CDbgLevelModel::RegisterSettings();
        CVerbosaApp app;
        app.InitInstance();
        return 0;
    }

    int OnExit() override
    {
        SetDialogHost(nullptr);
        SetMessageBoxHost(nullptr);
        SetUiServices(nullptr);
        return wxApp::OnExit();
    }

private:
    WxDialogHost m_host;
    WxMessageBox m_boxes;
    WxUiServices m_services;
};

wxIMPLEMENT_APP_NO_MAIN(VerbosaWxApp);

namespace {

void PrintUsage(std::FILE* to)
{
    std::fputs("usage: verbosa\n"
               "Sets the diagnostic levels of the maker's modules and makes the running programs\n"
               "re-read them. It takes no arguments.\n"
               "  -h, --help     show this text and end\n",
               to);
}

} // namespace

// Arguments are read before the window system is touched: asking for help or giving one
// the program does not take opens no window.
int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "verbosa: unknown argument %s\n", argv[1]);
        PrintUsage(stderr);
        return 2;
    }
    return wxEntry(argc, argv);
}
