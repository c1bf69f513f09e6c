/*
 * Fills a combo box with the number manipulation groups and a check list with the rule tables,
 * both from cached tables. The view mode is read from the settings before the base class
 * initialises the page, because OnLoad applies it and the labels of the list depend on it.
 */
#include "pages/system/SystemRootPages.h"

#include "res/StringTable.h"
#include "res/dialogs/NumberManipulationGroupsIds.h"

namespace {

using Ids = NumberManipulationGroupsIds;
using Grp = tables::NumberManipulationGroups;
using M = tables::NumberManipulationMembers;
using T = tables::NumberManipulationTable;

constexpr uint32_t kColumns[] = {IDS_RULE_TABLE_NAME, IDS_RULE_TABLE_NUMBER};

} // namespace

const PageClass CNumberManipulationGroups::kClass = MakePageClass<CNumberManipulationGroups>("CNumberManipulationGroups");
const PageRegistration registered(CNumberManipulationGroups::kClass);

CNumberManipulationGroups::CNumberManipulationGroups() : CBaseSystemPage(Ids::IDD, Ids::kHelpId) {}

BOOL CNumberManipulationGroups::OnInitDialog()
{
    // A kept view the list does not have (1 report, 2 small icons, 3 list) is left as read.
    ReadSettingInt(kViewSetting, &m_viewMode, 3);
    ReadSettingInt(kArrangeSetting, &m_arrange, 0);
    m_list.SubclassDlgItem(Ids::IDC_RULE_TABLES, this);
    return CBaseSystemPage::OnInitDialog();
}

void CNumberManipulationGroups::OnLoad()
{
    auto* groups = GetDlgItemAs<CComboBox>(Ids::IDC_GROUP);
    if (groups)
        groups->ResetContent();
    const CBaseData* groupRows = GetCachedTable(Grp::kId);
    // The member table is only tested for presence; without it the combo box stays empty even if
    // there are groups.
    if (groups && groupRows && GetCachedTable(M::kId)) {
        const RecordField description(groupRows, Grp::Description);
        const RecordField number(groupRows, Grp::GroupNumber);
        for (uint32_t r = 0; r < groupRows->GetRowCount(); ++r) {
            const int32_t index = groups->AddString(std::string(description.View(groupRows->GetRow(r))));
            // The index comes from AddString, since a sorted combo box may place the text
            // elsewhere than at r.
            groups->SetItemData(index, uint64_t(int64_t(number.Get(groupRows->GetRow(r)))));
        }
    }
    m_list.DeleteAllItems();
    m_list.Init(kColumns, true);
    // The view must be set before the list is filled, because FillRuleTableList asks GetView how
    // to write the names.
    if (m_viewMode >= 1 && m_viewMode <= 3)
        m_list.SetView(m_viewMode);
    FillRuleTableList();
    const BOOL editable = IsEditable();
    m_list.SetReadOnly(!editable);
    for (int32_t id : {int32_t(Ids::IDC_RULE_TABLES), int32_t(Ids::IDC_SELECT_ALL), int32_t(Ids::IDC_CLEAR_ALL)})
        EnableControl(id, editable);
}

void CNumberManipulationGroups::FillRuleTableList()
{
    const CBaseData* tables81 = GetCachedTable(T::kId);
    if (!tables81)
        return;
    const RecordField description(tables81, T::Description);
    const RecordField number(tables81, T::RuleTable);
    for (uint32_t r = 0; r < tables81->GetRowCount(); ++r) {
        auto item = std::make_unique<NMGItemData>();
        item->name = std::string(description.View(tables81->GetRow(r)));
        // In the details view a table Local with number 12 reads Local, with 12 passed as the next
        // column; in the other views its text is Local (12).
        item->number = std::to_string(number.Get(tables81->GetRow(r)));
        // Outside the report the name carries its number.
        const std::string text =
            m_list.GetView() == LV_VIEW_DETAILS ? item->name : item->name + " (" + item->number + ")";
        // Copied out because the call below also moves item, and arguments are evaluated in no
        // fixed order.
        const std::string shown = item->number;
        m_list.InsertItem(text, {shown}, IDI_UNCHECKED, std::move(item));
    }
}
