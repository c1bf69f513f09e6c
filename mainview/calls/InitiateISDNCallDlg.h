// CInitiateISDNCallDlg: the modal dialog that makes one of the units able to place ISDN
// calls (Brisa, Tessin, Corsa) dial up to six numbers (an ISDN node command, message 79).
// The numbers offered are the other party's line numbers; Loopback offers the unit's own.
// With bonding the unit dials one number and the bandwidth is chosen instead; the
// layout closes the room the hidden number fields leave. A restricted line counts in
// steps of 56 kbit/s instead of 64.
#pragma once

#include "mainview/calls/P2PCall2NSV.h"
#include "res/dialogs/InitiateISDNCallDlgIds.h"
#include "ui/Dialog.h"
#include "ui/FilterEdit.h"
#include "ui/HistoryCombo.h"

#include <array>
#include <cstdint>
#include <string>

class SelectionInfo;

class CInitiateISDNCallDlg : public CDialog, public CP2PCall2NSV, public InitiateISDNCallDlgIds {
public:
    static constexpr const char* kSettingsPrefix = "ISDN RCI Setting\\";
    static constexpr const char* kNumberChars = "0123456789^:_-*,";
    static constexpr int32_t kDefaultBandwidth = 384;
    static constexpr uint32_t kMaxHistory = 5;

    explicit CInitiateISDNCallDlg(const SelectionInfo& selection, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    std::string GetSettingsKeyPrefix() const override { return kSettingsPrefix; }

    // The endpoint is logged in to the management server and in no call; else shows why.
    BOOL CheckEndpoint(const std::string& name);
    // OK is enabled while some number field holds a number (with bonding: the first).
    void UpdateOkState();

    std::string m_strCallName;
    std::string m_strParty1;
    std::string m_strParty2;
    std::string m_strInitiator;
    std::array<std::string, kNumberFields> m_strNumbers;
    int32_t m_nBandwidth = kDefaultBandwidth; // kbit/s
    int32_t m_nMinBandwidth = 128;
    int32_t m_nMaxBandwidth = 384;

private:
    void OnBonding();
    void OnRestricted();
    void OnLoopback();
    void OnCallNameChange();
    void OnNumberChange(int32_t id);
    void FillNumbers();
    bool IsBonding() const { return IsDlgButtonChecked(IDC_BONDING) != 0; }
    bool IsRestricted() const { return IsDlgButtonChecked(IDC_RESTRICTED) != 0; }
    int32_t Step() const { return IsRestricted() ? 56 : 64; }
    std::string FirstInitiator() const;

    std::array<CHistoryCombo, kNumberFields> m_comboNumbers;
    CFilterEdit m_editBandwidth;

    static const MsgEntry<CInitiateISDNCallDlg> kMessageMap[7];
};
