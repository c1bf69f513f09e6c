/*
 * Keeps a page in step with its server: a disconnect marks it invalid, after which this class
 * ignores further hints, while an applied database update reloads it if the dialog exists and the
 * watched table is among those changed.
 */
#include "pages/lcr/LcrSystemPages.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "sheet/MultiPropertySheet.h"

#include <algorithm>

CLCRSystemPage::CLCRSystemPage(int32_t templateId, uint32_t helpId, int16_t watchedTable)
    : CItemPropertyPage(templateId, helpId), m_watchedTable(watchedTable)
{
}

void CLCRSystemPage::OnKernelUpdate(const DocHint& hint)
{
    CItemPropertyPage::OnKernelUpdate(hint);
    if (m_bInvalid || !m_pSheet || !m_pSheet->IsSelectedServer(hint.server))
        return;
    if (hint.code == HINT_DISCONNECTED)
        m_bInvalid = true;
    else if (hint.code == HINT_DB_APPLIED && IsCreated() &&
             std::find(hint.tables.begin(), hint.tables.end(), m_watchedTable) != hint.tables.end())
        LoadData();
}
