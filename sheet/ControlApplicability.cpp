#include "sheet/ControlApplicability.h"

#include "sheet/ItemPropertyPage.h"
#include "ui/CheckListCtrl.h"
#include "ui/Controls.h"
#include "ui/ListControls.h"

namespace {

// Edits and check lists are never disabled: their text stays selectable and their list
// scrollable; they become read-only and leave the tab order instead.
BOOL MakeReadOnly(CWnd* control, bool wanted)
{
    if (auto* edit = dynamic_cast<CEdit*>(control)) {
        edit->SetReadOnly(!wanted);
    } else if (auto* list = dynamic_cast<CCheckListBox*>(control)) {
        list->SetReadOnly(!wanted);
    } else if (auto* checks = dynamic_cast<CCheckListCtrl*>(control)) {
        checks->SetReadOnly(!wanted);
    } else {
        return -1;
    }
    control->ModifyStyle(wanted ? 0u : uint32_t(CS_TABSTOP), wanted ? uint32_t(CS_TABSTOP) : 0u);
    control->EnableWindow(TRUE);
    return TRUE;
}

bool IsCheckList(CWnd* control)
{
    return (control->GetKind() == CtrlKind::ListBox && (control->GetStyle() & CS_CHECKBOXES)) ||
           dynamic_cast<CCheckListCtrl*>(control) != nullptr;
}

} // namespace

BOOL CDefaultControlApplicability::EnableControl(CItemPropertyPage* page, CWnd* control, BOOL enable)
{
    if (!control || !control->IsAttached())
        return FALSE;
    const bool wanted = enable && page && page->IsEditable();
    switch (control->GetKind()) {
    case CtrlKind::Static:
        // A notifying static (a link) keeps reacting whatever the rights.
        if (control->GetStyle() & CS_NOTIFY)
            return control->EnableWindow(TRUE);
        return control->EnableWindow(wanted);
    case CtrlKind::Edit:
        return MakeReadOnly(control, wanted);
    default:
        if (IsCheckList(control))
            return MakeReadOnly(control, wanted);
        return control->EnableWindow(wanted);
    }
}

BOOL CReadOnlyApplicability::EnableControl(CItemPropertyPage* page, CWnd* control, BOOL)
{
    return CDefaultControlApplicability::EnableControl(page, control, FALSE);
}
