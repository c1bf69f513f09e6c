// The tech-support page: four monitoring levels, each setting every module to its own
// level for it, and the dialog that customizes those per-module levels.
#pragma once

#include "ui/PropertySheet.h"

class CVerbosaApp;

class CDbgCtrl_TechSupp : public CPropertyPage {
public:
    explicit CDbgCtrl_TechSupp(CVerbosaApp& app);

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    void OnLevelButton(int32_t id);
    void OnCustomize();

private:
    CVerbosaApp& m_app;
};
