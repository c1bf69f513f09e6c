// The event log's filter dialog ("Filter Records"): the named filters, called schemes
// here, of the view on a copy, the controls showing and editing the current scheme. A
// scheme is stored from the controls in a fixed order of checks (FilterChecks.h) when
// the dialog closes with OK and when the user switches or creates schemes; the view
// takes the copy over only on OK. CSaveScheme asks for a new scheme's name.
#pragma once

#include "res/dialogs/SystemLoggingFilterDlgIds.h"
#include "ui/Dialog.h"
#include "ui/FilterEdit.h"
#include "ui/KQCheckListBox.h"
#include "views/eventlog/FilterChecks.h"
#include "views/eventlog/FilterSchemes.h"

#include <span>
#include <string>

struct LogModeChoice;

class CSaveScheme : public CDialog, public SaveSchemeDlgIds {
public:
    CSaveScheme() : CDialog(IDD) {}
    void DoDataExchange(CDataExchange* pDX) override;

    std::string m_name;
};

class CSystemLoggingFilterDlg : public CDialog, public SystemLoggingFilterDlgIds {
public:
    static constexpr uint32_t kNameInUse = 1165;

    explicit CSystemLoggingFilterDlg(const CTraceLogFilterArr& viewFilters);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;

    // The schemes as the dialog left them (the view takes them after OK).
    const CTraceLogFilterArr& GetFilters() { return m_schemes.Filters(); }
    CFilterSchemes& Schemes() { return m_schemes; }

    // Fills every control from the current scheme.
    void LoadControls();
    // Enables the time controls by the time radio and the comparison chosen.
    void EnableTimeControls();

private:
    void OnSchemeSelChange();
    void OnCreateNewScheme();
    void OnDeleteScheme();
    void OnShowAllTypes();
    void OnTimeRadio(int32_t id);
    void OnModeChosen(int32_t comboId);

    void ShowCurrentScheme();
    void FillTypeList(uint64_t mask);
    void FillModes(int32_t comboId, std::span<const LogModeChoice> modes, int32_t mode);
    void EnableEdit(int32_t comboId);
    // The controls' contents, as the checks read them.
    FilterControls ReadControls() const;
    std::optional<int32_t> ChosenMode(int32_t comboId) const;

    CFilterSchemes m_schemes;
    CKQSeverityListCtrl m_severities;
    CKQCheckListBox m_types;
    CFilterEdit m_rows, m_lastDays, m_address, m_code;
    int32_t m_lastDaysValue = 0;
    int32_t m_rowsValue = 0;
    int32_t m_timeRadio = -1;
    bool m_busy = false;

    static const MsgEntry<CSystemLoggingFilterDlg> kMessageMap[9];
};
