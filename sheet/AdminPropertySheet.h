// CYQAdminPropertySheet: a property sheet with a category bar beside its pages: one item
// per category of the page set (its picture above its whole name), the current one
// framed, a click choosing another (OnCategorySelected). The bar is the sheet's side panel, shown or hidden as the page
// set has categories; shown on an open sheet it grows the window to the left, keeping
// the right edge, or to the right.
#pragma once

#include "ui/PropertySheet.h"

#include <string>
#include <vector>

class CYQAdminPropertySheet;

// The bar: a list of categories, each row carrying its category as item data.
class CCategoryBar : public CDialog {
public:
    explicit CCategoryBar(CYQAdminPropertySheet& owner);
    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;
    // The rows shown again from the owner's categories.
    void Refresh();

private:
    CYQAdminPropertySheet& m_owner;
};

class CYQAdminPropertySheet : public CPropertySheet {
public:
    CYQAdminPropertySheet(const std::string& caption, CWnd* parent, int32_t firstPage);

    // Shows or hides the bar; before the window exists the wish is kept for it.
    void ShowCategoryBar(bool show, bool moveLeft);
    bool IsCategoryBarShown() const { return m_barShown; }
    CCategoryBar& GetCategoryBar() { return m_bar; }

    int GetCategoryCount() const { return int(m_categories.size()); }
    // Inserts the category's item (-1 appends); -1 for a category without a name.
    int InsertCategory(int category, int position = -1);
    int GetCategoryAt(int index) const;
    void DeleteCategoryAt(int index);
    int FindCategory(int category) const;
    // Marks the category's item as the current one; FALSE when the bar has none.
    BOOL SelectCategory(int category);
    int GetMarkedCategory() const { return m_marked; }
    void RedrawCategoryBar() { m_bar.Refresh(); }

    virtual void OnCategorySelected(int category) { (void)category; }

protected:
    // A modeless sheet has the bar as its side panel (set before its window is made).
    void UseCategoryBar();

private:
    friend class CCategoryBar;
    CCategoryBar m_bar;
    std::vector<int> m_categories;
    int m_marked = 21;
    bool m_barShown = false;
    bool m_barMovesLeft = false;
    bool m_barUsed = false;
};
