// CKernelDataPage: the connection page of a server's root item. It edits the console's
// own settings of the selected servers (address, port, user name, keep-alive and
// acknowledge time-outs, connecting at start-up), merged over several servers, and
// shows their connection and login state; nothing of it goes to the kernel.
#pragma once

#include "sheet/ItemPropertyPage.h"
#include "ui/FilterEdit.h"
#include "ui/KQIPCombo.h"

#include <string>
#include <vector>

class CKernelDataPage : public CItemPropertyPage {
public:
    CKernelDataPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadData() override;
    void OnKernelUpdate(const DocHint& hint) override;
    void OnOK() override;

    // Each writes one group of controls from every selected server.
    void ShowAddress();
    void ShowConnectionState();
    void ShowUser();
    void ShowLoginStatus();
    void ShowAccessLevel();
    void ShowKeepAlive();
    void ShowAckTimeout();
    void ShowPort();

protected:
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    std::vector<CKernelData*> Servers() const;
    bool IsSingle() const;
    void ShowAdvanced(bool show);

    CFilterEdit m_keepAliveEdit;
    CFilterEdit m_ackEdit;
    CFilterEdit m_userEdit;
    CFilterEdit m_portEdit;
    CKQIPCombo m_address;
    bool m_addressReady = false;
};
