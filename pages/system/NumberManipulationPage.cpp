/*
 * Edits number manipulation rules and has the kernel test them. OnLoad copies the cached rules
 * into m_rules; the grid shows them and writes edited cells back. OnOK saves twice, first under
 * the test key and, if that goes through, under the edited key. Each save deletes the old rule
 * table, adds the new one and then its rules, and tries to restore the former rows when an add is
 * refused. The kernel's additions arrive in OnKernelUpdate, which reloads the page when it finds
 * test results.
 */
#include "pages/system/SystemRootPages.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "res/StringTable.h"
#include "res/dialogs/NumberManipulationIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/GridControls.h"
#include "ui/PopupMenu.h"

#include <algorithm>

namespace {

using Ids = NumberManipulationIds;
using R = tables::NumberManipulationRules;
using T = tables::NumberManipulationTable;

enum RuleCol : int32_t { kInputCol = 1, kRegexCol, kReplaceCol, kOutputCol };
constexpr int32_t kCellChars = 32;
// Bits for Touch, one for each kind of change. OnOK sends nothing while no bit is set.
constexpr uint32_t kRules = 0x01, kName = 0x02;

// Copies of the cached rows of a table whose rule table is key, with their saved keys.
template <class F>
void CopyRowsOf(const CBaseData& cached, const F& ruleTableField, int16_t key, CBaseData& into)
{
    const RecordField ruleTable(&cached, ruleTableField);
    for (uint32_t r = 0; r < cached.GetRowCount(); ++r)
        if (ruleTable.Get(cached.GetRow(r)) == key)
            into.AddRow(cached.GetRow(r), cached.GetKeyRow(r));
}

} // namespace

// ---------------------------------------------------------------- the grid

void CNumberManipulationGrid::Initialize(CNumberManipulation* page)
{
    m_page = page;
    // Registered before the column styles below refer to the control by its id.
    RegisterControl(IDS_CTRL_FILTEREDIT_PAGE, std::make_unique<CGXFilterEditControl>(this, IDS_CTRL_FILTEREDIT_PAGE));
    SetColCount(4);
    SetColWidth(0, 0);
    // The four columns share the client width.
    const int32_t client = GetControlRect().cx > 0 ? GetControlRect().cx : 400;
    // Integer division drops the remainder: a client width of 402 with the hidden column 0 gives
    // 100 for each column and leaves 2 unused.
    const int32_t width = (client - GetColWidth(0)) / 4;
    const std::pair<int32_t, uint32_t> headers[] = {
        {kInputCol, IDS_RULE_INPUT}, {kRegexCol, IDS_RULE_REGEX}, {kReplaceCol, IDS_RULE_REPLACE}, {kOutputCol, IDS_RULE_OUTPUT}};
    for (const auto& [col, text] : headers) {
        SetValueRange(0, col, LoadResString(text));
        SetColWidth(col, width);
    }
    // Only the regex and replace columns accept typing, which is why OnEndEditing acts on those
    // two alone.
    const CGXStyle fixed = CGXStyle().SetControl(GRID_CTRL_STATIC).SetReadOnly();
    const CGXStyle text = CGXStyle().SetControl(IDS_CTRL_FILTEREDIT_PAGE).SetMaxLength(kCellChars);
    SetColStyle(kInputCol, fixed);
    SetColStyle(kRegexCol, text);
    SetColStyle(kReplaceCol, text);
    SetColStyle(kOutputCol, fixed);
}

void CNumberManipulationGrid::AppendRuleRow(size_t rule)
{
    if (rule >= m_rules.size())
        return;
    const NumberManipulationItemData& r = m_rules[rule];
    // Row 0 holds the headers, so the first rule lands in row 1.
    const int32_t row = GetRowCount() + 1;
    InsertRows(row);
    SetValueRange(row, kInputCol, r.input);
    SetValueRange(row, kRegexCol, r.regex);
    SetValueRange(row, kReplaceCol, r.replace);
    SetValueRange(row, kOutputCol, r.output);
}

void CNumberManipulationGrid::ShowRules(int32_t ruleTable)
{
    LockUpdate(TRUE);
    // An empty grid is skipped, because the range would run from 1 to 0.
    if (GetRowCount() > 0)
        RemoveRows(1, GetRowCount());
    for (size_t i = 0; i < m_rules.size(); ++i)
        if (m_rules[i].ruleTable == ruleTable)
            AppendRuleRow(i);
    LockUpdate(FALSE);
}

void CNumberManipulationGrid::OnEndEditing(int32_t row, int32_t col)
{
    if ((col != kRegexCol && col != kReplaceCol) || row < 1 || size_t(row) > m_rules.size())
        return;
    if (m_page)
        m_page->Touch(kRules);
    std::string& field = col == kRegexCol ? m_rules[size_t(row - 1)].regex : m_rules[size_t(row - 1)].replace;
    field = GetValueRowCol(row, col);
}

// Makes each ruleIndex equal to its position again after an insertion or a deletion. SaveRules
// numbers by position as well, so both agree.
void CNumberManipulationGrid::Renumber()
{
    for (size_t i = 0; i < m_rules.size(); ++i)
        m_rules[i].ruleIndex = int32_t(i);
}

void CNumberManipulationGrid::OnDeleteRule()
{
    const std::vector<int32_t> rows = GetTargetRows();
    if (rows.empty())
        return;
    for (int32_t row : rows) {
        if (row < 1 || row > GetRowCount() || size_t(row) > m_rules.size())
            continue;
        // The grid row and its rule are removed together, since the row number serves as the index
        // into m_rules.
        RemoveRows(row, row);
        m_rules.erase(m_rules.begin() + (row - 1));
    }
    // One empty rule takes the place of the last one deleted. The context menu opens only on a
    // data row, so with an empty grid it could not be used to insert a rule.
    if (GetRowCount() == 0) {
        m_rules.push_back({});
        AppendRuleRow(m_rules.size() - 1);
    }
    Renumber();
    if (m_page)
        m_page->Touch(kRules);
}

void CNumberManipulationGrid::OnInsertRule()
{
    const std::vector<int32_t> rows = GetTargetRows();
    if (rows.empty())
        return;
    for (int32_t row : rows) {
        // Here row - 1 may equal the number of rules, which inserts at the end; a deletion needs
        // an existing rule, so its test is stricter.
        if (row < 1 || row > GetRowCount() || size_t(row - 1) > m_rules.size())
            continue;
        InsertRows(row);
        m_rules.insert(m_rules.begin() + (row - 1), NumberManipulationItemData{});
    }
    Renumber();
    if (m_page)
        m_page->Touch(kRules);
}

void CNumberManipulationGrid::ShowRuleMenu()
{
    switch (TrackPopupMenu(Ids::IDR_RULE_MENU, this, PopupPoint::AtMouse())) {
    case Ids::ID_DELETE_RULE: OnDeleteRule(); break;
    case Ids::ID_INSERT_RULE: OnInsertRule(); break;
    default: break;
    }
}

void CNumberManipulationGrid::OnRButtonClickedRowCol(int32_t row, int32_t col)
{
    (void)col;
    // Row 0 is the header and belongs to no rule.
    if (IsReadOnly() || row < 1)
        return;
    ShowRuleMenu();
}

// ---------------------------------------------------------------- the page

const PageClass CNumberManipulation::kClass = MakePageClass<CNumberManipulation>("CNumberManipulation");
const PageRegistration registered(CNumberManipulation::kClass);

CNumberManipulation::CNumberManipulation() : CBaseSystemPage(Ids::IDD, Ids::kHelpId) {}

BOOL CNumberManipulation::OnInitDialog()
{
    // The grid is attached and given its columns before the base class runs, so that it is ready
    // for whatever loading follows.
    m_grid.SubclassDlgItem(Ids::IDC_RULES, this);
    m_grid.Initialize(this);
    return CBaseSystemPage::OnInitDialog();
}

void CNumberManipulation::OnLoad()
{
    m_grid.SetReadOnly(!IsEditable());
    const CBaseData* tables81 = GetCachedTable(T::kId);
    const CBaseData* rules80 = GetCachedTable(R::kId);
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_RULE_TABLE);
    if (!tables81 || !rules80 || !combo)
        return;
    // Locked only after the early return above, so that no path leaves the grid locked.
    m_grid.LockUpdate(TRUE);
    if (m_grid.GetRowCount() > 0)
        m_grid.RemoveRows(1, m_grid.GetRowCount());
    m_grid.m_rules.clear();
    combo->ResetContent();

    // Collects the rows of one key from the last cached row to the first. The decrement inside the
    // condition lets the unsigned counter stop at zero: two rows are visited as 1 and 0, and an
    // empty table not at all.
    const auto rowsOf = [&](int16_t key) {
        std::vector<const uint8_t*> rows;
        const RecordField ruleTable(tables81, T::RuleTable);
        for (uint32_t r = tables81->GetRowCount(); r-- > 0;)
            if (ruleTable.Get(tables81->GetRow(r)) == key)
                rows.push_back(tables81->GetRow(r));
        return rows;
    };
    const std::vector<const uint8_t*> edited = rowsOf(RULE_TABLE_EDITED);
    // The kernel's answer to a test: its rule table 0 takes the place of the edited one.
    const std::vector<const uint8_t*> tested = m_testResult ? rowsOf(RULE_TABLE_TEST) : edited;
    const RecordField description(tables81, T::Description);
    const RecordField tableNumber(tables81, T::RuleTable);
    const RecordField ruleTable(rules80, R::RuleTable);
    const RecordField ruleIndex(rules80, R::RuleIndex);
    const RecordField regex(rules80, R::RegexFunc), replace(rules80, R::ReplaceString);
    const RecordField input(rules80, R::InString), output(rules80, R::OutString);
    // Pairs the two lists by position and stops at the shorter one. In a plain load they are the
    // same list. After a test the name comes from the edited row, while the number, and with it
    // the rules, comes from the tested row.
    for (size_t i = 0; i < edited.size() && i < tested.size(); ++i) {
        const int16_t number = tableNumber.Get(tested[i]);
        const int32_t index = combo->AddString(std::string(description.View(edited[i])));
        combo->SetItemData(index, uint64_t(int64_t(number)));
        std::vector<const uint8_t*> rules;
        for (uint32_t r = 0; r < rules80->GetRowCount(); ++r)
            if (ruleTable.Get(rules80->GetRow(r)) == number)
                rules.push_back(rules80->GetRow(r));
        // A rule table without rules gets one blank rule, so that there is a row to type in.
        if (rules.empty()) {
            m_grid.m_rules.push_back({number, 0, {}, {}, {}, {}});
            continue;
        }
        // Looks for index 0, then 1 and so on, which puts the rules in index order however the
        // cache holds them. If two rules share an index, the first one found is taken.
        for (size_t at = 0; at < rules.size(); ++at) {
            const auto found = std::find_if(rules.begin(), rules.end(),
                                            [&](const uint8_t* rule) { return ruleIndex.Get(rule) == int16_t(at); });
            if (found == rules.end())
                continue;
            m_grid.m_rules.push_back({number, int32_t(at), std::string(input.View(*found)), std::string(regex.View(*found)),
                                      std::string(replace.View(*found)), std::string(output.View(*found))});
        }
    }
    if (combo->GetCount() > 0) {
        // The selection from before the reload is pulled into range: 4 becomes 1 when two entries
        // are left. The count test above matters, as std::clamp needs an upper bound that is not
        // below the lower one.
        m_selected = std::clamp(m_selected, 0, combo->GetCount() - 1);
        combo->SetCurSel(m_selected);
        m_grid.ShowRules(int32_t(int64_t(combo->GetItemData(m_selected))));
    }
    m_grid.LockUpdate(FALSE);
}

void CNumberManipulation::OnRuleTableSelChange()
{
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_RULE_TABLE);
    // GetCurSel is negative when nothing is selected; m_selected then keeps its last value.
    if (!combo || combo->GetCurSel() < 0)
        return;
    m_selected = combo->GetCurSel();
    m_grid.ShowRules(int32_t(int64_t(combo->GetItemData(m_selected))));
}

BOOL CNumberManipulation::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading())
        return FALSE;
    if (id == Ids::IDC_RULE_TABLE && code == CBN_SELCHANGE) {
        OnRuleTableSelChange();
        return TRUE;
    }
    if (id == Ids::IDC_RULE_TABLE && code == CBN_EDITCHANGE) {
        Touch(kName);
        return TRUE;
    }
    if (id == Ids::IDC_TEST && code == BN_CLICKED) {
        // The cell being edited is committed first, so the test uses what is on screen; if the
        // cell is refused, nothing is sent. The result is not shown here but arrives through
        // OnKernelUpdate.
        if (m_grid.TransferCurrentCell())
            SaveRules(true);
        return TRUE;
    }
    return FALSE;
}

void CNumberManipulation::OnOK()
{
    CBaseSystemPage::OnOK();
    // Rules left as they were are not sent again with another page's changes.
    if (!m_nModifiedGroups)
        return;
    if (!m_grid.TransferCurrentCell()) {
        FailWrite();
        return;
    }
    // The kernel's answers reload the page (a test's result, a rule table put back): the
    // name typed and the page's changes stay for the save, or for the next Apply.
    const std::string name = GetDlgItemText(Ids::IDC_RULE_TABLE);
    const uint32_t touched = m_nModifiedGroups;
    const auto keep = [&] {
        SetDlgItemText(Ids::IDC_RULE_TABLE, name);
        Touch(touched);
    };
    // The test run goes first, so rules that are refused under the test key do not replace the
    // edited rule table.
    bool saved = SaveRules(true);
    // SaveRules(false) reads the name from the control, so the typed text must be back there
    // before the second run.
    keep();
    if (saved) {
        saved = SaveRules(false);
        keep();
    }
    if (!saved)
        FailWrite();
}

BOOL CNumberManipulation::SaveRules(bool test)
{
    CKernelData* server = GetKernelData(0);
    const CBaseData* tables81 = GetCachedTable(T::kId);
    const CBaseData* rules80 = GetCachedTable(R::kId);
    if (!server || !tables81 || !rules80)
        return FALSE;
    const int16_t key = test ? RULE_TABLE_TEST : RULE_TABLE_EDITED;
    const std::string name = test ? std::string(kTestTableName) : GetDlgItemText(Ids::IDC_RULE_TABLE);
    const std::string testText = test ? GetDlgItemText(Ids::IDC_TEST_NUMBER) : std::string();
    // The rules as the grid shows them now: the answers the kernel pushes meanwhile reload it.
    std::vector<NumberManipulationItemData> rules(m_grid.m_rules.begin(),
                                                  m_grid.m_rules.begin() + std::min<ptrdiff_t>(m_grid.GetRowCount(),
                                                                                               ptrdiff_t(m_grid.m_rules.size())));
    // The rule table as the kernel holds it, to put back when the new one is refused.
    CDataSet saved;
    // Copied before the first message goes out, because the cached rows can change as the kernel
    // answers.
    CopyRowsOf(*tables81, T::RuleTable, key, *saved.AddTableSchema(*tables81));
    CopyRowsOf(*rules80, R::RuleTable, key, *saved.AddTableSchema(*rules80));

    CDataSet set;
    CopyRowsOf(*tables81, T::RuleTable, key, *set.AddTableSchema(*tables81));
    // A refused delete needs no restoring, since no new rows have been sent yet.
    if (!server->SendDBMessage(set, DB_DELETE, IDS_DELETE_FAILED))
        return FALSE;

    // The set is reused, so the rows just deleted must go before the new one is added.
    set.RemoveAll();
    CBaseData* table = set.AddTableSchema(*tables81);
    // Starts zeroed, so columns that are not set below are sent as zero.
    std::vector<uint8_t> row(table->GetRowLength(), 0);
    RecordField(table, T::RuleTable).Set(row.data(), key);
    RecordField(table, T::Description).Set(row.data(), name);
    table->AddRow(row.data());
    table->SaveKeys();
    if (!server->SendDBMessage(set, DB_ADDNEW, IDS_UPDATE_FAILED)) {
        // The old rule table is already deleted at this point, so returning without this call
        // would leave the key without its former rows.
        PutRuleTableBack(key, saved);
        return FALSE;
    }

    // The rules go in a message of their own, after the rule table whose key they carry.
    set.RemoveAll();
    CBaseData* ruleRows = set.AddTableSchema(*rules80);
    for (size_t i = 0; i < rules.size(); ++i) {
        std::vector<uint8_t> rule(ruleRows->GetRowLength(), 0);
        RecordField(ruleRows, R::RuleTable).Set(rule.data(), key);
        // Indexes run from 0 without gaps, as the search in OnLoad expects.
        RecordField(ruleRows, R::RuleIndex).Set(rule.data(), int16_t(i));
        RecordField(ruleRows, R::RegexFunc).Set(rule.data(), rules[i].regex);
        RecordField(ruleRows, R::ReplaceString).Set(rule.data(), rules[i].replace);
        // The test number goes into each rule of a test run; under the edited key it is empty. The
        // output is blank in both runs.
        RecordField(ruleRows, R::InString).Set(rule.data(), testText);
        RecordField(ruleRows, R::OutString).Set(rule.data(), std::string());
        // OnKernelUpdate recognises a test result by this flag together with the test key.
        RecordField(ruleRows, R::Test).Set(rule.data(), test);
        ruleRows->AddRow(rule.data());
    }
    ruleRows->SaveKeys();
    if (!server->SendDBMessage(set, DB_ADDNEW, IDS_UPDATE_FAILED)) {
        PutRuleTableBack(key, saved);
        return FALSE;
    }
    return TRUE;
}

bool CNumberManipulation::PutRuleTableBack(int16_t key, CDataSet& saved)
{
    CKernelData* server = GetKernelData(0);
    const CBaseData* tables81 = GetCachedTable(T::kId);
    if (!server || !tables81)
        return false;
    // What the refused sequence left (a new rule table without all its rules) goes first;
    // the failure already shown is the one the user needs.
    CDataSet left;
    // Read from the cache again, which may differ by now from what was saved before the delete.
    CopyRowsOf(*tables81, T::RuleTable, key, *left.AddTableSchema(*tables81));
    std::string ignored;
    // With nothing left under the key no delete is sent. If the delete is refused, the old rows
    // are not added, as they would meet the remaining ones under the same key.
    if (left.GetTable(T::kId)->GetRowCount() > 0 && !server->SendDBMessage(left, DB_DELETE, IDS_DELETE_FAILED, &ignored))
        return false;
    // The rule table goes before its rules, in the same order as in SaveRules. A table that had no
    // rows under the key is skipped, so a first save that fails has nothing to add back.
    for (int16_t id : {T::kId, R::kId}) {
        const CBaseData* rows = saved.GetTable(id);
        if (!rows || rows->GetRowCount() == 0)
            continue;
        CDataSet back;
        back.AddTableCopy(*rows);
        if (!server->SendDBMessage(back, DB_ADDNEW, IDS_UPDATE_FAILED))
            return false;
    }
    return true;
}

void CNumberManipulation::OnKernelUpdate(const DocHint& hint)
{
    CBaseSystemPage::OnKernelUpdate(hint);
    // Whatever the kernel added, the test rules it answers with are looked for.
    if (m_bInvalid || hint.code != HINT_DB_APPLIED || !m_pSheet || !m_pSheet->IsSelectedServer(hint.server) ||
        hint.server->GetReceivedSet().GetAction() != DB_ADDNEW)
        return;
    const CBaseData* rules80 = GetCachedTable(R::kId);
    if (!rules80)
        return;
    const RecordField ruleTable(rules80, R::RuleTable);
    const RecordField testFlag(rules80, R::Test);
    // The first rule under the test key decides: with its flag set the page reloads, without it
    // nothing happens, and either way the search ends.
    for (uint32_t r = 0; r < rules80->GetRowCount(); ++r) {
        if (ruleTable.Get(rules80->GetRow(r)) != RULE_TABLE_TEST)
            continue;
        if (testFlag.Get(rules80->GetRow(r))) {
            // Set just for this one reload, so that OnLoad shows the tested rules now and the
            // edited ones at the next ordinary load.
            m_testResult = true;
            LoadData();
            m_testResult = false;
        }
        return;
    }
}
