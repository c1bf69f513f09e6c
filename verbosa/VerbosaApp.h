// The utility's application object: loads the module model, runs the property sheet
// modally, and frees the model when the sheet closes.
#pragma once

#include "verbosa/DbgLevelModel.h"

#include <memory>

class CVerbosaApp {
public:
    explicit CVerbosaApp(const VerbosaConfig& config = DefaultVerbosaConfig()) : m_config(config) {}

    // Model, sheet, model gone; FALSE, so the program ends with the sheet.
    BOOL InitInstance();
    void CreateModel();
    void DestroyModel();
    // Shows the sheet (or the "no pages" message); returns the sheet's result, -1 when
    // it named no pages.
    int32_t RunSheet();
    CDbgLevelModel* GetModel() const { return m_model.get(); }

private:
    VerbosaConfig m_config;
    std::unique_ptr<CDbgLevelModel> m_model;
};
