#include "pages/system/SystemPages.h"

#include "kernel/data/KernelData.h"
#include "shell/document/AdminDoc.h"
#include "sheet/MultiPropertySheet.h"

#include <algorithm>

namespace {

ServerViewOpener& Opener()
{
    static ServerViewOpener opener;
    return opener;
}

} // namespace

void SetServerViewOpener(ServerViewOpener opener)
{
    Opener() = std::move(opener);
}

CBaseSystemPage::CBaseSystemPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings)
    : CItemPropertyPage(templateId, helpId, bindings)
{
}

uint8_t* CBaseSystemPage::GetSystemRecord() const
{
    CKernelData* server = GetKernelData(0);
    return server ? const_cast<uint8_t*>(server->GetSystemRecord()) : nullptr;
}

uint8_t* CBaseSystemPage::GetHardwareInfoRecord() const
{
    CKernelData* server = GetKernelData(0);
    return server ? const_cast<uint8_t*>(server->GetHardwareInfoRecord()) : nullptr;
}

void CBaseSystemPage::GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out)
{
    uint8_t* record = tableId == tables::System::kId         ? GetSystemRecord()
                      : tableId == tables::HardwareInfo::kId ? GetHardwareInfoRecord()
                                                             : nullptr;
    if (record)
        out.push_back(record);
}

void CBaseSystemPage::OnKernelUpdate(const DocHint& hint)
{
    CItemPropertyPage::OnKernelUpdate(hint);
    if (m_bInvalid || !m_pSheet || !m_pSheet->IsSelectedServer(hint.server))
        return;
    if (hint.code == HINT_DISCONNECTED)
        m_bInvalid = true;
    else if (hint.code == HINT_DB_APPLIED &&
             std::find(hint.tables.begin(), hint.tables.end(), tables::System::kId) != hint.tables.end())
        LoadData();
}

void CBaseSystemPage::OpenLinkedView(const char* view)
{
    CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
    if (!doc || !doc->QueryApplyPendingChanges() || !Opener())
        return;
    if (Opener()(*doc, view, m_pSheet->GetSelection()))
        m_pSheet->CloseLater();
}
