/*
 * Runs a property page that sets debug levels for the modules of one mode, kernel or user. The
 * tree shows containers as roots with their modules below, and the page finds a module in the
 * model by those two names. Selecting a module makes it the model's current one and shows its
 * level; choosing a level applies it to the checked modules, or to the current one when none is
 * checked. Levels go to the model at once, and a failed store brings the current module's level
 * back into the combo box.
 */
#include "verbosa/DbgCtrl_Detailed.h"

#include "platform/Registry.h"
#include "verbosa/VerbosaApp.h"
#include "verbosa/VerbosaResources.h"

namespace {

const MsgEntry<CDbgCtrl_Detailed> kMessages[] = {
    OnNotify<CDbgCtrl_Detailed>(TVN_SELCHANGED, IDC_MODULE_TREE, &CDbgCtrl_Detailed::OnTreeSelChanged),
    OnNotify<CDbgCtrl_Detailed>(NM_TREE_CHECK_CHANGED, IDC_MODULE_TREE, &CDbgCtrl_Detailed::OnCheckChanged),
    OnNotify<CDbgCtrl_Detailed>(CBN_SELCHANGE, IDC_LEVEL_COMBO, &CDbgCtrl_Detailed::OnLevelChange),
    OnNotify<CDbgCtrl_Detailed>(BN_CLICKED, IDC_SET_ALL, &CDbgCtrl_Detailed::OnSetAll),
    OnNotify<CDbgCtrl_Detailed>(BN_CLICKED, IDC_GET_STATUS, &CDbgCtrl_Detailed::OnGetStatus),
};

// Entries stand in the order of kDbgLevelNames, so an entry's index is its level.
void FillLevels(CComboBox* combo)
{
    combo->ResetContent();
    for (const char* name : kDbgLevelNames)
        combo->AddString(name);
}

} // namespace

// Any mode other than kernel gets the user texts.
CDbgCtrl_Detailed::CDbgCtrl_Detailed(CVerbosaApp& app, int32_t mode)
    : CPropertyPage(FindVerbosaTemplate(IDD_DBG_DETAILED)), m_app(app), m_mode(mode)
{
    const bool kernel = mode == DBG_MODE_KERNEL;
    SetTitle(kernel ? kTextKernelTitle : kTextUserTitle);
    m_description = kernel ? kTextKernelDescription : kTextUserDescription;
}

// The model is not tested for null: the application must have one whenever the page uses it.
CDbgLevelModel& CDbgCtrl_Detailed::Model() const
{
    return *m_app.GetModel();
}

BOOL CDbgCtrl_Detailed::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (CPropertySheet* sheet = GetSheet())
        sheet->CancelToClose(); // every choice takes effect at once
    SetDlgItemText(IDC_DESCRIPTION, m_description);

    auto* tree = GetDlgItemAs<CTreeCtrl>(IDC_MODULE_TREE);
    HTREEITEM root = 0;
    const CDbgModuleInfo* previous = nullptr;
    const std::vector<CDbgModuleInfo*> modules = Model().Modules(m_mode);
    for (const CDbgModuleInfo* m : modules) {
        // A root is added whenever the container differs from the one before, so the modules of a
        // container must come together: A, A, B gives two roots, but A, B, A would give three.
        if (!previous || previous->GetContainer() != m->GetContainer())
            root = tree->InsertItem(m->GetContainer());
        tree->InsertItem(m->GetModuleName(), root);
        previous = m;
    }
    // The first module is current from the start, so a level can be applied before anything is
    // selected; with no modules it is null.
    Model().SetCurrentModule(m_mode, modules.empty() ? nullptr : modules.front());
    FillLevels(GetDlgItemAs<CComboBox>(IDC_LEVEL_COMBO));

    // The key is opened only to see whether it can be read; nothing is read from it. The item then
    // selected is a root, which OnTreeSelChanged passes over, so the current module stays the
    // first one.
    platform::RegistryKey key;
    if (platform::RegistryKey::Open(platform::Hive::LocalMachine, kVerbosaKey, platform::RegAccess::Read, key) ==
        platform::REG_OK)
        tree->SelectItem(tree->GetRootItem());
    return TRUE;
}

// The page's table is tried first; what it does not handle goes to the base class.
BOOL CDbgCtrl_Detailed::OnCmdMsg(int32_t id, int32_t code)
{
    return RouteMessage(*this, kMessages, id, code) || CPropertyPage::OnCmdMsg(id, code);
}

void CDbgCtrl_Detailed::ShowLevel(int32_t level)
{
    auto* combo = GetDlgItemAs<CComboBox>(IDC_LEVEL_COMBO);
    FillLevels(combo);
    combo->SetCurSel(level);
}

// Only modules count: a root has no parent and leaves the level and the current module as they
// were.
void CDbgCtrl_Detailed::OnTreeSelChanged()
{
    auto* tree = GetDlgItemAs<CTreeCtrl>(IDC_MODULE_TREE);
    const HTREEITEM item = tree->GetSelectedItem();
    const HTREEITEM parent = tree->GetParentItem(item);
    if (!item || !parent)
        return;
    CDbgModuleInfo* module = Model().FindModule(m_mode, tree->GetItemText(item), tree->GetItemText(parent));
    if (!module)
        return;
    ShowLevel(module->GetLevel());
    Model().SetCurrentModule(m_mode, module);
}

// Works on the item whose check changed, which need not be the selected one. A root hands its
// check down to its modules; a module's change makes its root follow.
void CDbgCtrl_Detailed::OnCheckChanged()
{
    auto* tree = GetDlgItemAs<CTreeCtrl>(IDC_MODULE_TREE);
    const HTREEITEM item = tree->GetNotifyItem();
    if (!item)
        return;
    const HTREEITEM parent = tree->GetParentItem(item);
    if (!parent) {
        const BOOL check = tree->GetCheck(item);
        for (HTREEITEM child = tree->GetChildItem(item); child; child = tree->GetNextSiblingItem(child))
            tree->SetCheck(child, check);
        return;
    }
    // The root is checked only when all its modules are: two of three leave it clear.
    BOOL all = TRUE;
    for (HTREEITEM child = tree->GetChildItem(parent); child; child = tree->GetNextSiblingItem(child))
        if (!tree->GetCheck(child))
            all = FALSE;
    tree->SetCheck(parent, all);
}

// Checked modules take precedence over the current one, which is then changed only if it is
// checked too.
void CDbgCtrl_Detailed::OnLevelChange()
{
    const int32_t level = GetDlgItemAs<CComboBox>(IDC_LEVEL_COMBO)->GetCurSel();
    // Negative when no level is selected.
    if (level < 0)
        return;
    auto* tree = GetDlgItemAs<CTreeCtrl>(IDC_MODULE_TREE);
    bool anyChecked = false;
    BOOL stored = TRUE;
    for (HTREEITEM root = tree->GetRootItem(); root; root = tree->GetNextSiblingItem(root))
        for (HTREEITEM child = tree->GetChildItem(root); child; child = tree->GetNextSiblingItem(child))
            if (tree->GetCheck(child)) {
                anyChecked = true;
                // A failure is noted but does not stop the loop, so the other checked modules
                // still get the level and one message covers them all.
                if (!Model().ApplyToNamed(m_mode, level, tree->GetItemText(child), tree->GetItemText(root)))
                    stored = FALSE;
            }
    if (!anyChecked)
        stored = Model().ApplyToCurrent(m_mode, level);
    if (!stored) {
        VerbosaMessageBox(kTextLevelNotStored, MB_OK | MB_ICONEXCLAMATION);
        // The combo box already shows the refused choice, so it is set back to the level the model
        // holds.
        if (const CDbgModuleInfo* current = Model().GetCurrentModule(m_mode))
            ShowLevel(current->GetLevel());
    }
}

// Applies the level to the whole mode, whatever is checked or selected in the tree.
void CDbgCtrl_Detailed::OnSetAll()
{
    const int32_t level = GetDlgItemAs<CComboBox>(IDC_LEVEL_COMBO)->GetCurSel();
    if (level < 0)
        return;
    if (!Model().ApplyToMode(m_mode, level)) {
        VerbosaMessageBox(kTextLevelNotStored, MB_OK | MB_ICONEXCLAMATION);
        if (const CDbgModuleInfo* current = Model().GetCurrentModule(m_mode))
            ShowLevel(current->GetLevel());
    }
}

// Has the model apply its named modules again. The tree and the combo box are not refreshed, and
// the user hears only of a failure.
void CDbgCtrl_Detailed::OnGetStatus()
{
    if (!Model().ReapplyNamedModules(m_mode))
        VerbosaMessageBox(kTextGetStatusFailed, MB_OK);
}
