// Data exchange between a dialog's controls and its members. A failed check records
// the control to focus and the message, and every helper returns FALSE from then on;
// CDialog::UpdateData shows the message and focuses the control.
#pragma once

#include "ui/Dialog.h"

#include <cstdint>
#include <string>

class CDataExchange {
public:
    CDataExchange(CDialog* dlg, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlg) {}

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;

    // Names the control the following checks are about; nullptr when it does not exist.
    ControlState* PrepareCtrl(int32_t id);
    ControlState* PrepareEditCtrl(int32_t id);
    // Records a failure on the last prepared control. The message may be empty when the
    // caller has shown its own. Returns FALSE.
    BOOL Fail(const std::string& message = std::string());
    // Records a failure on a given control.
    BOOL FailOn(int32_t id, const std::string& message = std::string());

    bool Failed() const { return m_failed; }
    int32_t FailedControl() const { return m_failedId; }
    const std::string& FailedMessage() const { return m_message; }
    int32_t LastControl() const { return m_lastId; }

private:
    bool m_failed = false;
    bool m_lastIsEdit = false;
    int32_t m_lastId = 0;
    int32_t m_failedId = 0;
    std::string m_message;
    friend class CDialog;
    bool LastIsEdit() const { return m_lastIsEdit; }
};

// Every helper returns FALSE when the exchange has failed (now or before).
BOOL DDX_Control(CDataExchange* pDX, int32_t id, CWnd& control);
BOOL DDX_Text(CDataExchange* pDX, int32_t id, std::string& value);
BOOL DDX_Text(CDataExchange* pDX, int32_t id, int32_t& value);
BOOL DDX_Text(CDataExchange* pDX, int32_t id, uint32_t& value);
BOOL DDX_Text(CDataExchange* pDX, int32_t id, int64_t& value);
BOOL DDX_Text(CDataExchange* pDX, int32_t id, uint8_t& value);
BOOL DDX_Text(CDataExchange* pDX, int32_t id, double& value);
BOOL DDX_Check(CDataExchange* pDX, int32_t id, int32_t& value);
// value = index of the checked radio in the group that starts at id, -1 when none.
BOOL DDX_Radio(CDataExchange* pDX, int32_t id, int32_t& value);
BOOL DDX_CBIndex(CDataExchange* pDX, int32_t id, int32_t& index);
BOOL DDX_CBString(CDataExchange* pDX, int32_t id, std::string& value);
BOOL DDX_CBStringExact(CDataExchange* pDX, int32_t id, std::string& value);
BOOL DDX_LBIndex(CDataExchange* pDX, int32_t id, int32_t& index);
BOOL DDX_LBString(CDataExchange* pDX, int32_t id, std::string& value);
BOOL DDX_Slider(CDataExchange* pDX, int32_t id, int32_t& value);
BOOL DDX_DateTimeCtrl(CDataExchange* pDX, int32_t id, int64_t& value);

BOOL DDV_MaxChars(CDataExchange* pDX, const std::string& value, int32_t maxChars);
BOOL DDV_MinMaxInt(CDataExchange* pDX, int64_t value, int64_t minVal, int64_t maxVal);
BOOL DDV_MinMaxUInt(CDataExchange* pDX, uint32_t value, uint32_t minVal, uint32_t maxVal);
BOOL DDV_MinMaxDWord(CDataExchange* pDX, uint32_t value, uint32_t minVal, uint32_t maxVal);
BOOL DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal);
