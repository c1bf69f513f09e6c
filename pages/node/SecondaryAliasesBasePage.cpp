/*
 * Edits the secondary aliases of one node in a grid and turns the edits into database inserts and
 * deletes. LoadData sets m_node and fills the grid from the cached rows; m_node stays empty for a
 * template or a multiple selection, which disables editing and saving. OnAdd, OnDelete and the
 * grid's callback mark T_ALIASES, without which OnValidate and OnOK do nothing with the rows. OnOK
 * compares the grid with the cache and remembers in m_wroteInserts and m_wroteDeletes what it put
 * into the sheet's change tables, so that a repeated apply can take it back.
 */
#include "pages/node/SecondaryAliasesBasePage.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/NodeListPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/DataExchange.h"

#include <algorithm>
#include <strings.h>

namespace {

using Ids = SecondaryAliasesPageIds;
using S = tables::SecondaryAliases;
using N = tables::NodeBase;
using G = CSecondaryAliasesGrid;

// Node numbers match regardless of case: "ab12" and "AB12" are the same node. Aliases, by
// contrast, are compared exactly.
bool SameNode(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

CSecondaryAliasesBasePage::CSecondaryAliasesBasePage(uint32_t helpId) : CNodePropertyPage(Ids::IDD, helpId)
{
}

BOOL CSecondaryAliasesBasePage::OnInitDialog()
{
    m_grid.SubclassDlgItem(Ids::IDC_GRID, this);
    m_grid.InitAliasGrid();
    // Filling the grid during a load must not count as an edit by the user.
    m_grid.SetOnAliasModified([this] {
        if (!IsLoading())
            Touch(T_ALIASES);
    });
    return CNodePropertyPage::OnInitDialog();
}

uint8_t* CSecondaryAliasesBasePage::FindNodeRecord(const std::string& key)
{
    // A node being created is looked up among the sheet's pending updates. If that table exists
    // but lacks the key, the search ends there and does not fall back to the server.
    if (CBaseData* created = m_pSheet && m_pSheet->GetNewItem() ? m_pSheet->GetUpdates().GetTable(N::kId) : nullptr) {
        const RecordField number(created, N::Number);
        for (uint32_t r = 0; r < created->GetRowCount(); ++r)
            if (SameNode(number.Get(created->GetRow(r)), key))
                return created->GetRow(r);
        return nullptr;
    }
    CKernelData* server = GetKernelData(0);
    return server ? server->FindRecord(key.c_str(), N::kId) : nullptr;
}

// Returns indices into the cached table, for rows of m_node whose type this grid handles. Aliases
// of other types are left out, and so OnOK never deletes them for not being shown. An empty m_node
// gives no rows.
std::vector<uint32_t> CSecondaryAliasesBasePage::CachedRows() const
{
    std::vector<uint32_t> rows;
    const CBaseData* cached = m_node.empty() ? nullptr : GetCachedTable(S::kId);
    const RecordField number(cached, S::Number);
    const RecordField type(cached, S::AliasType);
    if (!number.ok())
        return rows;
    for (uint32_t r = 0; r < cached->GetRowCount(); ++r)
        if (SameNode(number.Get(cached->GetRow(r)), m_node) && m_grid.HasType(type.Get(cached->GetRow(r))))
            rows.push_back(r);
    return rows;
}

void CSecondaryAliasesBasePage::LoadData()
{
    CNodePropertyPage::LoadData();
    LoadingScope loading(*this);
    m_node.clear();
    m_wroteInserts.clear();
    m_wroteDeletes.clear();
    // Editing needs an access level of 3 or more.
    const bool editable = m_nAccessLevel > 2;
    m_grid.EnableWindow(TRUE);
    m_grid.SetReadOnly(!editable);
    m_grid.ClearAliasRows();
    const std::vector<std::string> keys = GetSelectionKeys();
    const uint8_t* node = keys.size() == 1 && GetKernelData(0) ? FindNodeRecord(keys[0]) : nullptr;
    const CBaseData* nodes = GetCachedTable(N::kId);
    const bool isTemplate = node && RecordField(nodes, N::Description).Get(node) == "Template";
    if (node && !isTemplate) {
        // Must be set before CachedRows is called, which selects by it.
        m_node = keys[0];
        const CBaseData* cached = GetCachedTable(S::kId);
        const RecordField alias(cached, S::Alias);
        const RecordField type(cached, S::AliasType);
        for (uint32_t r : CachedRows())
            m_grid.AddAliasRow(alias.Get(cached->GetRow(r)), type.Get(cached->GetRow(r)), false);
        if (m_grid.GetRowCount() > 0)
            m_grid.SetCurrentCell(1, G::COL_ALIAS);
        EnableControl(Ids::IDC_ADD, editable);
        EnableControl(Ids::IDC_DELETE, editable);
    } else {
        // Several nodes, or a template, have no one list to show.
        m_grid.SetReadOnly(TRUE);
        EnableControl(Ids::IDC_ADD, FALSE);
        EnableControl(Ids::IDC_DELETE, FALSE);
    }
    // Filling the page is no modification, so the marks are cleared once everything is in place.
    m_nModifiedGroups = 0;
    SetModified(FALSE);
}

void CSecondaryAliasesBasePage::OnAdd()
{
    if (m_node.empty() || m_grid.GetTypeCount() == 0)
        return;
    Touch(T_ALIASES);
    const int32_t type = m_grid.GetTypes()[0].code;
    // A new row starts with the first type the grid offers and a sample text to type over; types
    // without a sample start empty.
    const char* text = type == G::kE164 ? "1234" : type == G::kNetworkAddress ? "0.0.0.0" : "";
    m_grid.AddAliasRow(text, type, true);
    m_grid.SetFocus();
    // With a single type there is nothing to choose, so the cursor goes straight to the alias.
    m_grid.SetCurrentCell(m_grid.GetRowCount(), m_grid.GetTypeCount() == 1 ? G::COL_ALIAS : G::COL_TYPE);
}

void CSecondaryAliasesBasePage::OnDelete()
{
    std::vector<int32_t> rows = m_grid.GetSelectedRows();
    // Without a selection the current cell names the row. Row 0 holds the headings and can't be
    // deleted, and nothing happens when several rows are selected.
    if (rows.empty()) {
        int32_t row = 0, col = 0;
        if (m_grid.GetCurrentCell(row, col) && row > 0)
            rows.push_back(row);
    }
    if (rows.size() == 1 && rows[0] != 0 && m_grid.DeleteAliasRow(rows[0]))
        Touch(T_ALIASES);
}

BOOL CSecondaryAliasesBasePage::OnPageNotify(int32_t id, int32_t code)
{
    if (code != BN_CLICKED || IsLoading())
        return FALSE;
    if (id == Ids::IDC_ADD) {
        OnAdd();
        return TRUE;
    }
    if (id == Ids::IDC_DELETE) {
        OnDelete();
        return TRUE;
    }
    return FALSE;
}

void CSecondaryAliasesBasePage::OnValidate(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate || !(m_nModifiedGroups & T_ALIASES))
        return;
    pDX->PrepareCtrl(Ids::IDC_GRID);
    // Text still being typed is moved into its cell first; otherwise the checks below would read
    // the old value.
    if (!m_grid.TransferCurrentCell()) {
        m_grid.SetFocus();
        pDX->Fail();
        return;
    }
    CKernelData* server = GetKernelData(0);
    const std::vector<AliasData>& loaded = m_grid.GetAliasData();
    auto fail = [&](int32_t row, int32_t col, const std::string& message) {
        m_grid.SetFocus();
        m_grid.SetCurrentCell(row, col);
        pDX->Fail(message);
    };
    const int32_t count = m_grid.GetRowCount();
    for (int32_t row = 1; row <= count; ++row) {
        const std::string alias = m_grid.GetAlias(row);
        const int32_t type = m_grid.TypeCode(m_grid.GetTypeText(row));
        if (alias.empty())
            return fail(row, G::COL_ALIAS,
                        FormatResString(IDS_TYPE_VALUE_FIELD, {m_grid.GetValueRowCol(0, G::COL_ALIAS)}));
        // Only later rows are compared, so a duplicate in rows 1 and 3 is reported once, at row 1.
        // The same text under two different types is allowed.
        for (int32_t later = row + 1; later <= count; ++later)
            if (m_grid.TypeCode(m_grid.GetTypeText(later)) == type && m_grid.GetAlias(later) == alias)
                return fail(row, G::COL_ALIAS, LoadResString(IDS_ADDRESS_IN_USE));
        if (type == G::kNoType)
            return fail(row, G::COL_TYPE, LoadResString(IDS_VALID_ALIAS_TYPE));
        // Grid rows count from 1 and loaded aliases from 0: row 2 compares with loaded[1]. With
        // two aliases loaded, row 3 is new and gets an empty previous text and no type.
        const AliasData previous = size_t(row) <= loaded.size() ? loaded[size_t(row - 1)] : AliasData{"", G::kNoType};
        // A row whose type changed has no previous text of its new type: a name that
        // becomes a number is checked as a new number.
        if (server && !server->CheckAlias(alias, previous.alias, type, previous.type != type, true))
            return fail(row, G::COL_ALIAS, std::string());
    }
}

void CSecondaryAliasesBasePage::TakeBack(CBaseData* table, std::vector<AliasKey>& written) const
{
    const RecordField number(table, S::Number);
    const RecordField alias(table, S::Alias);
    const RecordField type(table, S::AliasType);
    // Going backwards keeps the indices still to be visited valid when a row is deleted.
    for (uint32_t r = table->GetRowCount(); r-- > 0;) {
        const uint8_t* row = table->GetRow(r);
        const AliasKey key{alias.Get(row), type.Get(row)};
        if (SameNode(number.Get(row), m_node) && std::find(written.begin(), written.end(), key) != written.end())
            table->DeleteRow(r);
    }
    written.clear();
}

// Changes are stored as differences: with A and B in the cache and B and C in the grid, A is
// deleted and C inserted. The key is alias plus type, so changing only the type of a row gives one
// delete and one insert.
void CSecondaryAliasesBasePage::OnOK()
{
    CNodePropertyPage::OnOK();
    if (m_node.empty() || !(m_nModifiedGroups & T_ALIASES) || !m_pSheet)
        return;
    CBaseData* inserts = GetChangeTable(&m_pSheet->GetInserts(), S::kId);
    CBaseData* deletes = GetChangeTable(&m_pSheet->GetDeletes(), S::kId);
    if (!inserts || !deletes)
        return;
    // An apply repeated (a wizard going back and forth, an apply another page failed)
    // starts again from what the user sees; another page's rows stay.
    TakeBack(inserts, m_wroteInserts);
    TakeBack(deletes, m_wroteDeletes);

    std::vector<AliasKey> shown;
    for (int32_t row = 1; row <= m_grid.GetRowCount(); ++row) {
        const AliasKey key{m_grid.GetAlias(row), m_grid.TypeCode(m_grid.GetTypeText(row))};
        // Rows without a type and repeated pairs are dropped, so no pair is inserted twice.
        if (key.type != G::kNoType && std::find(shown.begin(), shown.end(), key) == shown.end())
            shown.push_back(key);
    }
    const CBaseData* cached = GetCachedTable(S::kId);
    const RecordField alias(cached, S::Alias);
    const RecordField type(cached, S::AliasType);
    std::vector<AliasKey> stored;
    auto holds = [](const CBaseData* table, const std::string& node, const AliasKey& key) {
        const RecordField n(table, S::Number), a(table, S::Alias);
        const RecordField t(table, S::AliasType);
        for (uint32_t r = 0; r < table->GetRowCount(); ++r)
            if (SameNode(n.Get(table->GetRow(r)), node) && a.Get(table->GetRow(r)) == key.alias &&
                t.Get(table->GetRow(r)) == key.type)
                return true;
        return false;
    };
    for (uint32_t r : CachedRows()) {
        const AliasKey key{alias.Get(cached->GetRow(r)), type.Get(cached->GetRow(r))};
        stored.push_back(key);
        // This page's own deletes were taken back above, so one found here comes from elsewhere.
        // It is not added again nor recorded in m_wroteDeletes, and a later OnOK won't remove it
        // on that account. Inserts follow the same rule.
        if (std::find(shown.begin(), shown.end(), key) != shown.end() || holds(deletes, m_node, key))
            continue;
        deletes->AddRow(cached->GetRow(r), cached->GetKeyRow(r));
        m_wroteDeletes.push_back(key);
    }
    std::vector<uint8_t> row(inserts->GetRowLength());
    const RecordField number(inserts, S::Number), newAlias(inserts, S::Alias);
    const RecordField newType(inserts, S::AliasType);
    for (const AliasKey& key : shown) {
        if (std::find(stored.begin(), stored.end(), key) != stored.end() || holds(inserts, m_node, key))
            continue;
        // The buffer is shared by all inserts; clearing it leaves the fields not set below at
        // zero.
        std::fill(row.begin(), row.end(), uint8_t(0));
        number.Set(row.data(), m_node);
        newAlias.Set(row.data(), key.alias);
        newType.Set(row.data(), int8_t(key.type));
        inserts->AddRow(row.data());
        m_wroteInserts.push_back(key);
    }
}

// Once the server has applied changes, the rows are read again if this node is among those
// received. The reload also empties the lists of written keys, so the next OnOK has nothing to
// take back.
void CSecondaryAliasesBasePage::OnKernelUpdate(const DocHint& hint)
{
    CNodePropertyPage::OnKernelUpdate(hint);
    if (m_bInvalid || !m_pSheet || hint.code != HINT_DB_APPLIED || !m_pSheet->IsSelectedServer(hint.server))
        return;
    // Another node's aliases leave the rows being edited here alone.
    if (HasSelectedNodeIn(hint.server->GetReceivedSet().GetTable(S::kId)))
        LoadData();
}
