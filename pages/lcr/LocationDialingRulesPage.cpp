/*
 * Edits the dialing rules of one routing location in a grid and saves them as a whole. Loading
 * fills the grid when the selection gives exactly one location, and a location being created is
 * first offered default rules. Grid edits and the rule commands set T_RULES. Validation stops at
 * the first bad row, and OnOK, which acts only if the flag is set, queues the location's cached
 * rules for deletion and the grid's rows for insertion.
 */
#include "pages/lcr/LcrPages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/TableFactory.h"
#include "res/StringTable.h"
#include "res/dialogs/LcrIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"
#include "ui/PopupMenu.h"

#include <cstring>

namespace {

using Ids = LcrLocationDialingRulesPageIds;
using L = tables::RoutingLocations;
using R = tables::RoutingData;
using G = CDialingRulesGrid;

} // namespace

const PageClass CLCRLocationDialingRulesPage::kClass =
    MakePageClass<CLCRLocationDialingRulesPage>("CLCRLocationDialingRulesPage");
const PageRegistration registeredRules(CLCRLocationDialingRulesPage::kClass);

CLCRLocationDialingRulesPage::CLCRLocationDialingRulesPage() : CLCRLocationBasePage(Ids::IDD, Ids::kHelpId)
{
}

BOOL CLCRLocationDialingRulesPage::OnInitDialog()
{
    m_grid.SubclassRulesGrid(this);
    // Covers edits made inside the grid; the commands that add or remove a row call Touch
    // themselves.
    m_grid.SetOnRuleModified([this] { Touch(T_RULES); });
    m_newRule.AutoLoad(Ids::IDC_NEW_RULE, this, IDI_NEW_ITEM, LoadResString(IDS_LCR_NEW_RULE_TIP));
    m_deleteRule.AutoLoad(Ids::IDC_DELETE_RULE, this, IDI_DELETE_ITEM, LoadResString(IDS_LCR_DELETE_RULE_TIP));
    return CLCRLocationBasePage::OnInitDialog();
}

void CLCRLocationDialingRulesPage::LoadData()
{
    CLCRLocationBasePage::LoadData();
    std::vector<uint8_t*> records;
    GetSelectedLocations(records, false);
    bool offered = false;
    if (records.size() == 1) {
        CKernelData* server = GetKernelData(0);
        const RecordField id(server ? server->GetTable(L::kId) : nullptr, L::RoutingLocationUniqueID);
        // A location being created is not cached yet: its id is the selection's key.
        const int32_t location =
            id.ok() ? id.Get(records[0]) : std::atoi(m_pSheet->GetSelection().GetItem(0).key.c_str());
        m_grid.LoadRules(server, location);
        if (m_pSheet && m_pSheet->GetNewItem() && !m_defaultsOffered) {
            // Set before the dialog opens, because a modal dialog runs its own message loop and
            // another load during it must not open a second one. It also means that a user who
            // cancels is not asked again.
            m_defaultsOffered = true;
            OfferDefaultRules();
            offered = m_grid.GetRuleCount() > 0;
        }
        // Comes after the default rules have been added, so the grid is not yet made read-only by
        // this load when they go in. Level 3 is the lowest that may edit, for the grid and both
        // buttons alike.
        m_grid.SetReadOnly(m_nAccessLevel < 3);
        EnableControl(Ids::IDC_NEW_RULE, m_nAccessLevel > 2);
        EnableControl(Ids::IDC_DELETE_RULE, m_nAccessLevel > 2);
        if (m_grid.GetRuleCount() >= 2)
            m_grid.SetCurrentCell(G::kFirstRuleRow, G::COL_COUNTRY);
    } else {
        // Several locations have no one set of rules to show.
        m_grid.LoadRules(nullptr, 0);
        // This branch also serves a selection for which no record was found.
        m_grid.SetReadOnly(TRUE);
        EnableControl(Ids::IDC_NEW_RULE, FALSE);
        EnableControl(Ids::IDC_DELETE_RULE, FALSE);
    }
    // The default rules of a new location are changes still to be sent.
    if (offered)
        Touch(T_RULES);
}

void CLCRLocationDialingRulesPage::OfferDefaultRules()
{
    CLCRDefaultDialingRulesDlg dlg;
    // Cancelling adds no rule, so LoadData does not mark the page as changed.
    if (dlg.DoModal() != IDOK)
        return;
    std::string country, area;
    GetLocationDialCodes(&country, &area);
    // The three rules go from narrow to wide. For country "44" and area "20" they are "44"/"20",
    // "44"/"*" and "*"/"*", and the local one has no provider.
    if (dlg.m_bLocal)
        m_grid.AddRuleRow(country, area, "", dlg.m_localCost, G::COL_COUNTRY);
    if (dlg.m_bLongDistance)
        m_grid.AddRuleRow(country, "*", dlg.m_longDistanceProvider, dlg.m_longDistanceCost, G::COL_COUNTRY);
    if (dlg.m_bInternational)
        m_grid.AddRuleRow("*", "*", dlg.m_internationalProvider, dlg.m_internationalCost, G::COL_COUNTRY);
}

void CLCRLocationDialingRulesPage::OnNewRule(uint32_t command)
{
    std::string country, area;
    // Both codes stay empty unless exactly one location is found. A rule added with an empty code,
    // like the blank rule below, may stand in the grid for now, but OnValidate refuses it until it
    // is filled in.
    GetLocationDialCodes(&country, &area);
    switch (command) {
    case ID_NEW_LOCAL_RULE: m_grid.AddRuleRow(country, area, "", 0.0, G::COL_PROVIDER); break;
    case ID_NEW_LONG_DISTANCE_RULE: m_grid.AddRuleRow(country, "*", "", 0.0, G::COL_AREA); break;
    case ID_NEW_INTERNATIONAL_RULE: m_grid.AddRuleRow("*", "*", "", 0.0, G::COL_COUNTRY); break;
    case ID_NEW_BLANK_RULE: m_grid.AddRuleRow("", "", "", 0.0, G::COL_COUNTRY); break;
    // An unknown command leaves before Touch, so the page does not count as changed.
    default: return;
    }
    Touch(T_RULES);
}

void CLCRLocationDialingRulesPage::OnDeleteRule()
{
    const std::vector<int32_t> rows = m_grid.GetSelectedRows();
    // Acts on exactly one selected row, and marks the page only if the grid really removed it.
    if (rows.size() == 1 && m_grid.RemoveRuleRow(rows[0]))
        Touch(T_RULES);
}

BOOL CLCRLocationDialingRulesPage::OnPageNotify(int32_t id, int32_t code)
{
    if (code != BN_CLICKED)
        return FALSE;
    if (id == Ids::IDC_NEW_RULE) {
        // A menu closed without a choice gives 0: no rule is added, yet the click still counts as
        // handled.
        if (const uint32_t command =
                TrackPopupMenu(kNewRuleMenu, GetDlgItem(Ids::IDC_NEW_RULE), PopupPoint::BelowControl()))
            OnNewRule(command);
        return TRUE;
    }
    if (id == Ids::IDC_DELETE_RULE) {
        OnDeleteRule();
        return TRUE;
    }
    return FALSE;
}

void CLCRLocationDialingRulesPage::OnValidate(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    pDX->PrepareCtrl(Ids::IDC_RULES);
    // The cell still being edited is stored first, so that the checks below read its new text.
    if (!m_grid.TransferCurrentCell()) {
        pDX->Fail();
        return;
    }
    // Puts the cursor on the offending cell before failing. The callers return at once, so one
    // problem is reported at a time.
    auto fail = [&](int32_t row, int32_t col, uint32_t message) {
        m_grid.SetCurrentCell(row, col);
        pDX->Fail(LoadResString(message));
    };
    for (int32_t row = G::kFirstRuleRow; row <= m_grid.GetRuleCount(); ++row) {
        if (m_grid.GetRuleCountryCode(row).empty())
            return fail(row, G::COL_COUNTRY, IDS_LCR_RULE_NO_COUNTRY);
        if (m_grid.GetRuleAreaCode(row).empty())
            return fail(row, G::COL_AREA, IDS_LCR_RULE_NO_AREA);
        // The empty codes are ruled out first, so two blank rows are reported as lacking a country
        // and not as duplicates.
        if (m_grid.FindDuplicateRule(row) != -1)
            return fail(row, G::COL_COUNTRY, IDS_LCR_RULE_DUPLICATE);
        // Only tests that the text can be read as a cost; OnOK parses it again to get the value.
        if (!G::ParseCost(m_grid.GetRuleCost(row), nullptr))
            return fail(row, G::COL_COST, IDS_LCR_RULE_BAD_COST);
    }
}

void CLCRLocationDialingRulesPage::OnOK()
{
    CLCRLocationBasePage::OnOK();
    if (!(m_nModifiedGroups & T_RULES) || !m_pSheet)
        return;
    std::vector<uint8_t*> records;
    GetSelectedLocations(records, false);
    CKernelData* server = GetKernelData(0);
    CBaseData* cached = server ? server->GetTable(R::kId) : nullptr;
    if (records.size() != 1)
        return;
    // Taken from the selection's key, which is the location id in decimal, so it also works for a
    // location that is still being created.
    const int32_t location = std::atoi(m_pSheet->GetSelection().GetItem(0).key.c_str());
    // A server that sent no rules at all has none to delete; the grid's rules go all the
    // same, in a table made from the catalogue.
    CBaseData* added = GetChangeTable(&m_pSheet->GetInserts(), R::kId);
    if (!added && !cached)
        added = m_pSheet->GetInserts().AddTable(CreateTable(R::kId));
    if (!added)
        return;
    // The rules are replaced as a whole: the kernel first loses the old ones, then gets the
    // grid's. What an earlier apply put in the sets goes first.
    if (CBaseData* gone = cached ? GetChangeTable(&m_pSheet->GetDeletes(), R::kId) : nullptr) {
        const RecordField cachedId(cached, R::RoutingLocationUniqueID);
        // Rules of other locations are left alone. The search by key keeps a second apply from
        // queueing the same deletion twice.
        for (uint32_t r = 0; r < cached->GetRowCount(); ++r)
            if (cachedId.Get(cached->GetRow(r)) == location && !gone->FindRowByKey(cached->GetKeyRow(r)))
                gone->AddRow(cached->GetRow(r), cached->GetKeyRow(r));
    }
    const RecordField id(added, R::RoutingLocationUniqueID);
    const RecordField country(added, R::CountryCode), area(added, R::AreaCode), provider(added, R::ProviderNumber);
    const DoubleField<R> cost(added, R::Cost);
    // Runs backwards so that a deletion does not shift rows still to be visited. The test comes
    // before the decrement takes effect, so with 3 rows r is 2, 1, 0 and the unsigned counter is
    // not used after it wraps. Inserts for other locations stay.
    for (uint32_t r = added->GetRowCount(); r-- > 0;)
        if (id.Get(added->GetRow(r)) == location)
            added->DeleteRow(r);
    std::vector<uint8_t> row(added->GetRowLength());
    for (int32_t r = G::kFirstRuleRow; r <= m_grid.GetRuleCount(); ++r) {
        // The buffer is reused for each rule; clearing it keeps text of the previous one out of
        // shorter fields.
        std::fill(row.begin(), row.end(), uint8_t(0));
        double value = 0.0;
        G::ParseCost(m_grid.GetRuleCost(r), &value);
        id.Set(row.data(), location);
        country.Set(row.data(), m_grid.GetRuleCountryCode(r));
        area.Set(row.data(), m_grid.GetRuleAreaCode(r));
        provider.Set(row.data(), m_grid.GetRuleProvider(r));
        cost.Set(row.data(), value);
        if (uint8_t* copy = GetChangeRecord(added, row.data()))
            std::memcpy(copy, row.data(), row.size());
    }
}
