// The document's property sheets, seen from the sheet layer: the modeless sheet of a
// selection and its caption, the modal sheet, the new-item wizard, the members of
// administrative groups, and the question about pending changes before something else
// happens. The document below knows a sheet only as a CDocumentSheet it holds; this view
// over it is made where it is needed, as it keeps nothing of its own.
#pragma once

#include "document/AdminDoc.h"

#include <string>
#include <vector>

class CDataSet;
class CKernelData;
class CMultiPropertySheet;
struct PageClass;

class CDocumentSheets {
public:
    explicit CDocumentSheets(CAdminDoc& doc) : m_doc(doc) {}

    // The modeless sheet of the selection (made on first use), on a category (21: the
    // one shown, else the first) and a page; the selection loses its Non-Registered
    // Device items.
    void ShowProperties(SelectionInfo* selection, bool activate, int category, const PageClass* page, bool reload);
    // The page at (row, column) of the selection's page set: its category, its page.
    void ShowPropertiesPage(SelectionInfo* selection, int row, int column);
    // An open sheet shows the views' new selection; nothing without one.
    void FollowSelection(SelectionInfo* selection);
    // TRUE without pending changes; else asks: Yes applies (its result), No drops, Cancel stops.
    bool QueryApplyPendingChanges();
    // The open property sheet holds changes not applied yet (QueryApplyPendingChanges would ask).
    bool HasPendingSheetChanges() const;
    // A modal sheet of the selection (or a wizard); false when it was cancelled.
    bool ShowModalProperties(SelectionInfo* selection, int category, const PageClass* page, bool asWizard);
    // The new-item wizard over one new node's records; true when it finished (the node
    // was created and the pages' changes saved). The records stay the caller's.
    bool RunNewItemWizard(CKernelData* server, CDataSet* newItem, const char* key, uint32_t kindLow, uint32_t kindHigh,
                          bool option);
    // The members of the selected administrative groups, on the default category (row
    // -1) or on a page of their page set.
    void ShowMemberProperties(SelectionInfo* selection, int row, int column);
    bool CanShowMemberProperties(SelectionInfo* selection);
    // The modeless sheet's window is gone: the document frees it.
    void OnPropertySheetClosed();
    CMultiPropertySheet* GetMultiSheet() const;
    std::string BuildPropertiesCaption(const SelectionInfo* selection) const;
    // One tab title per page class.
    static void GetPageTitles(const std::vector<const PageClass*>& pages, std::vector<std::string>& titles);

private:
    CAdminDoc& m_doc;
};
