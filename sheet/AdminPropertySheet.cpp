/*
 * Keeps a property sheet's list of categories and shows it as a list of pictures beside the pages.
 * The sheet owns the data, m_categories and m_marked, and the bar only mirrors it, so a change to
 * either is seen after the next Refresh. A click travels back through the row's item data to the
 * sheet's virtual OnCategorySelected, while the mark moves only through SelectCategory.
 * UseCategoryBar has to run before the sheet's window is made; showing or hiding may be asked for
 * earlier or later.
 */
#include "sheet/AdminPropertySheet.h"

#include "res/StringTable.h"
#include "res/dialogs/CategoryBarIds.h"
#include "sheet/PageRegistry.h"
#include "ui/ImageList.h"

CCategoryBar::CCategoryBar(CYQAdminPropertySheet& owner) : CDialog(CategoryBarIds::IDD), m_owner(owner) {}

BOOL CCategoryBar::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* list = GetDlgItemAs<CListCtrl>(CategoryBarIds::IDC_CATEGORIES)) {
        list->InsertColumn(0, LoadResString(IDS_CATEGORY), 90);
        // One picture per category, in category order.
        CImageList icons;
        icons.Create(32, 32);
        // A name id of 0 ends the categories. Each picture's index equals its category number,
        // which Refresh relies on when it passes the category as the row's image.
        for (int category = 0; GetCategoryNameId(category); ++category)
            icons.Add(GetCategoryIconId(category));
        list->SetImageList(&icons, LVSIL_NORMAL);
    }
    Refresh();
    return TRUE;
}

void CCategoryBar::Refresh()
{
    auto* list = GetDlgItemAs<CListCtrl>(CategoryBarIds::IDC_CATEGORIES);
    if (!list)
        return;
    // A handful of rows: shown again whole.
    list->DeleteAllItems();
    for (int category : m_owner.m_categories) {
        const bool marked = category == m_owner.m_marked;
        list->InsertItem(list->GetItemCount(), LoadResString(GetCategoryNameId(category)), category,
                         marked ? LVIS_SELECTED | LVIS_FOCUSED : 0, uint64_t(category));
    }
}

BOOL CCategoryBar::OnCmdMsg(int32_t id, int32_t code)
{
    if (id == CategoryBarIds::IDC_CATEGORIES && code == NM_CLICK) {
        auto* list = GetDlgItemAs<CListCtrl>(id);
        const int32_t item = list ? list->GetNotifyInfo().item : -1;
        if (item >= 0) {
            m_owner.OnCategorySelected(int(list->GetItemData(item)));
            return TRUE;
        }
    }
    return CDialog::OnCmdMsg(id, code);
}

CYQAdminPropertySheet::CYQAdminPropertySheet(const std::string& caption, CWnd* parent, int32_t firstPage)
    : CPropertySheet(caption, parent, firstPage), m_bar(*this)
{
}

void CYQAdminPropertySheet::UseCategoryBar()
{
    // The panel is set once, and only before the window exists; a wish that ShowCategoryBar stored
    // earlier is carried out below.
    if (m_barUsed || IsCreated())
        return;
    SetSidePanel(&m_bar, CategoryBarIds::kWidthDlu);
    m_barUsed = true;
    if (m_barShown)
        ShowSidePanel(true, m_barMovesLeft);
}

void CYQAdminPropertySheet::ShowCategoryBar(bool show, bool moveLeft)
{
    // A repeated call changes nothing, not even the side kept in m_barMovesLeft.
    if (m_barShown == show)
        return;
    m_barShown = show;
    m_barMovesLeft = moveLeft;
    if (m_barUsed)
        ShowSidePanel(show, moveLeft);
}

int CYQAdminPropertySheet::InsertCategory(int category, int position)
{
    if (GetCategoryNameId(category) == 0)
        return -1;
    // With three items, -1 or 7 becomes 3, the end.
    if (position < 0 || position > GetCategoryCount())
        position = GetCategoryCount();
    m_categories.insert(m_categories.begin() + position, category);
    return position;
}

int CYQAdminPropertySheet::GetCategoryAt(int index) const
{
    return index >= 0 && index < GetCategoryCount() ? m_categories[size_t(index)] : -1;
}

void CYQAdminPropertySheet::DeleteCategoryAt(int index)
{
    if (index >= 0 && index < GetCategoryCount())
        m_categories.erase(m_categories.begin() + index);
}

int CYQAdminPropertySheet::FindCategory(int category) const
{
    for (int i = 0; i < GetCategoryCount(); ++i)
        if (m_categories[size_t(i)] == category)
            return i;
    return -1;
}

BOOL CYQAdminPropertySheet::SelectCategory(int category)
{
    if (FindCategory(category) < 0)
        return FALSE;
    // Only the mark changes here; RedrawCategoryBar brings it to the screen.
    m_marked = category;
    return TRUE;
}
