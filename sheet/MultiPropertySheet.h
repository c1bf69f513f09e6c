// CMultiPropertySheet: the one kind of property sheet of the console, over a selection of
// items of one or several kinds. It holds its own copy of the selection, the pages of one
// category of the selection's page set (it owns them), and the three change sets the
// pages write into until Apply sends them: deletes, then inserts, then updates, a
// failure stopping the rest. It serves as the document's modeless sheet (following the
// views' selection and the kernel's hints, with the category bar), as a modal sheet, and
// as the new-item wizard, which first creates the node.
//
// Files: MultiPropertySheet.cpp (filling, pages, hints, positions), SheetSave.cpp (apply
// and save).
#pragma once

#include "document/DocHint.h"
#include "document/SelectionInfo.h"
#include "kernel/tables/DataSet.h"
#include "sheet/AdminPropertySheet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAdminDoc;
class CItemPropertyPage;
class CKernelData;
class CPropertyPageSet;
struct PageClass;

// The warnings an apply may raise; a slot holds 0 (nothing pending), 1 (show once) or 2
// (still to be evaluated by the pages).
enum ApplyWarning : int {
    WARN_NO_HARDWARE = 0,
    WARN_SOME_NO_HARDWARE = 1,
    WARN_REBOOT = 2,
    WARN_ZRB_SESSION = 3,
    WARN_ALG_RESTART = 4,
    WARN_ZRB_MULTICAST = 5,
    WARN_HD_RESTART = 6,
    WARN_NEXT_CALL = 7,
    APPLY_WARNING_SLOTS = 8,
};

class CMultiPropertySheet : public CYQAdminPropertySheet, public CDocumentSheet {
public:
    explicit CMultiPropertySheet(CAdminDoc* document, CWnd* parent = nullptr, int32_t firstPage = 0);
    ~CMultiPropertySheet() override;

    CAdminDoc* GetDocument() const { return m_document; }
    const SelectionInfo& GetSelection() const { return m_selection; }
    SelectionInfo& GetSelection() { return m_selection; }
    bool IsMulti() const { return m_multi; }
    int GetCategory() const { return m_category; }
    CDataSet& GetUpdates() { return m_updates; }
    CDataSet& GetInserts() { return m_inserts; }
    CDataSet& GetDeletes() { return m_deletes; }
    bool IsWizardSheet() const { return m_wizard; }
    bool GetWizardOption() const { return m_wizardOption; }
    void SetWizardOption(bool on) { m_wizardOption = on; }
    CDataSet* GetNewItem() const { return m_newItem; }

    // ---- pages
    // Shows the selection's pages of a category (21: the one shown, else the set's first),
    // keeping the pages that still fit; with reload the kept pages load again.
    void Fill(const SelectionInfo* selection, const CPropertyPageSet* pages, int category, bool reload);
    // A page of that class for the selection; null when the sheet has one already or it
    // does not apply.
    CItemPropertyPage* CreatePage(const PageClass* page, const SelectionInfo* selection);
    CItemPropertyPage* AddPageOfClass(const PageClass* page) { return CreatePage(page, &m_selection); }
    CItemPropertyPage* FindPageOfClass(const PageClass* page) const;
    CItemPropertyPage* GetItemPage(int32_t index) const;
    void DropPage(CItemPropertyPage* page);
    bool RemovePageOfClass(const PageClass* page);
    int32_t CountCreatedPages() const;

    // ---- wizard
    // Wizard mode over the new item's records: every table of it but HuntingGroups and
    // SecondaryAliases goes into the update set as a full copy, so the pages edit the new
    // item through the usual change sets. The set stays the caller's.
    void SetNewItemRecords(CDataSet* newItem);
    std::string GetWizardPageTitle(CItemPropertyPage* page);
    int32_t DoModal() override;

    // ---- hints and the selection's servers
    void OnUpdate(const DocHint& hint) override;
    bool IsSelectedServer(const CKernelData* server) const;
    void SyncCategoryBar(const CPropertyPageSet& pages);
    void OnCategorySelected(int category) override;
    // Re-shows the selection in another category (asking about pending changes first).
    BOOL SelectPageOfClass(const PageClass* page, int category);

    // ---- apply
    // The pages write back, confirm, and the change sets are sent (SheetSave.cpp).
    BOOL Apply() override;
    BOOL ApplyNow() { return Apply(); }
    // TRUE at once without pending changes; otherwise asks whether to apply them (Yes:
    // the apply's result, No: TRUE, Cancel: FALSE).
    BOOL AskApplyBeforeSwitch();
    // Sends deletes, inserts and updates (the wizard first creates its nodes); TRUE when
    // everything went. The sets are empty afterwards (after a failure too: the pages
    // write their touched values again on the next apply).
    BOOL SaveChanges(CKernelData* server);
    BOOL AllPagesConfirmApply();
    void AfterApplyAllPages();
    void NotifyPagesFilled();

    // ---- apply warnings
    void ArmApplyWarnings() { m_warnings.fill(2); }
    int GetApplyWarning(int slot) const { return slot >= 0 && slot < APPLY_WARNING_SLOTS ? m_warnings[slot] : 0; }
    void SetApplyWarning(int slot, int value)
    {
        if (slot >= 0 && slot < APPLY_WARNING_SLOTS)
            m_warnings[slot] = value;
    }
    // Shows a pending warning once; FALSE only when the user answered No to a question.
    BOOL ShowApplyWarning(int slot);
    BOOL ShowApplyWarnings();

    // ---- window
    BOOL Create(CWnd* parent = nullptr) override;
    // A modeless sheet closes its window; a modal one ends with Cancel.
    void Close();
    // The same once the notification being handled is through (a page's own handler
    // closing the sheet it lives in).
    void CloseLater();
    bool IsReady() const { return m_ready; }
    void SaveSheetPosition();
    void RestoreSheetPosition();
    // Every open modeless sheet (the workspace stores and restores their corners).
    static const std::vector<CMultiPropertySheet*>& OpenSheets();
    static void StoreAllPositions();
    static void MoveAllToStoredPositions();

protected:
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    void RebuildCaption();
    std::unique_ptr<CItemPropertyPage> TakePage(CItemPropertyPage* page);
    bool SendSet(CKernelData* server, CDataSet& set, int16_t action, std::string* error = nullptr);
    bool SaveNewItem(CKernelData* server);
    void PutReplacedListsBack(CKernelData* server, CDataSet& deleted, const std::vector<int16_t>& inserted);

    CAdminDoc* m_document;
    SelectionInfo m_selection;
    bool m_multi = false;
    CDataSet m_updates;
    CDataSet m_inserts;
    CDataSet m_deletes;
    bool m_wizard = false;
    bool m_wizardOption = false;
    CDataSet* m_newItem = nullptr;
    bool m_ready = false;
    bool m_reopen = false;
    int m_category = 21;
    std::array<int, APPLY_WARNING_SLOTS> m_warnings{};
    std::vector<std::unique_ptr<CItemPropertyPage>> m_owned;
    // Pages dropped while one of them may still be on the call stack; freed later.
    std::vector<std::unique_ptr<CItemPropertyPage>> m_dropped;
    uint32_t m_closeTimer = 0;
};
