/*
 * Gives the system pages their records and their links to other views of the console.
 * GetBoundRecords maps a table id to the selected server's system or hardware record, and
 * OnKernelUpdate reloads the page when the System table has changed. A link runs through
 * OpenLinkedServerView, which settles pending changes, calls the current opener and closes the
 * sheet if a view was opened. The opener is one shared, replaceable function that by default runs
 * a console command.
 */
#include "pages/system/SystemPages.h"

#include "document/AdminDoc.h"
#include "document/CommandRegistry.h"
#include "kernel/data/KernelData.h"
#include "res/CommandIds.h"
#include "sheet/DocumentSheets.h"
#include "sheet/MultiPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace {

// The views the pages link to and the console's commands that open them.
struct LinkedView {
    const char* view;
    uint32_t command;
};
constexpr LinkedView kLinkedViews[] = {
    {"LDAP Servers", ID_VIEW_LDAP_SERVERS},
    {"Login Status", ID_VIEW_LOGIN_STATUS},
    {"System Logging", ID_VIEW_EVENT_LOG},
};

bool RunViewCommand(CAdminDoc& doc, const char* view, const SelectionInfo& selection)
{
    // Names are compared exactly; one that is not in the table opens nothing, and the sheet stays
    // open.
    for (const LinkedView& v : kLinkedViews)
        if (std::strcmp(v.view, view) == 0)
            return GetCommandRegistry().Run({doc, selection}, v.command);
    return false;
}

ServerViewOpener& Opener()
{
    // Created on first use, so it can be replaced even during static initialisation.
    static ServerViewOpener opener = RunViewCommand;
    return opener;
}

} // namespace

void SetServerViewOpener(ServerViewOpener opener)
{
    // An empty function restores the default, so Opener() can be called without a check.
    Opener() = opener ? std::move(opener) : ServerViewOpener(RunViewCommand);
}

void OpenLinkedServerView(CMultiPropertySheet* sheet, const char* view)
{
    CAdminDoc* doc = sheet ? sheet->GetDocument() : nullptr;
    // Pending changes come first: if they are not settled, neither the view opens nor the sheet
    // closes.
    if (!doc || !CDocumentSheets(*doc).QueryApplyPendingChanges())
        return;
    if (Opener()(*doc, view, sheet->GetSelection()))
        sheet->CloseLater();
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
    // Other tables add nothing, and a missing record is left out rather than passed on as null.
    uint8_t* record = tableId == tables::System::kId         ? GetSystemRecord()
                      : tableId == tables::HardwareInfo::kId ? GetHardwareInfoRecord()
                                                             : nullptr;
    if (record)
        out.push_back(record);
}

void CBaseSystemPage::OnKernelUpdate(const DocHint& hint)
{
    CItemPropertyPage::OnKernelUpdate(hint);
    // Once m_bInvalid is set by a disconnect, later hints no longer reload the page.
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
    OpenLinkedServerView(m_pSheet, view);
}
