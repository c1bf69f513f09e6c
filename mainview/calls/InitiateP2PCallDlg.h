// CInitiateP2PCallDlg: the modal dialog that asks the kernel to connect two parties (a
// remote call initiation, message 64). The parties are dial strings: a node's number or
// alias, an external or inter-zone number, or the address of a device that is not
// registered; each is checked against the server's data before anything is sent, and
// the kernel's own forwarding of a party is shown before the call goes out.
#pragma once

#include "mainview/calls/P2PCall2NSV.h"
#include "res/dialogs/InitiateP2PCallDlgIds.h"
#include "ui/Dialog.h"
#include "ui/FilterEdit.h"
#include "ui/HistoryCombo.h"

#include <cstdint>
#include <string>

class SelectionInfo;

class CInitiateP2PCallDlg : public CDialog, public CP2PCall2NSV, public InitiateP2PCallDlgIds {
public:
    static constexpr const char* kSettingsPrefix = "P2P Call Setting\\";
    static constexpr int32_t kMinBandwidth = 64;
    static constexpr int32_t kMaxBandwidth = 4096;
    static constexpr int32_t kBandwidthStep = 64;
    static constexpr int32_t kDefaultBandwidth = 384;
    static constexpr uint32_t kMaxHistory = 5;

    // Party 1 is the first item's key, party 2 the second's (when there are two); the
    // server is the first item's.
    explicit CInitiateP2PCallDlg(const SelectionInfo& selection, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;

    void SaveSettings() override;
    void LoadSettings() override;
    std::string GetSettingsKeyPrefix() const override { return kSettingsPrefix; }

    // A party is dialable and, when it is a node, the user accepts where the call ends
    // up. Shows why not, and returns FALSE.
    BOOL CheckPartyValidity(const std::string& party);

    std::string m_strCallName;
    std::string m_strParty1;
    std::string m_strParty2;
    std::string m_strInitiator;
    int32_t m_nBandwidth = kDefaultBandwidth; // kbit/s
    int32_t m_bEncrypted = TRUE;

private:
    void OnCallNameChange();
    void OnPartyChange();
    void FillInitiators();
    BOOL SendCall();

    CHistoryCombo m_comboParty1;
    CHistoryCombo m_comboParty2;
    CFilterEdit m_editBandwidth;
    std::string m_strNode1;
    std::string m_strNode2;

    static const MsgEntry<CInitiateP2PCallDlg> kMessageMap[6];
};
