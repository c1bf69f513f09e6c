// CWorkspaceOptionsTab: the page of the Options sheet that sets the workspace behaviour
// (reload the last workspace at start, save it on exit, registry or file) and the idle
// disconnection limit in minutes (0 to 1440, 0 = off). OK writes the settings, switches
// the workspace mode at once and sets the application's idle limit, so the main frame
// re-arms its timer at the next message.
#pragma once

#include "res/dialogs/WorkspaceOptionsTabIds.h"
#include "ui/FilterEdit.h"
#include "ui/PropertySheet.h"

#include <functional>

class CWorkspaceOptionsTab : public CPropertyPage, public WorkspaceOptionsTabIds {
public:
    static constexpr uint32_t kMaxIdleMinutes = 1440;

    struct Application {
        std::function<uint32_t()> idleLimit;
        std::function<void(uint32_t minutes)> setIdleLimit;
        // Writes "RegistryMode" and switches the workspace manager (1 registry, 0 file).
        std::function<void(bool registry)> setWorkspaceRegistryMode;
    };

    explicit CWorkspaceOptionsTab(Application app);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    void OnOK() override;

    int32_t m_loadOnStart = 0;
    int32_t m_saveOnExit = 0;
    int32_t m_persistence = -1; // 0 file, 1 registry
    uint32_t m_idleMinutes = 0;

private:
    Application m_app;
    CFilterEdit m_idleEdit;
};
