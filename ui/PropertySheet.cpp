/*
 * Runs a set of dialog pages in one sheet, plain or as a wizard. The sheet keeps pointers to its
 * pages without deleting them, and the index of the active one; a page gets its controls when it
 * is first activated. DoModal and Create build the sheet's own controls and pass it to the dialog
 * host, and PressButton turns button presses into calls on the pages. At least one page must be
 * added before either is called. Closing destroys the controls but keeps the page list.
 */
#include "ui/PropertySheet.h"

#include "ui/DialogHost.h"
#include "ui/ModalState.h"

std::string CPropertyPage::GetTitle() const
{
    if (!m_title.empty())
        return m_title;
    const DialogTemplate* t = m_template ? m_template : FindDialogTemplate(m_templateId);
    return t ? t->caption : std::string();
}

BOOL CPropertyPage::OnApply()
{
    // OnOK runs before the flag is cleared; clearing it lets the sheet's listener update after the
    // page has applied.
    OnOK();
    SetModified(FALSE);
    return TRUE;
}

int64_t CPropertyPage::QuerySiblings(int64_t wParam, int64_t lParam)
{
    if (!m_sheet)
        return 0;
    // Pages are asked in sheet order and the first non-zero answer ends the round. Pages not yet
    // created are passed over, so 0 can mean that nobody was there to answer.
    for (int32_t i = 0; i < m_sheet->GetPageCount(); ++i) {
        CPropertyPage* p = m_sheet->GetPage(i);
        if (p != this && p->IsCreated())
            if (int64_t r = p->OnQuerySiblings(wParam, lParam))
                return r;
    }
    return 0;
}

void CPropertyPage::SetModified(BOOL changed)
{
    // Only a real change reaches the listener; any non-zero BOOL counts as the same "modified".
    if (m_modified == (changed != FALSE))
        return;
    m_modified = changed != FALSE;
    if (m_sheet && m_sheet->onModifiedChanged)
        m_sheet->onModifiedChanged();
}

bool CPropertyPage::EnsureCreated()
{
    if (IsCreated())
        return true;
    if (!CreateControls())
        return false;
    // Runs once per creation, so returning to a page keeps what its controls hold.
    InitDialog();
    return true;
}

CPropertySheet::CPropertySheet(const std::string& caption, CWnd*, int32_t selectPage)
    : CDialog(static_cast<const DialogTemplate*>(nullptr)), m_caption(caption), m_start(selectPage)
{
}

CPropertySheet::~CPropertySheet()
{
    // A modal sheet is left out because DoModal does its own teardown.
    if (IsCreated() && !m_modal)
        DestroyWindow();
    // Pages may outlive the sheet, so their back pointers are cleared; a page since added to
    // another sheet keeps its new one.
    for (CPropertyPage* p : m_pages)
        if (p->m_sheet == this)
            p->m_sheet = nullptr;
}

bool CPropertySheet::CreateControls()
{
    if (!CDialog::CreateControls())
        return false;
    m_self.text = m_caption;
    // A panel that cannot be created does not make the sheet fail.
    if (m_sidePanel && !m_sidePanel->IsCreated() && m_sidePanel->CreateControls())
        m_sidePanel->InitDialog();
    return true;
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    page->m_sheet = this;
    m_pages.push_back(page);
    if (IsCreated() && onPageAdded)
        onPageAdded(GetPageCount() - 1);
}

void CPropertySheet::CancelToClose()
{
    m_cancelToClose = true;
    if (onModifiedChanged)
        onModifiedChanged();
}

void CPropertySheet::SetWindowPos(int32_t x, int32_t y)
{
    // WindowMoved only records the place; the change flag is what reaches an open window.
    WindowMoved(x, y);
    Changed(CH_PLACE); // an open window moves there
}

void CPropertySheet::WindowMoved(int32_t x, int32_t y)
{
    m_hasPos = true;
    m_posX = x;
    m_posY = y;
}

void CPropertySheet::SetSidePanel(CDialog* panel, int16_t widthDlu)
{
    if (IsCreated())
        return; // the window is made with its panel or without
    m_sidePanel = panel;
    m_sideWidth = widthDlu;
}

void CPropertySheet::ShowSidePanel(bool show, bool keepRightEdge)
{
    if (!m_sidePanel || m_sideShown == show)
        return;
    m_sideShown = show;
    m_sideKeepsRight = keepRightEdge;
    Changed(CH_VISIBLE);
}

CPropertySheet::WizardButtonState CPropertySheet::GetWizardButtonState() const
{
    WizardButtonState b;
    b.backEnabled = (m_wizardButtons & PSWIZB_BACK) != 0;
    // Finish takes the place of Next: PSWIZB_DISABLEDFINISH alone shows it greyed, and with either
    // finish flag Next is hidden and disabled even if PSWIZB_NEXT is set.
    b.finishShown = (m_wizardButtons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    b.finishEnabled = (m_wizardButtons & PSWIZB_FINISH) != 0;
    b.nextShown = !b.finishShown;
    b.nextEnabled = b.nextShown && (m_wizardButtons & PSWIZB_NEXT) != 0;
    return b;
}

std::string CPropertySheet::GetShownTitle() const
{
    if (m_wizard)
        if (CPropertyPage* page = GetActivePage(); page && !page->GetTitle().empty())
            return page->GetTitle();
    return m_caption;
}

bool CPropertySheet::GetWindowPos(int32_t& x, int32_t& y) const
{
    // Until a place has been recorded, x and y are left as the caller set them.
    if (!m_hasPos)
        return false;
    x = m_posX;
    y = m_posY;
    return true;
}

void CPropertySheet::RemovePage(int32_t index)
{
    CPropertyPage* p = GetPage(index);
    if (!p)
        return;
    // Called while the page is still in the list, so the index is valid for the listener.
    if (IsCreated() && onPageRemoving)
        onPageRemoving(index);
    if (p->IsCreated())
        p->DestroyWindow();
    p->m_sheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    // The index follows the active page: with page 2 active, removing page 0 makes it 1. Removing
    // the active page leaves none active, and no other is chosen here.
    if (m_active == index)
        m_active = -1;
    else if (m_active > index)
        --m_active;
}

CPropertyPage* CPropertySheet::GetPage(int32_t index) const
{
    // Any index is accepted, so callers can pass a computed one, such as the -1 from WizardTarget,
    // and test for null.
    return index >= 0 && index < GetPageCount() ? m_pages[index] : nullptr;
}

int32_t CPropertySheet::GetPageIndex(const CPropertyPage* page) const
{
    for (int32_t i = 0; i < GetPageCount(); ++i)
        if (m_pages[i] == page)
            return i;
    return -1;
}

BOOL CPropertySheet::SetActivePage(int32_t index)
{
    CPropertyPage* target = GetPage(index);
    if (!target)
        return FALSE;
    if (index == m_active)
        return TRUE;
    // The current page may refuse to be left, and the target must have its controls, before
    // m_active moves; on either failure the old page stays active.
    if (CPropertyPage* current = GetActivePage())
        if (current->IsCreated() && !current->OnKillActive())
            return FALSE;
    if (!target->EnsureCreated())
        return FALSE;
    m_active = index;
    target->OnSetActive();
    if (DialogHost* host = GetDialogHost(); host && IsCreated())
        host->OnPageActivated(*this, index);
    Changed(CH_TEXT); // a wizard's title is its page's
    return TRUE;
}

void CPropertySheet::SetWizardButtons(uint32_t flags)
{
    m_wizardButtons = flags;
    Changed(CH_STYLE);
}

bool CPropertySheet::IsApplyEnabled() const
{
    for (CPropertyPage* p : m_pages)
        if (p->IsCreated() && p->IsModified())
            return true;
    return false;
}

BOOL CPropertySheet::Apply()
{
    // The active page is checked before any page applies. Pages then apply in sheet order,
    // skipping those never created; a refusal stops the round, and pages before it stay applied.
    if (CPropertyPage* current = GetActivePage())
        if (!current->OnKillActive())
            return FALSE;
    for (CPropertyPage* p : m_pages)
        if (p->IsCreated() && !p->OnApply())
            return FALSE;
    return TRUE;
}

// Turns a page's answer into an index: -1 stays, 0 moves by step, anything else names a page by
// template id. With page 2 active, 0 and step -1 give 1. The result can lie outside the list, so
// the caller must check it.
int32_t CPropertySheet::WizardTarget(int32_t result, int32_t step) const
{
    if (result == -1)
        return -1;
    if (result == 0)
        return m_active + step;
    for (int32_t i = 0; i < GetPageCount(); ++i)
        if (m_pages[i]->GetTemplateId() == result)
            return i;
    return -1;
}

BOOL CPropertySheet::PressButton(int32_t button)
{
    CPropertyPage* current = GetActivePage();
    switch (button) {
    case PSBTN_OK:
        if (!Apply())
            return FALSE;
        EndDialog(IDOK);
        CloseIfModeless(); // (the sheet may be gone after this)
        return TRUE;
    case PSBTN_APPLYNOW: return Apply();
    case PSBTN_CANCEL:
        // Only the active page can refuse the cancel; after that every created page is told.
        if (current && !current->OnQueryCancel())
            return FALSE;
        for (CPropertyPage* p : m_pages)
            if (p->IsCreated())
                p->OnCancel();
        EndDialog(IDCANCEL);
        CloseIfModeless();
        return TRUE;
    case PSBTN_HELP:
        if (current)
            current->OnHelp();
        return current != nullptr;
    case PSBTN_NEXT:
    case PSBTN_BACK: {
        if (!current)
            return FALSE;
        const bool next = button == PSBTN_NEXT;
        if (next && !GetWizardButtonState().nextEnabled)
            return FALSE;
        if (!next && !(m_wizardButtons & PSWIZB_BACK))
            return FALSE;
        // Only Next needs the page's consent to leave, so Back works from a half-filled page.
        // SetActivePage is not used below because it would ask in both directions.
        if (next && !current->OnKillActive())
            return FALSE;
        const int32_t target = WizardTarget(next ? current->OnWizardNext() : current->OnWizardBack(), next ? 1 : -1);
        // Stops a step before the first page or past the last, as well as an answer of -1.
        if (!GetPage(target))
            return FALSE;
        // The kill-active check ran already when going forward.
        CPropertyPage* t = GetPage(target);
        if (!t->EnsureCreated())
            return FALSE;
        m_active = target;
        t->OnSetActive();
        if (DialogHost* host = GetDialogHost())
            host->OnPageActivated(*this, target);
        Changed(CH_TEXT); // a wizard's title is its page's
        return TRUE;
    }
    case PSBTN_FINISH:
        if (!(m_wizardButtons & PSWIZB_FINISH))
            return FALSE;
        // The conditions run in order, so OnWizardFinish is reached only once the page agrees to
        // be left. The other pages get no OnApply here.
        if (!current || !current->OnKillActive() || !current->OnWizardFinish())
            return FALSE;
        EndDialog(ID_WIZFINISH);
        return TRUE;
    default: return FALSE;
    }
}

void CPropertySheet::InitSheet()
{
    // Forgets any earlier page, so SetActivePage neither returns early nor asks an old page to
    // give way. A start index past the end becomes 0, and a negative one or a page that fails
    // falls back to the first.
    m_active = -1;
    if (!SetActivePage(m_start < GetPageCount() ? m_start : 0))
        SetActivePage(0);
}

int32_t CPropertySheet::DoModal()
{
    DialogHost* host = GetDialogHost();
    // CreateControls comes last, so nothing has been built when one of the other conditions fails.
    if (!host || IsCreated() || m_pages.empty() || !CreateControls())
        return -1;
    // Set before the host takes over: it keeps CloseIfModeless from destroying the sheet while
    // RunModalSheet is still using it.
    m_modal = true;
    int32_t result;
    {
        // The scope covers just the host call, so the depth has dropped before the teardown below.
        ModalScope modal;
        result = host->RunModalSheet(*this);
    }
    // OnDestroy runs while the controls of the pages and the sheet still exist; the pages go next
    // and the sheet's own controls last.
    m_view = nullptr;
    OnDestroy();
    DestroyPages();
    DestroyControls();
    m_modal = false;
    return result;
}

BOOL CPropertySheet::Create(CWnd*)
{
    DialogHost* host = GetDialogHost();
    if (!host || IsCreated() || m_pages.empty() || !CreateControls())
        return FALSE;
    m_modal = false;
    if (!host->ShowModelessSheet(*this)) {
        DestroyControls();
        return FALSE;
    }
    return TRUE;
}

void CPropertySheet::DestroyWindow()
{
    if (!IsCreated())
        return;
    // The host closes its window first, while the controls behind it are still there.
    if (!m_modal)
        if (DialogHost* host = GetDialogHost())
            host->CloseModeless(*this);
    m_view = nullptr;
    OnDestroy();
    DestroyPages();
    DestroyControls();
    // Kept last because an override may delete the sheet, so no member may be touched after it.
    PostNcDestroy();
}

void CPropertySheet::DestroyPages()
{
    for (CPropertyPage* p : m_pages)
        if (p->IsCreated()) {
            // The view is detached before the controls it shows are destroyed. The page objects
            // stay listed, so a later run can create them again.
            p->SetView(nullptr);
            p->DestroyControls();
        }
    if (m_sidePanel && m_sidePanel->IsCreated()) {
        m_sidePanel->SetView(nullptr);
        m_sidePanel->DestroyControls();
    }
    m_sideShown = false;
    m_active = -1;
}

void CPropertySheet::CloseIfModeless()
{
    if (!m_modal && IsCreated())
        DestroyWindow();
}
