/*
 * Builds on the shared secondary aliases page: it supplies the four alias types the grid offers
 * and narrows the selections the page applies to. In a sheet that creates a node, activating the
 * page replaces the grid's rows with a single H.323 ID made from the new node's name, for the
 * kinds in kNamedKinds. Other nodes go straight to the base class.
 */
#include "pages/node/NodePages.h"

#include "document/SelectionInfo.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/NodeListPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

namespace {

using Ids = SecondaryAliasesPageIds;
using N = tables::NodeBase;

// A node under a Rurare MCU (its parent's type exactly that) has no additional IDs.
constexpr uint32_t kParentLow = 0xFFFFFFFF, kParentHigh = ~0x8u;
// The new nodes that start with their name as an H.323 ID: short dial, permanent
// non-registered device, hunting group.
constexpr uint32_t kNamedKinds = 0x10 | 0x40 | 0x20000;
constexpr int32_t kH323Id = 1;

} // namespace

const AliasTypeDesc CAdditionalIDsPage::kAliasTypes[4] = {{0, "E.164"}, {1, "H.323 ID"}, {3, "URL"}, {4, "EMAIL"}};

const PageClass CAdditionalIDsPage::kClass = MakePageClass<CAdditionalIDsPage>("CAdditionalIDsPage");
const PageRegistration registered(CAdditionalIDsPage::kClass);

CAdditionalIDsPage::CAdditionalIDsPage() : CSecondaryAliasesBasePage(Ids::kAdditionalIdsHelpId)
{
}

BOOL CAdditionalIDsPage::OnInitDialog()
{
    m_grid.SetAliasTypes(int32_t(std::size(kAliasTypes)), kAliasTypes, IDS_ALIAS_COLUMN);
    SetHelpID(Ids::kAdditionalIdsHelpId);
    return CSecondaryAliasesBasePage::OnInitDialog();
}

BOOL CAdditionalIDsPage::IsApplicable(const SelectionInfo* selection)
{
    return CSecondaryAliasesBasePage::IsApplicable(selection) &&
           CheckSelection(selection, 0, 0, false, true, 0, true, kParentLow, kParentHigh);
}

BOOL CAdditionalIDsPage::OnSetActive()
{
    const std::vector<std::string> keys = GetSelectionKeys();
    // Stays null unless the sheet is creating an item and exactly one key is selected, so the rows
    // of existing nodes are left alone.
    const uint8_t* node = m_pSheet && m_pSheet->GetNewItem() && keys.size() == 1 ? FindNodeRecord(keys[0]) : nullptr;
    const CBaseData* created = node ? m_pSheet->GetUpdates().GetTable(N::kId) : nullptr;
    if (node && !GetShownNode().empty() &&
        (MaskLow(uint64_t(RecordField(created, N::NodeTypeMask).Get(node))) & kNamedKinds)) {
        // This runs at every such activation, so the row takes the name as it stands then. The old
        // rows go first, or a second visit would list the name twice. Touch marks the aliases as
        // changed although the user typed nothing.
        m_grid.ClearAliasRows();
        m_grid.AddAliasRow(RecordField(created, N::Description).Get(node), kH323Id, true);
        m_grid.SetCurrentCell(1, CSecondaryAliasesGrid::COL_ALIAS);
        Touch(T_ALIASES);
    }
    return CSecondaryAliasesBasePage::OnSetActive();
}
