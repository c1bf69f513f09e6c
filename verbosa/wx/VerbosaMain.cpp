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

wxIMPLEMENT_APP(VerbosaWxApp);
