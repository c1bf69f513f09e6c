// CNoPagesDescPage: the one page a sheet shows when it has nothing to show, with the
// sheet's reason ("no shared properties", "no permission").
#pragma once

#include "sheet/ItemPropertyPage.h"

#include <string>

class CNoPagesDescPage : public CItemPropertyPage {
public:
    CNoPagesDescPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    void DoDataExchange(CDataExchange* pDX) override;
    // The message; shown at once when the page's controls exist.
    void SetMessage(const std::string& message);
    const std::string& GetMessage() const { return m_message; }

private:
    std::string m_message;
};
