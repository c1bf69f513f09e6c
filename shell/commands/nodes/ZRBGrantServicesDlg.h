// Asked once a granted bridge's node exists: whether to add its services now, how many,
// and whether each goes through the new-item wizard or is made from the service
// template at once. The caller reads the two results after IDOK.
#pragma once

#include "res/dialogs/ZRBGrantServicesDlgIds.h"
#include "ui/Dialog.h"

#include <cstdint>

class CZRBGrantServicesDlg : public CDialog, public ZRBGrantServicesDlgIds {
public:
    enum SetupMode : int32_t { kSetupInWizard = 0, kFromTemplate = 1 };
    static constexpr int32_t kMaxServices = 8;

    explicit CZRBGrantServicesDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // 0 to 8; 0 when the user adds them later.
    int32_t m_nServices = 1;
    int32_t m_nSetupMode = kSetupInWizard;
    int32_t m_nAddMode = 0; // 0 now, 1 later

private:
    void OnAddNow();
    void OnAddLater();
    void EnableCount(bool enable);

    static const MsgEntry<CZRBGrantServicesDlg> kMessageMap[2];
};
