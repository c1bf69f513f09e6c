// Property pages and sheets: a sheet holds pages (not owned), creates each page's
// controls when it is first shown, and runs modal, modeless or as a wizard through
// the dialog host.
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

    void SetTitle(const std::string& caption) { SetWindowText(caption); m_caption = caption; }
    const std::string& GetCaption() const { return m_caption; }
    void SetWizardMode() { m_wizard = true; }
    bool IsWizard() const { return m_wizard; }
    void SetWizardButtons(uint32_t flags);
    uint32_t GetWizardButtons() const { return m_wizardButtons; }
    void SetFinishText(const std::string& text) { m_finishText = text; }
    const std::string& GetFinishText() const { return m_finishText; }
    // TRUE when a created page has unapplied changes (the Apply button is enabled).
    bool IsApplyEnabled() const;

    // Presses one of the sheet's buttons (PSBTN_*); FALSE when it was refused.
    BOOL PressButton(int32_t button);
    // Asks every created page to apply; FALSE when one refused.
    BOOL Apply();

    int32_t DoModal() override;
    BOOL Create(CWnd* parent = nullptr) override;
    void DestroyWindow() override;
    // Called by the host when it shows the sheet: activates the start page.
    void InitSheet();
    // A page's modified flag changed (the host enables its Apply button).
    std::function<void()> onModifiedChanged;

protected:
    bool CreateControls() override;

private:
    void DestroyPages();
    int32_t WizardTarget(int32_t result, int32_t step) const;
    std::vector<CPropertyPage*> m_pages;
    std::string m_caption;
    int32_t m_start = 0;
    int32_t m_active = -1;
    bool m_wizard = false;
    uint32_t m_wizardButtons = PSWIZB_NEXT;
    std::string m_finishText;
};
