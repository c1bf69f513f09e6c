// The developer page of one mode: the mode's containers and modules as a tree with
// check boxes, the nine levels, "Set All" and "Get Status". A level chosen applies to
// the checked modules, or to the selected one when none is checked.
#pragma once

#include "ui/PropertySheet.h"

class CVerbosaApp;
class CDbgLevelModel;

class CDbgCtrl_Detailed : public CPropertyPage {
public:
    CDbgCtrl_Detailed(CVerbosaApp& app, int32_t mode);

    int32_t GetMode() const { return m_mode; }
    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;

    void OnTreeSelChanged();
    // A check box changed (by a click or the space key); the tree already shows it.
    void OnCheckChanged();
    void OnLevelChange();
    void OnSetAll();
    void OnGetStatus();

private:
    CDbgLevelModel& Model() const;
    void ShowLevel(int32_t level);

    CVerbosaApp& m_app;
    int32_t m_mode;
    std::string m_description;
};
