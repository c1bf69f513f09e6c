// Per-module levels of the four monitoring levels: a module chosen in the list shows
// its MUTE, BASIC, DETAILED and EXTENSIVE levels; changing one applies it at once as
// the module's debug level and stores the module's "MonLevel".
#pragma once

#include "ui/Dialog.h"

class CVerbosaApp;
class CDbgModuleInfo;

class CDbgCustomizeDlg : public CDialog {
public:
    CDbgCustomizeDlg(CVerbosaApp& app, int32_t monLevel);

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    void OnModuleSelChange();
    void OnColumnChange(int32_t id);
    CDbgModuleInfo* GetModule() const { return m_module; }

private:
    CVerbosaApp& m_app;
    int32_t m_monLevel;
    CDbgModuleInfo* m_module = nullptr;
};
