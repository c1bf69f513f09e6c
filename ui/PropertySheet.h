// Property pages and sheets: a sheet holds pages (not owned), creates each page's
// controls when it is first shown, and runs modal, modeless or as a wizard through
// the dialog host. A modeless sheet closes its window on OK and Cancel and tells its
// owner through OnDestroy and PostNcDestroy.
#pragma once

#include "ui/Dialog.h"

#include <functional>
#include <string>
#include <vector>

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(int32_t templateId) : CDialog(templateId) {}
    explicit CPropertyPage(const DialogTemplate* tmpl) : CDialog(tmpl) {}

    // The tab text: the template caption unless set.
    std::string GetTitle() const;
    void SetTitle(const std::string& title) { m_title = title; }
    // The header of a wizard page: a title and a line below it.
    void SetHeaderTitle(const std::string& title) { m_headerTitle = title; }
    void SetHeaderSubTitle(const std::string& subTitle) { m_headerSubTitle = subTitle; }
    const std::string& GetHeaderTitle() const { return m_headerTitle; }
    const std::string& GetHeaderSubTitle() const { return m_headerSubTitle; }

    virtual BOOL OnSetActive() { return TRUE; }
    // Leaving the page: its data exchange must pass.
    virtual BOOL OnKillActive() { return UpdateData(TRUE); }
    // Apply (or OK): TRUE when the page's changes were taken.
    virtual BOOL OnApply();
    virtual void OnReset() {}
    virtual BOOL OnQueryCancel() { return TRUE; }
    // 0 goes to the next (previous) page, -1 stays, any other value is the template id
    // of the page to go to.
    virtual int32_t OnWizardNext() { return 0; }
    virtual int32_t OnWizardBack() { return 0; }
    virtual BOOL OnWizardFinish() { return TRUE; }
    // A message to the other pages of the sheet; the first non-zero answer is returned.
    virtual int64_t OnQuerySiblings(int64_t, int64_t) { return 0; }
    int64_t QuerySiblings(int64_t wParam, int64_t lParam);

    void SetModified(BOOL changed = TRUE);
    bool IsModified() const { return m_modified; }
    CPropertySheet* GetSheet() const { return m_sheet; }

    // Pages end nothing themselves; the sheet's buttons do.
    void OnOK() override {}
    void OnCancel() override { OnReset(); }

private:
    bool EnsureCreated();
    std::string m_title;
    std::string m_headerTitle, m_headerSubTitle;
    bool m_modified = false;
    CPropertySheet* m_sheet = nullptr;
    friend class CPropertySheet;
};

class CPropertySheet : public CDialog {
public:
    explicit CPropertySheet(const std::string& caption = std::string(), CWnd* parent = nullptr, int32_t selectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    void RemovePage(int32_t index);
    int32_t GetPageCount() const { return static_cast<int32_t>(m_pages.size()); }
    CPropertyPage* GetPage(int32_t index) const;
    int32_t GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    int32_t GetActiveIndex() const { return m_active; }
    // Leaves the active page (its OnKillActive must pass) and shows another.
    BOOL SetActivePage(int32_t index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

    void SetTitle(const std::string& caption)
    {
        m_caption = caption;
        SetWindowText(caption);
    }
    // The page to activate when the sheet shows (the first page when out of range).
    void SetStartPage(int32_t index) { m_start = index; }
    const std::string& GetCaption() const { return m_caption; }
    void SetWizardMode() { m_wizard = true; }
    bool IsWizard() const { return m_wizard; }
    void SetWizardButtons(uint32_t flags);
    uint32_t GetWizardButtons() const { return m_wizardButtons; }
    // The wizard's buttons as they show for the flags: Finish takes Next's place when the
    // flags ask for it (PSWIZB_FINISH) or for it disabled (PSWIZB_DISABLEDFINISH).
    struct WizardButtonState {
        bool backEnabled = false;
        bool nextShown = true, nextEnabled = false;
        bool finishShown = false, finishEnabled = false;
    };
    WizardButtonState GetWizardButtonState() const;
    // The window's title: a wizard shows its active page's title, else its caption.
    std::string GetShownTitle() const;
    void SetFinishText(const std::string& text) { m_finishText = text; }
    const std::string& GetFinishText() const { return m_finishText; }
    // TRUE when a created page has unapplied changes (the Apply button is enabled).
    bool IsApplyEnabled() const;

    // Presses one of the sheet's buttons (PSBTN_*); FALSE when it was refused. OK and
    // Cancel of a modeless sheet close its window: the sheet is gone (PostNcDestroy) when
    // this returns TRUE for them.
    BOOL PressButton(int32_t button);
    // A Help button (PSBTN_HELP), which shows the active page's help.
    void SetHelpButton(bool shown = true) { m_helpButton = shown; }
    bool HasHelpButton() const { return m_helpButton; }
    // Asks every created page to apply; FALSE when one refused. A sheet that saves what
    // its pages wrote overrides it.
    virtual BOOL Apply();

    int32_t DoModal() override;
    BOOL Create(CWnd* parent = nullptr) override;
    void DestroyWindow() override;
    // Called by the host when it shows the sheet: activates the start page.
    void InitSheet();
    // A page's modified flag changed (the host enables its Apply button).
    std::function<void()> onModifiedChanged;

    // Window options, set before the sheet shows: no Apply button (PSH_NOAPPLYNOW), a
    // minimize box.
    void SetNoApplyButton(bool none = true) { m_noApply = none; }
    bool HasNoApplyButton() const { return m_noApply; }
    void SetMinimizeBox(bool box = true) { m_minimizeBox = box; }
    bool HasMinimizeBox() const { return m_minimizeBox; }
    // Changes were made that Cancel cannot undo: OK becomes "Close", Cancel is disabled.
    void CancelToClose();
    bool IsCancelToClose() const { return m_cancelToClose; }
    // The window's top-left screen position: where it is to show (else centred), and
    // where it is while shown (the host keeps it current); set while shown, it moves.
    void SetWindowPos(int32_t x, int32_t y);
    // The host tells where the user moved the window (the window is not moved again).
    void WindowMoved(int32_t x, int32_t y);
    bool GetWindowPos(int32_t& x, int32_t& y) const;
    // The right button was double-clicked on the sheet window itself.
    virtual void OnRButtonDblClk(bool ctrlDown) { (void)ctrlDown; }
    // The window goes: pages and active index are still there.
    virtual void OnDestroy() {}
    // Pages added or removed while the sheet shows (the host adds or drops their tabs);
    // removing is told before the page's controls go.
    std::function<void(int32_t index)> onPageAdded;
    std::function<void(int32_t index)> onPageRemoving;

    // A panel beside the pages, supplied by the owner (not owned): a dialog made from its
    // own template whose controls the sheet creates with its own and whose handlers are
    // the owner's. widthDlu is its width in dialog units. Set before the sheet shows.
    void SetSidePanel(CDialog* panel, int16_t widthDlu);
    CDialog* GetSidePanel() const { return m_sidePanel; }
    int16_t GetSidePanelWidth() const { return m_sideWidth; }
    // Shows or hides the panel; an open window grows (shrinks) by its width, keeping its
    // right edge when keepRightEdge, else its left edge.
    void ShowSidePanel(bool show, bool keepRightEdge = false);
    bool IsSidePanelShown() const { return m_sideShown; }
    bool SidePanelKeepsRightEdge() const { return m_sideKeepsRight; }

protected:
    bool CreateControls() override;

private:
    void DestroyPages();
    void CloseIfModeless();
    int32_t WizardTarget(int32_t result, int32_t step) const;
    std::vector<CPropertyPage*> m_pages;
    std::string m_caption;
    int32_t m_start = 0;
    int32_t m_active = -1;
    bool m_wizard = false;
    uint32_t m_wizardButtons = PSWIZB_NEXT;
    std::string m_finishText;
    bool m_noApply = false;
    bool m_minimizeBox = false;
    bool m_cancelToClose = false;
    bool m_hasPos = false;
    int32_t m_posX = 0, m_posY = 0;
    bool m_helpButton = false;
    CDialog* m_sidePanel = nullptr;
    int16_t m_sideWidth = 0;
    bool m_sideShown = false;
    bool m_sideKeepsRight = false;
};
