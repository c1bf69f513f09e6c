/*
 * Keeps a property sheet's pages in step with a selection, a category and the server's data. Fill
 * drops, reloads and creates pages; OnUpdate passes document hints to them and drops those that no
 * longer fit; a category switch first settles pending changes, then goes through CDocumentSheets.
 * m_owned holds the live pages, and m_dropped keeps removed ones alive until the next Fill. Create
 * and OnDestroy maintain a list of open sheets, through which window positions are stored and
 * restored per document.
 */
#include "sheet/MultiPropertySheet.h"

#include "document/AdminDoc.h"
#include "document/ConsoleSettings.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/TableCatalogue.h"
#include "res/StringTable.h"
#include "sheet/DocumentSheets.h"
#include "sheet/NoPagesDescPage.h"
#include "sheet/NodeNames.h"
#include "sheet/PropertyPageSet.h"
#include "sheet/SheetPositions.h"
#include "ui/AdminMessageBox.h"
#include "ui/UiServices.h"

#include <algorithm>

namespace {

std::vector<CMultiPropertySheet*>& OpenList()
{
    static std::vector<CMultiPropertySheet*> sheets;
    return sheets;
}

// How each apply warning is shown.
struct WarningBox {
    uint32_t textId;
    uint32_t flags;
    const char* remembered; // the "Message Boxes" value of a box that can be silenced
    bool question;          // No refuses the apply
};
// The row order is the slot number: ShowApplyWarning indexes this table directly.
constexpr WarningBox kWarnings[APPLY_WARNING_SLOTS] = {
    {1539, MB_OK | MB_ICONINFORMATION, "YQ Without HW", false},
    {1540, MB_OK | MB_ICONINFORMATION, "Some YQ Without HW", false},
    {34019, MB_OK | MB_ICONINFORMATION, nullptr, false},
    {1605, MB_YESNO | MB_ICONQUESTION, nullptr, true},
    {2515, MB_YESNO | MB_ICONQUESTION, nullptr, true},
    {1705, MB_YESNO | MB_ICONQUESTION, nullptr, true},
    {2520, MB_YESNO | MB_ICONQUESTION, nullptr, true},
    {1707, MB_OK | MB_ICONINFORMATION, nullptr, false},
};

} // namespace

CMultiPropertySheet::CMultiPropertySheet(CAdminDoc* document, CWnd* parent, int32_t firstPage)
    : CYQAdminPropertySheet(std::string(), parent, firstPage), m_document(document)
{
}

CMultiPropertySheet::~CMultiPropertySheet()
{
    // The timer's callback captures this sheet, so it must not outlive it.
    if (m_closeTimer)
        GetUiServices().StopTimer(m_closeTimer);
    if (IsCreated() && !IsModal())
        DestroyWindow();
    // The pages go before the base sheet forgets them.
    while (GetPageCount() > 0)
        RemovePage(GetPageCount() - 1);
}

// ---------------------------------------------------------------- pages

CItemPropertyPage* CMultiPropertySheet::GetItemPage(int32_t index) const
{
    // Null when the page is of another type. Fill and OnUpdate use the result unchecked, so pages
    // of this sheet must derive from CItemPropertyPage.
    return dynamic_cast<CItemPropertyPage*>(GetPage(index));
}

CItemPropertyPage* CMultiPropertySheet::FindPageOfClass(const PageClass* page) const
{
    // Classes are compared by address. A null class finds nothing, so a page without a runtime
    // class cannot be looked up.
    for (int32_t i = 0; i < GetPageCount(); ++i)
        if (CItemPropertyPage* p = GetItemPage(i); p && page && p->GetPageClass() == page)
            return p;
    return nullptr;
}

int32_t CMultiPropertySheet::CountCreatedPages() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < GetPageCount(); ++i)
        n += GetPage(i)->IsCreated() ? 1 : 0;
    return n;
}

// Hands ownership to the caller; null when the sheet does not own the page.
std::unique_ptr<CItemPropertyPage> CMultiPropertySheet::TakePage(CItemPropertyPage* page)
{
    auto it = std::find_if(m_owned.begin(), m_owned.end(), [&](const auto& p) { return p.get() == page; });
    if (it == m_owned.end())
        return nullptr;
    std::unique_ptr<CItemPropertyPage> taken = std::move(*it);
    m_owned.erase(it);
    return taken;
}

void CMultiPropertySheet::DropPage(CItemPropertyPage* page)
{
    const int32_t index = GetPageIndex(page);
    if (index < 0)
        return;
    // Both flags are set before RemovePage, so the page counts as unmodified and leaves without
    // its checks.
    page->SetModified(FALSE);
    page->m_bRemoving = true;
    RemovePage(index);
    // A page may be dropped from within its own handler: it is freed later.
    if (std::unique_ptr<CItemPropertyPage> taken = TakePage(page))
        m_dropped.push_back(std::move(taken));
}

bool CMultiPropertySheet::RemovePageOfClass(const PageClass* page)
{
    CItemPropertyPage* found = FindPageOfClass(page);
    if (found)
        DropPage(found);
    return found != nullptr;
}

// Returns null for a null class, a class already present or a page that refuses the selection; a
// refused page is freed on return.
CItemPropertyPage* CMultiPropertySheet::CreatePage(const PageClass* page, const SelectionInfo* selection)
{
    if (!page || FindPageOfClass(page))
        return nullptr;
    std::unique_ptr<CItemPropertyPage> created = page->Create();
    // The sheet is set before IsApplicable so that the page can reach it while deciding.
    created->m_pSheet = this;
    if (!created->IsApplicable(selection))
        return nullptr;
    std::string title;
    if (m_wizard)
        created->SetTitle(GetWizardPageTitle(created.get()));
    else if (created->GetPageTitle(&title))
        created->SetTitle(title);
    // The pointer is taken before the move empties created; the page object itself stays at the
    // same address.
    CItemPropertyPage* added = created.get();
    m_owned.push_back(std::move(created));
    AddPage(added);
    added->m_pSheet = this;
    return added;
}

// The order matters: the category is settled first, unfit pages go, the selection is stored, kept
// pages reload from it, and only then are the missing pages created.
void CMultiPropertySheet::Fill(const SelectionInfo* selection, const CPropertyPageSet* pages, int category,
                               bool reload)
{
    // Frees the pages dropped since the last call; none of their handlers may still be running.
    m_dropped.clear();
    // The class is remembered rather than the page, which may be dropped below.
    const PageClass* activeClass = nullptr;
    if (IsCreated())
        if (CItemPropertyPage* active = GetItemPage(GetActiveIndex()))
            activeClass = active->GetPageClass();

    if (category != PAGE_CATEGORY_NONE)
        m_category = category;
    std::vector<const PageClass*> wanted;
    if (pages && pages->GetCount() > 0) {
        // A category the new set lacks gives way to the set's first one.
        if (m_category == PAGE_CATEGORY_NONE || pages->FindCategory(m_category) < 0)
            m_category = pages->GetAt(0).category;
        wanted = pages->GetAt(size_t(pages->FindCategory(m_category))).pages;
    }

    // The index advances only past a kept page, since a removal moves the next page into the same
    // position.
    for (int32_t i = 0; i < GetPageCount();) {
        CItemPropertyPage* page = GetItemPage(i);
        const bool isWanted = std::find(wanted.begin(), wanted.end(), page->GetPageClass()) != wanted.end();
        if (!isWanted || !page->IsApplicable(selection))
            DropPage(page);
        else
            ++i;
    }
    // A null selection keeps the stored one, and OnUpdate passes the stored one itself, which
    // needs no copy.
    if (selection && selection != &m_selection)
        m_selection = *selection;
    m_multi = m_selection.GetCount() > 1;
    RebuildCaption();

    for (int32_t i = 0; i < GetPageCount(); ++i) {
        CItemPropertyPage* page = GetItemPage(i);
        if (reload && page->IsCreated())
            page->LoadData();
        // Kept pages are struck from the list, leaving only the classes that still need a page.
        wanted.erase(std::remove(wanted.begin(), wanted.end(), page->GetPageClass()), wanted.end());
    }
    for (const PageClass* cls : wanted)
        CreatePage(cls, &m_selection);

    // Tells two empty results apart: no page is listed for the selection, or pages are listed but
    // none accepted it.
    const bool noEntries = !pages || pages->GetCount() == 0;
    if (noEntries || GetPageCount() == 0) {
        auto* none = static_cast<CNoPagesDescPage*>(CreatePage(&CNoPagesDescPage::kClass, &m_selection));
        if (none)
            none->SetMessage(LoadResString(noEntries ? IDS_NO_SHARED_PROPERTIES : IDS_NO_PERMISSION));
    }
    if (IsCreated() && GetActiveIndex() < 0 && GetPageCount() > 0)
        SetActivePage(0);
    NotifyPagesFilled();
    // Returns to the page the user was on, if its class survived the refill.
    if (activeClass && IsCreated())
        if (CItemPropertyPage* again = FindPageOfClass(activeClass))
            SetActivePage(again);
}

void CMultiPropertySheet::NotifyPagesFilled()
{
    // Fill calls this once all pages exist, so a page can look for its siblings in OnSheetFilled.
    for (int32_t i = 0; i < GetPageCount(); ++i)
        if (CItemPropertyPage* page = GetItemPage(i))
            page->OnSheetFilled();
}

// ---------------------------------------------------------------- wizard

void CMultiPropertySheet::SetNewItemRecords(CDataSet* newItem)
{
    // Wizard mode is switched on even without records, since DoModal and CreatePage depend on it.
    m_wizard = true;
    m_newItem = newItem;
    if (!newItem)
        return;
    for (bool more = newItem->MoveFirstTable(); more; more = newItem->MoveNextTable()) {
        const CBaseData* table = newItem->GetCurrentTable();
        // These two tables stay out of the update set; the others are copied there for the
        // wizard's pages to edit.
        if (table->GetTypeId() != tables::HuntingGroups::kId && table->GetTypeId() != tables::SecondaryAliases::kId)
            m_updates.AddTableCopy(*table);
    }
}

// The kind comes from the first selected item and stays empty for an empty selection.
std::string CMultiPropertySheet::GetWizardPageTitle(CItemPropertyPage* page)
{
    std::string kind;
    if (!m_selection.IsEmpty()) {
        const SelectionInfo::Item& first = m_selection.GetItem(0);
        GetNodeTypeNameForMask(MaskLow(first.kind), MaskHigh(first.kind), &kind, first.server);
    }
    std::string title;
    page->GetPageTitle(&title);
    return LoadResString(IDS_NEW) + " " + kind + " - " + title + " " + LoadResString(IDS_PROPERTIES);
}

int32_t CMultiPropertySheet::DoModal()
{
    // Wizard mode must be set before the base class builds and runs the dialog.
    if (m_wizard)
        SetWizardMode();
    return CYQAdminPropertySheet::DoModal();
}

// ---------------------------------------------------------------- hints

bool CMultiPropertySheet::IsSelectedServer(const CKernelData* server) const
{
    // A hint without a server matches nothing, which lets OnUpdate use hint.server freely once
    // selected is true.
    if (!server)
        return false;
    for (const SelectionInfo::Item& item : m_selection.GetItems())
        if (item.server == server)
            return true;
    return false;
}

void CMultiPropertySheet::RebuildCaption()
{
    if (m_document)
        SetTitle(CDocumentSheets(*m_document).BuildPropertiesCaption(&m_selection));
}

// Pages hear the hint first and unfit ones are dropped; only then does the sheet react itself, and
// only to hints from a selected server.
void CMultiPropertySheet::OnUpdate(const DocHint& hint)
{
    const bool selected = IsSelectedServer(hint.server);
    if ((hint.code == HINT_SERVER_REMOVED || hint.code == HINT_REFRESH) && selected) {
        // Nothing may follow Close here, because it can lead through PostNcDestroy to the document
        // freeing this sheet.
        Close();
        return;
    }
    for (int32_t i = 0; i < GetPageCount();) {
        CItemPropertyPage* page = GetItemPage(i);
        // A created page handles the hint and may mark itself invalid; one without a window has
        // nothing to refresh and is only asked whether it still fits.
        if (page->IsCreated()) {
            page->HearKernelUpdate(hint);
            if (!page->m_bInvalid)
                page->AfterKernelUpdate();
        } else if (!page->IsApplicable(&m_selection)) {
            page->m_bInvalid = true;
        }
        if (page->m_bInvalid)
            DropPage(page);
        else
            ++i;
    }
    // The empty set makes Fill show its message page, so the sheet is not left blank.
    if (GetPageCount() == 0) {
        CPropertyPageSet none;
        Fill(&m_selection, &none, PAGE_CATEGORY_NONE, true);
    }
    if (!selected)
        return;
    switch (hint.code) {
    case HINT_DB_RECEIVED: {
        const uint8_t* admin = nullptr;
        // Spots a rise in the administrator's level before the received data is applied. At level
        // 1 with 3 received, m_reopen is set, and the reopening waits for HINT_DB_APPLIED.
        if (hint.server->GetAdminLevel() <= 1 && hint.server->GetLoginAdminRecord(&admin) && admin) {
            CBaseData* table = hint.server->GetReceivedSet().GetTable(tables::Admin::kId);
            int64_t level = 0;
            if (table && CBindingEngine::ReadInt(*table, admin, tables::Admin::AdminLevel, level) && level > 1)
                m_reopen = true;
        }
        break;
    }
    case HINT_DB_APPLIED:
        if (std::find(hint.tables.begin(), hint.tables.end(), tables::NodeBase::kId) != hint.tables.end())
            RebuildCaption();
        if (m_reopen && m_document) {
            // The flag is cleared first so that a hint arriving during ShowProperties cannot
            // reopen the sheet again.
            m_reopen = false;
            SelectionInfo again = m_selection;
            CDocumentSheets(*m_document).ShowProperties(&again, false, PAGE_CATEGORY_NONE, nullptr, false);
        }
        break;
    case HINT_DATA_CHANGED:
        RebuildCaption();
        break;
    default:
        break;
    }
}

void CMultiPropertySheet::SyncCategoryBar(const CPropertyPageSet& pages)
{
    // Deleting from the end keeps the remaining indexes valid. With 1, 2, 3 on the bar and 2, 4 in
    // the set, 3 and 1 go and 4 is added.
    for (int i = GetCategoryCount(); i-- > 0;)
        if (pages.FindCategory(GetCategoryAt(i)) < 0)
            DeleteCategoryAt(i);
    for (size_t e = 0; e < pages.GetCount(); ++e)
        if (FindCategory(pages.GetAt(e).category) < 0)
            InsertCategory(pages.GetAt(e).category);
    SelectCategory(m_category);
    RedrawCategoryBar();
}

void CMultiPropertySheet::OnCategorySelected(int category)
{
    if (category == m_category)
        return;
    const int previous = m_category;
    // m_category is not changed here: ShowProperties gets the new category, while a refusal or an
    // empty selection puts the bar back on the old one.
    if (!m_selection.IsEmpty() && AskApplyBeforeSwitch() && m_document) {
        SelectionInfo selection = m_selection;
        CDocumentSheets(*m_document).ShowProperties(&selection, true, category, nullptr, true);
        return;
    }
    m_category = previous;
    SelectCategory(previous);
    RedrawCategoryBar();
}

BOOL CMultiPropertySheet::SelectPageOfClass(const PageClass* page, int category)
{
    // Within the current category the page only needs activating, and FALSE means it is not there.
    // Another category goes through ShowProperties, where TRUE says only that the switch was
    // carried out.
    if (category == PAGE_CATEGORY_NONE || category == m_category) {
        CItemPropertyPage* found = FindPageOfClass(page);
        return found && SetActivePage(found);
    }
    if (m_selection.IsEmpty() || !AskApplyBeforeSwitch() || !m_document)
        return FALSE;
    SelectionInfo selection = m_selection;
    CDocumentSheets(*m_document).ShowProperties(&selection, true, category, page, true);
    return TRUE;
}

// TRUE lets the switch go on. Yes depends on the apply succeeding, No goes on without applying,
// and Cancel stays.
BOOL CMultiPropertySheet::AskApplyBeforeSwitch()
{
    if (!IsCreated() || !IsApplyEnabled())
        return TRUE;
    switch (AfxMessageBox(IDS_APPLY_PENDING, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return ApplyNow();
    case IDNO: return TRUE;
    default: return FALSE;
    }
}

// ---------------------------------------------------------------- warnings

BOOL CMultiPropertySheet::ShowApplyWarning(int slot)
{
    if (GetApplyWarning(slot) != 1)
        return TRUE;
    // Cleared before the box opens, so a warning is shown once each time it is raised, whatever
    // the answer.
    m_warnings[size_t(slot)] = 0;
    const WarningBox& w = kWarnings[slot];
    // The string must live until the box returns, since only its characters are passed; a null
    // path marks a box that cannot be silenced.
    const std::string path = w.remembered ? ConsoleSettings::MessageBoxesKey() + "\\" + w.remembered : std::string();
    const int32_t answer = AdminMessageBox(w.textId, w.flags, w.remembered ? path.c_str() : nullptr);
    return !(w.question && answer == IDNO);
}

BOOL CMultiPropertySheet::ShowApplyWarnings()
{
    BOOL ok = TRUE;
    // The loop goes on after a No, so that every raised warning is shown and cleared and none is
    // left for the next apply.
    for (int slot = APPLY_WARNING_SLOTS - 1; slot >= 0; --slot)
        if (!ShowApplyWarning(slot))
            ok = FALSE;
    return ok;
}

// ---------------------------------------------------------------- window

BOOL CMultiPropertySheet::Create(CWnd* parent)
{
    UseCategoryBar();
    if (!CYQAdminPropertySheet::Create(parent))
        return FALSE;
    // The sheet is marked ready and listed only once its window exists; a failed Create leaves no
    // trace in the list.
    m_ready = true;
    OpenList().push_back(this);
    RestoreSheetPosition();
    return TRUE;
}

void CMultiPropertySheet::Close()
{
    if (IsModal())
        EndDialog(IDCANCEL);
    else if (IsCreated())
        DestroyWindow();
}

// Lets a handler running inside the sheet ask for the close: a modeless window is destroyed from a
// timer, after that handler has returned. A second request while the timer is pending does
// nothing.
void CMultiPropertySheet::CloseLater()
{
    if (IsModal()) {
        EndDialog(IDCANCEL);
        return;
    }
    if (!IsCreated() || m_closeTimer)
        return;
    m_closeTimer = GetUiServices().StartTimer(0, [this] {
        GetUiServices().StopTimer(m_closeTimer);
        // The members are settled before DestroyWindow, which can end with the sheet freed.
        m_closeTimer = 0;
        DestroyWindow();
    });
}

void CMultiPropertySheet::OnDestroy()
{
    m_ready = false;
    auto& open = OpenList();
    // Only a listed sheet stores its position, and it does so here while the window can still be
    // asked for it.
    if (std::find(open.begin(), open.end(), this) != open.end()) {
        open.erase(std::remove(open.begin(), open.end(), this), open.end());
        SaveSheetPosition();
    }
}

// The comparison with the document's current sheet keeps an already replaced sheet from closing
// its successor. The call must stay last, as this object may be gone afterwards.
void CMultiPropertySheet::PostNcDestroy()
{
    // The document owns its modeless sheet and frees it now (or after the hint that is
    // going out).
    if (!IsModal() && m_document && m_document->GetPropertySheet() == this)
        CDocumentSheets(*m_document).OnPropertySheetClosed();
}

void CMultiPropertySheet::SaveSheetPosition()
{
    int32_t x = 0, y = 0;
    // Positions are keyed by the document's path, so an unsaved document stores none; if the
    // window's position cannot be read, the earlier entry stays.
    if (m_document && !m_document->GetPathName().empty() && GetWindowPos(x, y))
        SheetPositions()[m_document->GetPathName()] = SheetPosition{x, y};
}

void CMultiPropertySheet::RestoreSheetPosition()
{
    if (!m_document || m_document->GetPathName().empty())
        return;
    auto it = SheetPositions().find(m_document->GetPathName());
    // Without a stored position the window stays where it was created.
    if (it != SheetPositions().end())
        SetWindowPos(it->second.x, it->second.y);
}

// This is the live list: destroying a sheet while walking it changes it under the caller.
const std::vector<CMultiPropertySheet*>& CMultiPropertySheet::OpenSheets()
{
    return OpenList();
}

void CMultiPropertySheet::StoreAllPositions()
{
    // Only open sheets need this; closed ones stored their position in OnDestroy.
    for (CMultiPropertySheet* sheet : OpenList())
        sheet->SaveSheetPosition();
}

void CMultiPropertySheet::MoveAllToStoredPositions()
{
    for (CMultiPropertySheet* sheet : OpenList())
        sheet->RestoreSheetPosition();
}
