// How a control of a property page is enabled: a small policy object the page consults
// whenever it enables or disables a control (CItemPropertyPage::EnableControl). The
// default policy follows the page's editability (the logged-in administrator's level):
// an edit or a check list is made read-only instead of disabled, so its text can still be
// selected and copied; a notifying static (a link) stays enabled; everything else is
// enabled or disabled. A derived policy may add conditions of its own and hears the
// document's hints that reach the page. Objects are owned by whoever made them (usually
// the page); the page's map only refers to them.
#pragma once

#include "ui/Wnd.h"

class CItemPropertyPage;
class CKernelData;

class CControlApplicability {
public:
    virtual ~CControlApplicability() = default;
    // Applies the decision to the control; the result of the final enable call.
    virtual BOOL EnableControl(CItemPropertyPage* page, CWnd* control, BOOL enable) = 0;
    virtual void OnKernelUpdate(CItemPropertyPage* page, int hint, CKernelData* server)
    {
        (void)page, (void)hint, (void)server;
    }
};

class CDefaultControlApplicability : public CControlApplicability {
public:
    BOOL EnableControl(CItemPropertyPage* page, CWnd* control, BOOL enable) override;
};

// A control that only shows a value: an edit stays read-only (and selectable), any other
// control disabled, whatever is asked.
class CReadOnlyApplicability : public CDefaultControlApplicability {
public:
    BOOL EnableControl(CItemPropertyPage* page, CWnd* control, BOOL enable) override;
};
