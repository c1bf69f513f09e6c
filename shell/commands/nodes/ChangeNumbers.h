// Change Numbers: the selected nodes get consecutive new numbers in one update. The user
// gives a start text (an optional prefix, then digits) and a direction in the Change
// Number Range dialog; each number is checked against the numbering rules, the nodes'
// records (with their E.164 aliases and the forwards among them) are rewritten and sent.
#pragma once

#include "res/dialogs/ChangeNumberRangeDlgIds.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/FilterEdit.h"

#include <cstdint>
#include <string>
#include <vector>

class CAdminDoc;
class CDataSet;
class CKernelData;
class SelectionInfo;

namespace nodes {

// The prefix (up to and including the last character that is no digit) and the value
// of the digits after it (0 without digits).
struct StartNumber {
    std::string prefix;
    int64_t value = 0;
};
StartNumber SplitStartNumber(const std::string& text);
// prefix + (value ± i) for i = 0 .. count-1.
std::vector<std::string> GenerateNumbers(const std::string& text, size_t count, bool descending);

bool CanChangeNumbers(const SelectionInfo* selection);
// Runs the dialog for the selection when the check passes.
void ChangeNumbers(CAdminDoc& doc, const SelectionInfo* selection);
// The update that gives the selected nodes the numbers (one per item, in order); false
// when the server holds no node table.
bool BuildRenumbering(CKernelData& server, const SelectionInfo& selection, const std::vector<std::string>& numbers,
                      CDataSet& set);

class CChangeNumberRangeDlg : public CDialog, public ChangeNumberRangeDlgIds {
public:
    explicit CChangeNumberRangeDlg(const SelectionInfo& selection, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    std::string m_strStart;
    int32_t m_nOrder = 0; // 0 ascending, 1 descending

private:
    void OnStartChanged();
    bool ChecksPass(const std::vector<std::string>& numbers);

    const SelectionInfo& m_selection;
    CKernelData* m_pServer;
    CFilterEdit m_editStart;
    static const MsgEntry<CChangeNumberRangeDlg> kMessageMap[1];
};

} // namespace nodes
