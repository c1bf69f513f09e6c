/*
 * Lets the user choose which bars show and which buttons they hold, working on a copy so that
 * Cancel leaves the caller's state alone. Both pages hold a reference to that one copy and write a
 * change into it at once; nothing reaches the frame until the sheet's Apply passes the copy to the
 * callback. List rows carry the bar id or command number as item data, which the handlers read
 * back instead of the text. Since the first page can reset the bar the second one displays, the
 * second rebuilds its lists whenever it becomes active.
 */
#include "shell/frame/ToolbarCustomize.h"

#include "res/CommandIds.h"
#include "res/StringTable.h"
#include "shell/frame/FrameCommands.h"
#include "shell/frame/FrameToolbars.h"

namespace {

std::string BarTitle(uint32_t bar)
{
    const ToolbarTemplate* t = FindToolbar(bar);
    return t ? LoadResString(t->titleId) : std::string();
}

// Command 0 is the separator, which has no tooltip to look up.
std::string ButtonText(uint32_t command)
{
    return command ? CommandTooltip(command) : std::string("Separator");
}

} // namespace

// ---------------------------------------------------------------- the bars

CToolbarsPage::CToolbarsPage(ToolbarCustomizing& state) : CPropertyPage(IDD), m_state(state) {}

BOOL CToolbarsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (auto* bars = GetDlgItemAs<CCheckListBox>(IDC_BARS)) {
        for (uint32_t bar : CustomizableToolbars()) {
            const int32_t index = bars->AddString(BarTitle(bar));
            bars->SetItemData(index, bar);
            // operator[] adds a bar missing from the map as false, so such a bar starts unchecked
            // and is in the map from then on.
            bars->SetCheck(index, m_state.shown[bar] ? 1 : 0);
        }
        bars->SetCurSel(0);
    }
    SetHelpID(kHelpId);
    return TRUE;
}

BOOL CToolbarsPage::OnCmdMsg(int32_t id, int32_t code)
{
    auto* bars = GetDlgItemAs<CCheckListBox>(IDC_BARS);
    if (bars && id == IDC_BARS && code == CLBN_CHKCHANGE) {
        // The row comes from the notification, not from the list's current selection.
        const int32_t index = bars->GetNotifyInfo().item;
        m_state.shown[uint32_t(bars->GetItemData(index))] = bars->GetCheck(index) != 0;
        SetModified(TRUE);
        return TRUE;
    }
    if (bars && id == IDC_RESET && code == BN_CLICKED) {
        // With no bar selected the click is still taken, but nothing changes. Reset touches the
        // buttons only; the bar's check stays as it is.
        if (const int32_t index = bars->GetCurSel(); index >= 0) {
            m_state.buttons.Reset(uint32_t(bars->GetItemData(index)));
            SetModified(TRUE);
        }
        return TRUE;
    }
    return CPropertyPage::OnCmdMsg(id, code);
}

// ---------------------------------------------------------------- a bar's buttons

CToolbarCommandsPage::CToolbarCommandsPage(ToolbarCustomizing& state) : CPropertyPage(IDD), m_state(state) {}

BOOL CToolbarCommandsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (auto* bar = GetDlgItemAs<CComboBox>(IDC_BAR)) {
        for (uint32_t id : CustomizableToolbars())
            bar->SetItemData(bar->AddString(BarTitle(id)), id);
        bar->SetCurSel(0);
    }
    // -1 chooses no button, so the first one added goes last.
    ShowBar(-1);
    SetHelpID(kHelpId);
    return TRUE;
}

BOOL CToolbarCommandsPage::OnSetActive()
{
    // The other page may have put a bar back as it came.
    ShowBar(SelectedButton());
    return CPropertyPage::OnSetActive();
}

// 0 means that no bar is chosen; EnableButtons uses this to switch the separator button off.
uint32_t CToolbarCommandsPage::GetShownBar() const
{
    auto* bar = GetDlgItemAs<CComboBox>(IDC_BAR);
    return bar && bar->GetCurSel() >= 0 ? uint32_t(bar->GetItemData(bar->GetCurSel())) : 0;
}

// A negative result means that no button is chosen, or that the list is not there.
int32_t CToolbarCommandsPage::SelectedButton() const
{
    auto* buttons = GetDlgItemAs<CListBox>(IDC_BUTTONS);
    return buttons ? buttons->GetCurSel() : -1;
}

void CToolbarCommandsPage::ShowBar(int32_t selected)
{
    const uint32_t bar = GetShownBar();
    const std::pair<int32_t, std::vector<uint32_t>> lists[] = {
        {IDC_BUTTONS, m_state.buttons.Buttons(bar)}, {IDC_COMMANDS, m_state.buttons.Available(bar)}};
    for (const auto& [id, commands] : lists) {
        auto* list = GetDlgItemAs<CListBox>(id);
        if (!list)
            continue;
        list->ResetContent();
        for (uint32_t command : commands)
            list->SetItemData(list->AddString(ButtonText(command)), command);
    }
    // The clamp covers removal at the end: taking index 4 out of five buttons leaves four rows,
    // and min(4, 3) chooses the new last one.
    if (auto* buttons = GetDlgItemAs<CListBox>(IDC_BUTTONS); buttons && selected >= 0)
        buttons->SetCurSel(std::min(selected, buttons->GetCount() - 1));
    // The refilled commands list gets no selection back, so the state of the buttons has to be
    // worked out again.
    EnableButtons();
}

// With three buttons, index 0 allows Down (1 < 3) but not Up, and index 2 allows Up but not Down
// (3 < 3 fails). At -1, Remove, Up and Down are all off.
void CToolbarCommandsPage::EnableButtons()
{
    const int32_t at = SelectedButton();
    const int32_t count = int32_t(m_state.buttons.Buttons(GetShownBar()).size());
    auto* commands = GetDlgItemAs<CListBox>(IDC_COMMANDS);
    const std::pair<int32_t, bool> rules[] = {
        {IDC_ADD, commands && commands->GetCurSel() >= 0},
        {IDC_REMOVE, at >= 0},
        {IDC_UP, at > 0},
        {IDC_DOWN, at >= 0 && at + 1 < count},
        {IDC_SEPARATOR, GetShownBar() != 0},
    };
    for (const auto& [id, enabled] : rules)
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(enabled);
}

BOOL CToolbarCommandsPage::OnCmdMsg(int32_t id, int32_t code)
{
    const uint32_t bar = GetShownBar();
    const int32_t at = SelectedButton();
    // New buttons go before the selected one, or last.
    const size_t place = at >= 0 ? size_t(at) : m_state.buttons.Buttons(bar).size();
    if (code == BN_CLICKED) {
        bool changed = false;
        int32_t select = at;
        switch (id) {
        case IDC_ADD:
            if (auto* commands = GetDlgItemAs<CListBox>(IDC_COMMANDS); commands && commands->GetCurSel() >= 0) {
                // With button 2 selected the new one lands at 2 and the old one moves to 3;
                // selecting place then chooses the new one.
                changed = m_state.buttons.Insert(bar, place, uint32_t(commands->GetItemData(commands->GetCurSel())));
                select = int32_t(place);
            }
            break;
        case IDC_SEPARATOR:
            changed = m_state.buttons.Insert(bar, place, 0);
            select = int32_t(place);
            break;
        // The index stays, so the button that closes the gap becomes the selected one.
        case IDC_REMOVE: changed = at >= 0 && m_state.buttons.Remove(bar, size_t(at)); break;
        case IDC_UP:
        case IDC_DOWN:
            changed = at >= 0 && m_state.buttons.Move(bar, size_t(at), id == IDC_UP ? -1 : 1);
            // The selection follows the moved button, so repeated clicks carry the same button
            // along.
            select = at + (id == IDC_UP ? -1 : 1);
            break;
        default: return CPropertyPage::OnCmdMsg(id, code);
        }
        // A refused edit leaves the lists and the modified mark alone, though the click counts as
        // handled.
        if (changed) {
            ShowBar(select);
            SetModified(TRUE);
        }
        return TRUE;
    }
    if (id == IDC_BAR && code == CBN_SELCHANGE) {
        // An index from the previous bar means nothing in the new one, so the selection is
        // dropped.
        ShowBar(-1);
        return TRUE;
    }
    if ((id == IDC_BUTTONS || id == IDC_COMMANDS) && code == LBN_SELCHANGE) {
        EnableButtons();
        return TRUE;
    }
    return CPropertyPage::OnCmdMsg(id, code);
}

namespace {

// The sheet's Apply (and OK) hands the choices over.
class CToolbarCustomizeSheet : public CPropertySheet {
public:
    // Both arguments are kept as references and must outlive the sheet. The pages go on changing
    // edited, and Apply sees its latest content.
    CToolbarCustomizeSheet(const ToolbarCustomizing& edited, const std::function<void(const ToolbarCustomizing&)>& apply)
        : CPropertySheet(CommandTooltip(ID_VIEW_CUSTOMIZE)), m_edited(edited), m_apply(apply)
    {
    }
    BOOL Apply() override
    {
        // The base class goes first: if it refuses, nothing is handed over.
        if (!CPropertySheet::Apply())
            return FALSE;
        if (m_apply)
            m_apply(m_edited);
        return TRUE;
    }

private:
    const ToolbarCustomizing& m_edited;
    const std::function<void(const ToolbarCustomizing&)>& m_apply;
};

} // namespace

bool RunToolbarCustomizeSheet(const ToolbarCustomizing& state, const std::function<void(const ToolbarCustomizing&)>& apply)
{
    // The order of these locals matters: the pages and the sheet refer to edited, and the sheet is
    // given the pages, so each is destroyed before what it uses.
    ToolbarCustomizing edited = state;
    CToolbarsPage bars(edited);
    CToolbarCommandsPage commands(edited);
    CToolbarCustomizeSheet sheet(edited, apply);
    sheet.AddPage(&bars);
    sheet.AddPage(&commands);
    return sheet.DoModal() == IDOK;
}
