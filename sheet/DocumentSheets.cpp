/*
 * Fills property sheets from a selection, either in the modeless sheet the document owns or in
 * modal sheets on the stack. ShowProperties is the center: the page, follow and member calls end
 * in it once they have worked out a category and a page class. Inside it the order is page set,
 * sheet, fill, window, active page, bars. The document reference is the whole state, so a view can
 * be made again wherever one is needed, even inside a posted call.
 */
#include "sheet/DocumentSheets.h"

#include "document/SharedCommands.h"
#include "infra/UiExecutor.h"
#include "kernel/tables/NodeKind.h"
#include "res/StringTable.h"
#include "sheet/ItemPropertyPage.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/NodeNames.h"
#include "sheet/PageCommandScope.h"
#include "sheet/PropertyPageSet.h"
#include "ui/AdminMessageBox.h"

namespace {

// Non-Registered Devices have no properties of their own.
void DropNonRegisteredDevices(SelectionInfo& selection)
{
    // Runs from the end, so that a removal cannot shift an item not yet looked at.
    for (size_t i = selection.GetCount(); i-- > 0;)
        if (selection.GetItem(i).kind == NODE_KIND_NON_REGISTERED_DEVICE)
            selection.RemoveAt(i);
}

} // namespace

CMultiPropertySheet* CDocumentSheets::GetMultiSheet() const
{
    // Null both when the document holds no sheet and when it holds one of another kind.
    return dynamic_cast<CMultiPropertySheet*>(m_doc.GetPropertySheet());
}

void CDocumentSheets::OnPropertySheetClosed()
{
    m_doc.DestroyPropertySheet();
}

void CDocumentSheets::ShowProperties(SelectionInfo* selection, bool activate, int category, const PageClass* page,
                                     bool reload)
{
    (void)activate; // the sheet is a window of its own; the host brings it forward
    // A null selection is treated as an empty one, so the code below can always dereference it.
    SelectionInfo none;
    if (!selection)
        selection = &none;
    // Asked from a page's own control (a link to another page): the sheet gives that page
    // up only once its handler is over, and only if the user has not closed the sheet by then.
    if (CMultiPropertySheet* open = GetMultiSheet(); open && PageCommandScope::Running()) {
        if (UiExecutor* ui = m_doc.GetLinkServices().executor) {
            // The selection is copied, since the caller's may be gone when the call runs. The
            // document is captured instead of this view, which may be a temporary. The old sheet
            // pointer is only compared, not dereferenced.
            ui->Post([doc = &m_doc, open, copy = *selection, activate, category, page, reload]() mutable {
                if (CDocumentSheets(*doc).GetMultiSheet() == open)
                    CDocumentSheets(*doc).ShowProperties(&copy, activate, category, page, reload);
            });
            return;
        }
    }
    // Trimmed before the page set is built, so the dropped items have no say in which pages
    // appear.
    DropNonRegisteredDevices(*selection);
    const CPropertyPageSet pages(selection);
    CMultiPropertySheet* sheet = GetMultiSheet();
    const bool isNew = sheet == nullptr;
    if (isNew) {
        auto made = std::make_unique<CMultiPropertySheet>(&m_doc);
        sheet = made.get();
        // Ownership goes to the document; the raw pointer taken before stays valid, as the move
        // does not relocate the sheet.
        m_doc.SetPropertySheet(std::move(made));
    }
    sheet->ArmApplyWarnings();
    sheet->Fill(selection, &pages, category, reload);
    if (isNew && !sheet->Create()) {
        // Without a window the new sheet is given up again, so the next call starts with a fresh
        // one.
        m_doc.DestroyPropertySheet();
        return;
    }
    sheet->SyncCategoryBar(pages);
    if (page) {
        // The page is looked up only when the caller left the category open or the sheet really
        // ended on the one asked for. Otherwise the first page is shown.
        CItemPropertyPage* found =
            category == PAGE_CATEGORY_NONE || category == sheet->GetCategory() ? sheet->FindPageOfClass(page) : nullptr;
        if (found)
            sheet->SetActivePage(found);
        else
            sheet->SetActivePage(0);
    } else if (isNew) {
        // An open sheet asked for no page in particular skips this, so its active page is not
        // reset here.
        sheet->SetActivePage(0);
    }
    sheet->ShowCategoryBar(pages.HasCategories(), !isNew);
    sheet->ShowApplyWarnings();
}

void CDocumentSheets::ShowPropertiesPage(SelectionInfo* selection, int row, int column)
{
    if (!selection)
        return;
    // Row and column count in the page set of the trimmed selection, the same set that
    // ShowProperties builds again.
    DropNonRegisteredDevices(*selection);
    const CPropertyPageSet pages(selection);
    if (row < 0 || size_t(row) >= pages.GetCount())
        return;
    const CategoryPages& entry = pages.GetAt(size_t(row));
    if (column < 0 || size_t(column) >= entry.pages.size())
        return;
    ShowProperties(selection, true, entry.category, entry.pages[size_t(column)], true);
}

void CDocumentSheets::FollowSelection(SelectionInfo* selection)
{
    // No category and no page are asked for, so following a selection does not pull the user to
    // another page.
    if (GetMultiSheet())
        ShowProperties(selection, false, PAGE_CATEGORY_NONE, nullptr, true);
}

bool CDocumentSheets::HasPendingSheetChanges() const
{
    const CMultiPropertySheet* sheet = GetMultiSheet();
    return sheet && sheet->IsApplyEnabled();
}

bool CDocumentSheets::QueryApplyPendingChanges()
{
    CMultiPropertySheet* sheet = GetMultiSheet();
    if (!HasPendingSheetChanges())
        return true;
    // The sheet cannot be null here, as pending changes are reported only for an existing one.
    switch (AfxMessageBox(IDS_APPLY_PENDING, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return sheet->ApplyNow() != FALSE;
    case IDNO: return true;
    // Cancel, and any other answer, stops the caller's action.
    default: return false;
    }
}

bool CDocumentSheets::ShowModalProperties(SelectionInfo* selection, int category, const PageClass* page, bool asWizard)
{
    if (!selection)
        return false;
    const CPropertyPageSet pages(selection);
    // This sheet lives on the stack until DoModal returns; the document's modeless sheet is not
    // replaced.
    CMultiPropertySheet sheet(&m_doc);
    sheet.Fill(selection, &pages, category, false);
    // A wizard ignores the page argument; only a plain sheet gets a start page.
    if (asWizard)
        sheet.SetWizardMode();
    else if (CItemPropertyPage* start = page ? sheet.FindPageOfClass(page) : nullptr)
        sheet.SetStartPage(sheet.GetPageIndex(start));
    return sheet.DoModal() != IDCANCEL;
}

bool CDocumentSheets::RunNewItemWizard(CKernelData* server, CDataSet* newItem, const char* key, uint32_t kindLow,
                                       uint32_t kindHigh, bool option)
{
    if (!key)
        return false;
    SelectionInfo item;
    // The new node is presented as a selection of one item, so the page set is chosen as for an
    // existing node.
    item.Add(kindLow, kindHigh, key, server);
    const CPropertyPageSet pages(&item);
    CMultiPropertySheet sheet(&m_doc);
    // Records and option go in before Fill, so they are already set when the sheet is filled.
    sheet.SetNewItemRecords(newItem);
    sheet.SetWizardOption(option);
    sheet.Fill(&item, &pages, PAGE_CATEGORY_NONE, false);
    return sheet.DoModal() == ID_WIZFINISH;
}

void CDocumentSheets::ShowMemberProperties(SelectionInfo* selection, int row, int column)
{
    if (!CheckSelection(selection, MaskLow(NODE_KIND_GROUP), 0, false, true, 2, true))
        return;
    SelectionInfo members;
    AddGroupMembers(*selection, members);
    if (members.IsEmpty())
        return;
    if (row == -1)
        ShowProperties(&members, true, PAGE_CATEGORY_NONE, nullptr, true);
    else
        ShowPropertiesPage(&members, row, column);
}

bool CDocumentSheets::CanShowMemberProperties(SelectionInfo* selection)
{
    // The same check and member search as in ShowMemberProperties, so a command enabled here has
    // something to show. Keep the two in step.
    if (!CheckSelection(selection, MaskLow(NODE_KIND_GROUP), 0, false, true, 2, true))
        return false;
    SelectionInfo members;
    AddGroupMembers(*selection, members);
    return !members.IsEmpty();
}

std::string CDocumentSheets::BuildPropertiesCaption(const SelectionInfo* selection) const
{
    const size_t count = selection ? selection->GetCount() : 0;
    std::string typeName;
    if (count > 0) {
        const SelectionInfo::Item& first = selection->GetItem(0);
        bool uniform = true;
        // One item of another kind clears the flag, and the type name then stays empty.
        for (const SelectionInfo::Item& item : selection->GetItems())
            uniform = uniform && item.kind == first.kind;
        if (uniform)
            GetNodeTypeNameForMask(MaskLow(first.kind), MaskHigh(first.kind), &typeName, first.server);
    }
    const std::string properties = LoadResString(IDS_PROPERTIES);
    if (count == 1) {
        const SelectionInfo::Item& item = selection->GetItem(0);
        const bool folder = (item.kind & NODE_KIND_FOLDER) != 0;
        const std::string name = folder ? std::string()
                                        : GetNodeDisplayName(MaskLow(item.kind), MaskHigh(item.kind), item.server,
                                                             nullptr, item.key.c_str(), true);
        // A single item reads as name, properties text, then the type in parentheses. A folder has
        // no name here, so its caption begins with the properties text.
        return (name.empty() ? std::string() : name + " ") + properties + " (" + typeName + ")";
    }
    std::string items = LoadResString(IDS_ITEMS);
    // Three selected items turn "%d" into "3"; a text without the placeholder is used as it
    // stands.
    if (const size_t at = items.find("%d"); at != std::string::npos)
        items.replace(at, 2, std::to_string(count));
    return (typeName.empty() ? std::string() : typeName + " ") + properties + items;
}

void CDocumentSheets::GetPageTitles(const std::vector<const PageClass*>& pages, std::vector<std::string>& titles)
{
    for (const PageClass* cls : pages) {
        std::string title;
        // A temporary page is made just to read its title. A null class adds an empty title, so
        // titles and classes keep the same order.
        if (cls)
            cls->Create()->GetPageTitle(&title);
        titles.push_back(title);
    }
}
