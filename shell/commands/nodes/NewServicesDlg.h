// The services a newly added device announced, offered as a check list; the user ticks
// the ones to add now, each of which then gets its own new-item wizard.
#pragma once

#include "res/dialogs/NewServicesDlgIds.h"
#include "ui/Dialog.h"
#include "ui/KQCheckListBox.h"

#include <string>
#include <vector>

class CNewServicesDlg : public CDialog, public NewServicesDlgIds {
public:
    // services: each service followed by ";" (what follows the last ";" is no service).
    CNewServicesDlg(const std::string& deviceText, const std::string& services, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    const std::vector<std::string>& Offered() const { return m_offered; }
    // The ticked services in list order; empty unless the dialog ended with IDOK.
    const std::vector<std::string>& Chosen() const { return m_chosen; }

private:
    std::string m_deviceText;
    std::vector<std::string> m_offered;
    std::vector<std::string> m_chosen;
    CKQCheckListBox m_list;
};
