// The apply of a sheet: every shown page writes back, every page confirms, then the
// change sets go to the server: deletes, inserts, updates, a failure stopping the rest.
// A list replaced as a whole (its rows deleted, the shown ones inserted) is never left
// half done: when the inserts fail after the deletes went, the deleted rows of those
// tables are sent back.
#include "sheet/MultiPropertySheet.h"

#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/TableCatalogue.h"
#include "res/StringTable.h"
#include "sheet/ItemPropertyPage.h"
#include "ui/AdminMessageBox.h"

#include <algorithm>
#include <cstring>

BOOL CMultiPropertySheet::AllPagesConfirmApply()
{
    for (int32_t i = 0; i < GetPageCount(); ++i)
        if (CItemPropertyPage* page = GetItemPage(i); page && !page->ConfirmApply())
            return FALSE;
    return TRUE;
}

void CMultiPropertySheet::AfterApplyAllPages()
{
    for (int32_t i = 0; i < GetPageCount(); ++i)
        if (CItemPropertyPage* page = GetItemPage(i)) {
            if (page->IsCreated())
                page->SetModified(FALSE);
            page->AfterApply();
        }
}

BOOL CMultiPropertySheet::Apply()
{
    if (CPropertyPage* current = GetActivePage(); current && current->IsCreated() && !current->OnKillActive())
        return FALSE;
    // The pages whose window exists write back; the last of them saves.
    CItemPropertyPage* saver = nullptr;
    for (int32_t i = 0; i < GetPageCount(); ++i) {
        CItemPropertyPage* page = GetItemPage(i);
        if (!page || !page->IsCreated())
            continue;
        if (!page->OnApply())
            return FALSE;
        saver = page;
    }
    if (!AllPagesConfirmApply()) {
        m_updates.RemoveAll();
        m_inserts.RemoveAll();
        m_deletes.RemoveAll();
        return FALSE;
    }
    if (!SaveChanges(saver ? saver->GetKernelData(0) : nullptr))
        return FALSE;
    CAdminKernelConnection::ReplayQueuedMessages();
    AfterApplyAllPages();
    return TRUE;
}

bool CMultiPropertySheet::SendSet(CKernelData* server, CDataSet& set, int16_t action, std::string* error)
{
    if (server->SendDBMessage(set, action, IDS_UPDATE_FAILED, error))
        return true;
    dbg_Message(DBG_DBOUT, 1, "Property Sheet - Failed to save changes in server database\n");
    return false;
}

BOOL CMultiPropertySheet::SaveChanges(CKernelData* server)
{
    if (m_newItem && !SaveNewItem(server))
        return FALSE;
    m_deletes.PurgeEmptyTables();
    m_inserts.PurgeEmptyTables();
    m_updates.PurgeEmptyTables();
    // After a refusal nothing more is sent, and what was not sent is dropped too: the
    // pages write their touched values again on the next apply, while a set kept from
    // this one would send rows that no longer hold (an insert of a row the kernel has).
    // A wizard keeps them: its pages went into the sets as they were left.
    auto stop = [&] {
        if (m_newItem)
            return FALSE;
        m_deletes.RemoveAll();
        m_inserts.RemoveAll();
        m_updates.RemoveAll();
        return FALSE;
    };
    const bool anything = m_deletes.GetTableCount() + m_inserts.GetTableCount() + m_updates.GetTableCount() > 0;
    if (anything && (!server || !server->GetConnection())) {
        // Changes with nowhere to go are not a success: the sheet stays open with the
        // user's edits.
        dbg_Message(DBG_DBOUT, 1, "Property Sheet - no server to save the changes in\n");
        AfxMessageBox(IDS_NO_SERVER, MB_OK | MB_ICONEXCLAMATION);
        return stop();
    }
    CDataSet deleted;
    if (m_deletes.GetTableCount() > 0) {
        deleted = m_deletes;
        const bool sent = SendSet(server, m_deletes, DB_DELETE);
        m_deletes.RemoveAll();
        if (!sent)
            return stop();
    }
    if (m_inserts.GetTableCount() > 0) {
        const std::vector<int16_t> inserted = m_inserts.TableIds();
        const bool sent = SendSet(server, m_inserts, DB_ADDNEW);
        m_inserts.RemoveAll();
        if (!sent) {
            PutReplacedListsBack(server, deleted, inserted);
            return stop();
        }
    }
    if (m_updates.GetTableCount() > 0) {
        const bool sent = SendSet(server, m_updates, DB_UPDATE);
        m_updates.RemoveAll();
        return sent;
    }
    return TRUE;
}

void CMultiPropertySheet::PutReplacedListsBack(CKernelData* server, CDataSet& deleted,
                                               const std::vector<int16_t>& inserted)
{
    // The rows deleted from the tables whose new rows did not go in: the lists they held.
    CDataSet restore;
    for (bool more = deleted.MoveFirstTable(); more; more = deleted.MoveNextTable()) {
        const CBaseData* table = deleted.GetCurrentTable();
        if (std::find(inserted.begin(), inserted.end(), table->GetTypeId()) != inserted.end())
            restore.AddTableCopy(*table);
    }
    if (restore.GetTableCount() == 0)
        return;
    std::string error;
    if (SendSet(server, restore, DB_ADDNEW, &error))
        AfxMessageBox(FormatResString(IDS_LIST_PUT_BACK, {server->GetAddress()}), MB_OK | MB_ICONEXCLAMATION);
    else
        AfxMessageBox(FormatResString(IDS_LIST_NOT_PUT_BACK, {server->GetAddress(), error}), MB_OK | MB_ICONSTOP);
}

bool CMultiPropertySheet::SaveNewItem(CKernelData* server)
{
    CDataSet& item = *m_newItem;
    if (CDataSet* cache = server ? server->GetCache() : nullptr)
        for (CDataSet* set : {&item, &m_updates, &m_inserts, &m_deletes})
            set->CopyRelations(*cache);
    // Pages that edit these lists send their own version.
    for (int16_t id : {tables::HuntingGroups::kId, tables::SecondaryAliases::kId})
        if (m_updates.GetTable(id) || m_inserts.GetTable(id) || m_deletes.GetTable(id))
            item.DeleteTable(id);
    // The new records take the pages' edits, and key changes follow into every set.
    for (int16_t id : item.TableIds()) {
        CBaseData* fresh = item.GetTable(id);
        CBaseData* edited = m_updates.GetTable(id);
        if (!edited || !fresh->HasSameLayout(*edited))
            continue;
        for (uint32_t r = 0; r < fresh->GetRowCount(); ++r) {
            std::vector<uint8_t> oldKey(fresh->GetKeyRow(r), fresh->GetKeyRow(r) + fresh->GetKeyRowLength());
            const uint8_t* row = edited->FindRowByKey(oldKey.data());
            if (!row || !fresh->UpdateRow(row, oldKey.data()))
                continue;
            const std::vector<uint8_t> now(fresh->GetRow(r), fresh->GetRow(r) + fresh->GetRowLength());
            for (CDataSet* set : {&item, &m_inserts, &m_deletes, &m_updates}) {
                if (!set->GetTable(id))
                    set->AddTableSchema(*fresh);
                set->CascadeKeyChange(id, now.data(), now.size(), oldKey.data(), oldKey.size());
            }
        }
        edited->SaveKeys(false);
    }
    CItemPropertyPage* first = GetItemPage(0);
    const bool created = first ? first->CreateNodesOnServer(&item) : server && server->CreateNodes(item);
    if (!created)
        return false;
    // Those records were just created with their final values.
    for (int16_t id : item.TableIds()) {
        CBaseData* fresh = item.GetTable(id);
        CBaseData* edited = m_updates.GetTable(id);
        if (!edited || !fresh->HasSameLayout(*edited))
            continue;
        for (uint32_t r = 0; r < fresh->GetRowCount(); ++r)
            while (edited->DeleteRowByKey(fresh->GetKeyRow(r))) {
            }
    }
    return true;
}
