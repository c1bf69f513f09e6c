/*
 * Renumbers the selected nodes in one database update, driven by a modal dialog. The start text is
 * expanded into one number per selected item, and position ties the steps together: number i
 * belongs to item i in the checks, in the rewritten rows and in the forwards. OK generates the
 * numbers, lets the server check them, builds the new rows beside their old keys in a data set,
 * asks about running calls and only then sends. The server's records are not touched before that
 * send, so after a refused number or a No the user can try again in the open dialog.
 */
#include "shell/commands/nodes/ChangeNumbers.h"

#include "document/SelectionInfo.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "shell/commands/nodes/DeleteNodes.h"
#include "shell/commands/nodes/NodeCreation.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"

#include <cctype>

namespace nodes {

namespace {

using N = tables::NodeBase;
using H = tables::H323;

constexpr uint64_t kRenumberableKinds = MakeMask(0xE61EEB18, 0x06997308);
constexpr uint64_t kParentTypes = MakeMask(0x3FFFFFFF, 0xFFFFFFF7);
constexpr uint32_t kZrbServiceKinds = 0x6010000; // high word
constexpr int32_t kMaxStartLength = 9;

} // namespace

// Walks back from the end, so only the last run of digits counts: "20*15" gives prefix "20*" and
// value 15, "12#" gives "12#" and 0, "450" gives an empty prefix and 450.
StartNumber SplitStartNumber(const std::string& text)
{
    StartNumber out;
    size_t digits = text.size();
    // The cast keeps a negative char away from isdigit, whose behaviour is undefined for one.
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1])))
        --digits;
    out.prefix = text.substr(0, digits);
    // At most nine characters reach here, so the digits fit.
    for (size_t i = digits; i < text.size(); ++i)
        out.value = out.value * 10 + (text[i] - '0');
    return out;
}

// The digits are counted as a value, not as text of fixed width: "*98" ascending for three nodes
// gives "*98", "*99", "*100". Descending can run below zero here; ChecksPass refuses such a range
// before the numbers are used.
std::vector<std::string> GenerateNumbers(const std::string& text, size_t count, bool descending)
{
    const StartNumber start = SplitStartNumber(text);
    std::vector<std::string> numbers;
    for (size_t i = 0; i < count; ++i)
        numbers.push_back(start.prefix +
                          std::to_string(descending ? start.value - int64_t(i) : start.value + int64_t(i)));
    return numbers;
}

bool CanChangeNumbers(const SelectionInfo* selection)
{
    if (!CheckSelection(selection, MaskLow(kRenumberableKinds), MaskHigh(kRenumberableKinds), false, true,
                        kChangeLevel, true, MaskLow(kParentTypes), MaskHigh(kParentTypes)))
        return false;
    // Item 0 is read without a further test, so CheckSelection must already have refused a null or
    // empty selection. Its server stands for all the items.
    CKernelData& server = *selection->GetItem(0).server;
    const RecordField description(server.GetTable(N::kId), N::Description);
    // One built-in group blocks the whole command. An item without a record does not block it;
    // BuildRenumbering passes over it later.
    for (const SelectionInfo::Item& item : selection->GetItems())
        if (const uint8_t* node = server.FindRecord(item.key.c_str(), N::kId);
            node && IsBuiltInGroup(description.Get(node), false))
            return false;
    return true;
}

bool BuildRenumbering(CKernelData& server, const SelectionInfo& selection, const std::vector<std::string>& numbers,
                      CDataSet& set)
{
    CBaseData* nodes = server.GetTable(N::kId);
    if (!nodes)
        return false;
    CBaseData* newNodes = set.AddTableSchema(*nodes);
    CBaseData* aliases = server.GetTable(H::kId) ? set.AddTableSchema(*server.GetTable(H::kId)) : nullptr;
    const RecordField number(newNodes, N::Number);
    const RecordField<N, CATALOGUE_TEXT> forwards[] = {{newNodes, N::FollowOnNumber},
                                                    {newNodes, N::ForwardOnNoAnswerNumber},
                                                    {newNodes, N::ForwardOnBusyNumber}};
    for (size_t i = 0; i < selection.GetCount() && i < numbers.size(); ++i) {
        const std::string& key = selection.GetItem(i).key;
        const uint8_t* node = server.FindRecord(key.c_str(), N::kId);
        if (!node)
            continue;
        // The changes go into a copy, because the found record belongs to the server's tables and
        // has to keep its old number while the other items are matched.
        std::vector<uint8_t> row(node, node + nodes->GetRowLength());
        const std::string current = number.Get(row.data());
        number.Set(row.data(), numbers[i]);
        // Forwards among the renumbered nodes follow them. Each forward is matched against the old
        // numbers once: a forward already rewritten may equal another node's old number.
        for (const auto& forward : forwards) {
            // With 100 and 101 becoming 101 and 102, a forward to 100 turns into 101 and stays
            // there, since the target was read before the search. Forwards to numbers outside the
            // selection keep their value.
            const std::string target = forward.Get(row.data());
            for (size_t j = 0; !target.empty() && j < selection.GetCount() && j < numbers.size(); ++j)
                if (TextEqualsNoCase(target, selection.GetItem(j).key)) {
                    forward.Set(row.data(), numbers[j]);
                    break;
                }
        }
        // The row carries the new number and the key row the old one, so the update can still find
        // the record it replaces.
        std::vector<uint8_t> keyRow(nodes->GetKeyRowLength(), 0);
        tablefield::Store(keyRow.data(), N::Number.size, current);
        newNodes->AddRow(row.data(), keyRow.data());
        // The alias is looked up under the old number too. Only one of alias type 0 follows the
        // node; other types are left out of the update.
        const uint8_t* alias = aliases ? server.FindRecord(current.c_str(), H::kId) : nullptr;
        if (alias && RecordField(aliases, H::AliasType).Get(alias) == 0) {
            std::vector<uint8_t> aliasRow(alias, alias + aliases->GetRowLength());
            RecordField(aliases, H::Alias).Set(aliasRow.data(), numbers[i]);
            std::vector<uint8_t> aliasKey(aliases->GetKeyRowLength(), 0);
            tablefield::Store(aliasKey.data(), H::Number.size, current);
            aliases->AddRow(aliasRow.data(), aliasKey.data());
        }
    }
    return true;
}

void ChangeNumbers(CAdminDoc&, const SelectionInfo* selection)
{
    if (!CanChangeNumbers(selection))
        return;
    CChangeNumberRangeDlg dialog(*selection);
    dialog.DoModal();
}

const MsgEntry<CChangeNumberRangeDlg> CChangeNumberRangeDlg::kMessageMap[1] = {
    OnNotify(EN_CHANGE, IDC_START_NUMBER, &CChangeNumberRangeDlg::OnStartChanged),
};

// The selection is kept by reference and must outlive the dialog, which holds for the modal run in
// ChangeNumbers.
CChangeNumberRangeDlg::CChangeNumberRangeDlg(const SelectionInfo& selection, CWnd*)
    : CDialog(IDD), m_selection(selection), m_pServer(selection.IsEmpty() ? nullptr : selection.GetItem(0).server)
{
}

BOOL CChangeNumberRangeDlg::OnInitDialog()
{
    // The base call comes first because the data exchange it runs binds m_editStart, which is set
    // up below.
    CDialog::OnInitDialog();
    if (GetTemplate())
        SetWindowText(FormatInOrder(GetTemplate()->caption, {std::to_string(m_selection.GetCount())}));
    m_editStart.LimitText(kMaxStartLength);
    m_editStart.SetAllowedChars("0123456789*#");
    // Adding the order to the first id needs the two radio button ids to be consecutive.
    CheckRadioButton(IDC_ASCENDING, IDC_DESCENDING, IDC_ASCENDING + m_nOrder);
    // No change notification has arrived yet, so the state of OK is set by hand: disabled while
    // the start text is empty.
    OnStartChanged();
    if (m_selection.GetCount() == 1)
        for (int32_t id : {IDC_ASCENDING, IDC_DESCENDING})
            if (CWnd* radio = GetDlgItem(id))
                radio->EnableWindow(FALSE);
    return TRUE;
}

BOOL CChangeNumberRangeDlg::OnCmdMsg(int32_t id, int32_t code)
{
    return RouteMessage(*this, kMessageMap, id, code) || CDialog::OnCmdMsg(id, code);
}

void CChangeNumberRangeDlg::OnStartChanged()
{
    if (CWnd* update = GetDlgItem(IDOK))
        update->EnableWindow(!m_editStart.GetWindowText().empty());
}

void CChangeNumberRangeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_START_NUMBER, m_editStart);
    DDX_Text(pDX, IDC_START_NUMBER, m_strStart);
    DDX_Radio(pDX, IDC_ASCENDING, m_nOrder);
}

bool CChangeNumberRangeDlg::ChecksPass(const std::vector<std::string>& numbers)
{
    const bool descending = m_nOrder == 1;
    // The range has to end at 1 or higher: start 5 with five nodes gives 5 to 1 and passes (5 - 5
    // = 0), a sixth node would reach 0 and is refused (5 - 6 = -1).
    if (descending && SplitStartNumber(m_strStart).value - int64_t(m_selection.GetCount()) < 0) {
        AfxMessageBox(IDS_INVALID_RANGE, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!m_pServer->GetTable(N::kId))
        return true;
    for (size_t i = 0; i < numbers.size(); ++i)
        if (!m_pServer->CheckE164Alias(numbers[i], m_selection.GetItem(i).key, true))
            return false;
    return true;
}

void CChangeNumberRangeDlg::OnOK()
{
    if (!m_pServer || !UpdateData(TRUE))
        return;
    const std::vector<std::string> numbers = GenerateNumbers(m_strStart, m_selection.GetCount(), m_nOrder == 1);
    if (!ChecksPass(numbers))
        return;
    CDataSet set;
    if (!BuildRenumbering(*m_pServer, m_selection, numbers, set)) {
        EndDialog(IDOK);
        return;
    }
    // Asks at most once, for the last item in the selection that has calls; Yes covers the rest,
    // and No returns to the dialog with nothing sent.
    for (size_t i = m_selection.GetCount(); i-- > 0;) {
        const SelectionInfo::Item& item = m_selection.GetItem(i);
        if ((MaskHigh(item.kind) & kZrbServiceKinds) && HasCalls(m_pServer->GetNodeStatus(item.key))) {
            if (AfxMessageBox(IDS_ZRB_SESSION_ENDS, MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            break;
        }
    }
    // A failed send is only traced, and the dialog stays open with the user's input.
    if (!m_pServer->SendDBMessage(set, DB_UPDATE, 1029)) {
        dbg_Message(DBG_DBOUT, 1, "Failed to change number range in server database\n");
        return;
    }
    EndDialog(IDOK);
}

} // namespace nodes
