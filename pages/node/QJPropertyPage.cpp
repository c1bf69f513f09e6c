/*
 * Implements the rules that the proxy pages have in common: when controls may be enabled, and when
 * a restart warning is due. EnableControl is the gate for the first, combining m_switchedOff with
 * the page's m_locked set. For the second, ArmOnChange compares the record being written with the
 * cached one and arms the warning on the sheet, which ConfirmApply later shows.
 */
#include "pages/node/QJPropertyPage.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/BaseData.h"
#include "sheet/MultiPropertySheet.h"

BOOL CQJPropertyPage::ConfirmApply()
{
    return m_pSheet ? m_pSheet->ShowApplyWarning(WARN_ALG_RESTART) : TRUE;
}

void CQJPropertyPage::EnableAll(BOOL on)
{
    // Set before the base call, because EnableControl reads the flag for each control it is asked
    // about.
    m_switchedOff = !on;
    CNodePropertyPage::EnableAll(on);
    // Switching on must not leave every control enabled: the bindings' own conditions are applied
    // again.
    if (on)
        Bindings().ApplyEnables();
}

BOOL CQJPropertyPage::EnableControl(CWnd* control, BOOL enable)
{
    // The page's rules can only turn a request to enable into a refusal, never the reverse.
    if (control && (m_switchedOff || m_locked.count(control->GetDlgCtrlID())))
        enable = FALSE;
    return CNodePropertyPage::EnableControl(control, enable);
}

void CQJPropertyPage::LoadData()
{
    // A page loads as its own rules say; only the switch, when clicked, turns it off.
    m_switchedOff = false;
    CNodePropertyPage::LoadData();
}

bool CQJPropertyPage::IsSingleTemplate() const
{
    const std::vector<std::string> keys = GetSelectionKeys();
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = server ? server->GetTable(tables::NodeBase::kId) : nullptr;
    const uint8_t* node =
        keys.size() == 1 && server ? server->FindRecord(keys[0].c_str(), tables::NodeBase::kId) : nullptr;
    return node && RecordField(nodes, tables::NodeBase::Description).Get(node) == "Template";
}

void CQJPropertyPage::ArmRestartWarning()
{
    if (m_pSheet)
        m_pSheet->SetApplyWarning(WARN_ALG_RESTART, 1);
}

bool CQJPropertyPage::Changed(const CBaseData& changeTable, const uint8_t* copy, const AnyField& field) const
{
    std::string key;
    if (!CBindingEngine::ReadText(changeTable, copy, tables::GKRelay::Number, key))
        return false;
    CKernelData* server = GetKernelData(0);
    const uint8_t* cached = server ? server->FindRecord(key.c_str(), tables::GKRelay::kId) : nullptr;
    const CBaseData* table = GetCachedTable(tables::GKRelay::kId);
    if (!cached || !table)
        return false;
    // Fields are compared as text when both records can be read that way, otherwise as integers; a
    // field readable as neither counts as unchanged.
    std::string a, b;
    if (CBindingEngine::ReadText(changeTable, copy, field, a) && CBindingEngine::ReadText(*table, cached, field, b))
        return a != b;
    int64_t x = 0, y = 0;
    return CBindingEngine::ReadInt(changeTable, copy, field, x) && CBindingEngine::ReadInt(*table, cached, field, y) &&
           x != y;
}

bool CQJPropertyPage::ArmOnChange(int16_t tableId, const CBaseData& changeTable, const uint8_t* copy, bool skipTemplate)
{
    if (tableId != tables::GKRelay::kId || (skipTemplate && IsSingleTemplate()))
        return false;
    // One changed field is enough to arm the warning, so the search stops there.
    for (const binding::Binding& b : Bindings().GetBindings())
        if (!b.readOnly && Changed(changeTable, copy, b.field)) {
            ArmRestartWarning();
            break;
        }
    return false;
}
