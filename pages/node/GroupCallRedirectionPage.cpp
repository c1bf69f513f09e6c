/*
 * Edits the no-answer forwarding of the selected groups, made up of a check box and a destination
 * number. The bindings passed to the base connect both controls to their node fields, and the code
 * here adds the enabling, the check of the number and the marking of edits. Both controls share
 * the one flag T_RULE.
 */
#include "pages/node/CallRedirectionPage.h"

#include "res/dialogs/GroupCallRedirectionPageIds.h"
#include "sheet/PageRegistry.h"
#include "ui/DataExchange.h"
#include "ui/ListControls.h"

namespace {

using Ids = GroupCallRedirectionPageIds;
using N = tables::NodeBase;

// The box and the destination are one rule: either touched writes both where they differ.
const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_NO_ANSWER_BOX, N::FONAEnabled).Touched(CGroupCallRedirectionPage::T_RULE),
    binding::KeyCombo(Ids::IDC_NO_ANSWER, N::ForwardOnNoAnswerNumber).Touched(CGroupCallRedirectionPage::T_RULE),
};

constexpr int32_t kNumberChars = 32;

} // namespace

const PageClass CGroupCallRedirectionPage::kClass =
    MakePageClass<CGroupCallRedirectionPage>("CGroupCallRedirectionPage");
const PageRegistration registered(CGroupCallRedirectionPage::kClass);

CGroupCallRedirectionPage::CGroupCallRedirectionPage() : CBaseCallRedirectionPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

void CGroupCallRedirectionPage::FillControls(const std::vector<uint8_t*>& records)
{
    // Set before UpdateControlStates, which reads it to tell whether there is anything to edit.
    m_loaded = records.size();
    if (auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_NO_ANSWER))
        combo->LimitText(kNumberChars);
    UpdateControlStates();
}

void CGroupCallRedirectionPage::UpdateControlStates()
{
    auto* box = GetDlgItemAs<CButton>(Ids::IDC_NO_ANSWER_BOX);
    const bool any = m_loaded > 0;
    EnableControl(Ids::IDC_NO_ANSWER_BOX, any);
    // Only a plainly checked box opens the destination. For groups that differ the box is
    // indeterminate, and the number stays disabled.
    EnableControl(Ids::IDC_NO_ANSWER, any && box && box->GetCheck() == BST_CHECKED);
}

void CGroupCallRedirectionPage::OnValidate(CDataExchange* pDX)
{
    // An earlier failure is left to stand, and an untouched rule is not checked, so an old stored
    // number does not block other edits.
    if (pDX->Failed() || !(m_nModifiedGroups & T_RULE))
        return;
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_NO_ANSWER);
    auto* box = GetDlgItemAs<CButton>(Ids::IDC_NO_ANSWER_BOX);
    const std::string text = combo ? combo->GetWindowText() : std::string();
    if (!ValidateForwardNumber(text, combo, box ? box->GetCheck() : BST_UNCHECKED))
        pDX->FailOn(Ids::IDC_NO_ANSWER);
}

BOOL CGroupCallRedirectionPage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading())
        return FALSE;
    if (id == Ids::IDC_NO_ANSWER_BOX && code == BN_CLICKED) {
        // A click on a box of mixed groups makes it plainly unchecked first.
        if (auto* box = GetDlgItemAs<CButton>(Ids::IDC_NO_ANSWER_BOX); box && box->GetCheck() == BST_INDETERMINATE)
            box->SetCheck(BST_UNCHECKED);
        Touch(T_RULE);
        // Follows the change from indeterminate to unchecked, because the destination is enabled
        // by the state the box has now.
        UpdateControlStates();
        return TRUE;
    }
    if (id == Ids::IDC_NO_ANSWER && code == CBN_EDITCHANGE) {
        Touch(T_RULE);
        return TRUE;
    }
    return FALSE;
}
