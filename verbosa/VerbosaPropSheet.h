// The utility's sheet: in developer mode the user-mode and kernel-mode pages, in
// tech-support mode the tech-support page. Ctrl + a right double-click on the sheet
// switches the mode after a question. The sheet's place and active page are kept in
// the registry for the next run.
#pragma once

#include "ui/PropertySheet.h"
#include "verbosa/DbgCtrl_Detailed.h"
#include "verbosa/DbgCtrl_TechSupp.h"

#include <memory>

class CVerbosaApp;

class CVerbosaPropSheet : public CPropertySheet {
public:
    explicit CVerbosaPropSheet(CVerbosaApp& app);
    ~CVerbosaPropSheet() override;

    // Builds the pages of the model's page set; FALSE when it names none.
    BOOL BuildPages();
    // Reads the stored place and active page (before the sheet shows).
    void LoadPlacement();
    void OnRButtonDblClk(bool ctrlDown) override;
    void OnDestroy() override;

    CDbgCtrl_Detailed* GetUserPage() const { return m_userPage.get(); }
    CDbgCtrl_Detailed* GetKernelPage() const { return m_kernelPage.get(); }
    CDbgCtrl_TechSupp* GetTechPage() const { return m_techPage.get(); }

private:
    void DropPage(std::unique_ptr<CPropertyPage>& page);
    template <class T>
    void DropPage(std::unique_ptr<T>& page)
    {
        std::unique_ptr<CPropertyPage> p(page.release());
        DropPage(p);
    }

    CVerbosaApp& m_app;
    std::unique_ptr<CDbgCtrl_Detailed> m_userPage;
    std::unique_ptr<CDbgCtrl_Detailed> m_kernelPage;
    std::unique_ptr<CDbgCtrl_TechSupp> m_techPage;
};
