/*
 * Runs the program as one modal sheet over a model that is created before it and freed after it.
 */
#include "verbosa/VerbosaApp.h"

#include "verbosa/VerbosaPropSheet.h"
#include "verbosa/VerbosaResources.h"

BOOL CVerbosaApp::InitInstance()
{
    CreateModel();
    // The sheet is local to RunSheet and reads the model through the app, so it must be gone
    // before DestroyModel.
    RunSheet();
    DestroyModel();
    return FALSE;
}

void CVerbosaApp::CreateModel()
{
    m_model = std::make_unique<CDbgLevelModel>(m_config);
}

void CVerbosaApp::DestroyModel()
{
    m_model.reset();
}

int32_t CVerbosaApp::RunSheet()
{
    if (!m_model)
        return -1;
    CVerbosaPropSheet sheet(*this);
    if (!sheet.BuildPages()) {
        VerbosaMessageBox(kTextNoPages, MB_OK);
        return -1;
    }
    sheet.SetNoApplyButton();
    sheet.LoadPlacement();
    return sheet.DoModal();
}
