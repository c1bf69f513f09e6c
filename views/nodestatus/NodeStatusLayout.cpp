// A sheet's layout in the document: found by the sheet's name, kept at the sheet's tab
// position, brought up to the current version, and what the sheet shows of its columns.
#include "views/nodestatus/NodeStatusView.h"

#include "document/AdminDoc.h"
#include "document/archive/NSVParam.h"
#include "infra/Trace.h"
#include "views/grid/GridLayoutLoader.h"
#include "views/nodestatus/CoolTabWnd.h"

#include <algorithm>

namespace {

// A layout that lacks some of the sheet's columns (a damaged or foreign one) gets them
// from the built-in layout, so that every column has its width and hidden state.
void CompleteColumns(CNSVParam& param)
{
    if (param.columns.size() >= size_t(kNsvLastGridColumn))
        return;
    CGXGridParam builtIn;
    if (!LoadGridLayout(kNodeStatusLayoutId, builtIn))
        builtIn.columns.resize(size_t(kNsvLastGridColumn));
    for (size_t c = param.columns.size(); c < builtIn.columns.size() && c < size_t(kNsvLastGridColumn); ++c)
        param.columns.push_back(builtIn.columns[c]);
    param.columns.resize(size_t(kNsvLastGridColumn));
}

} // namespace

std::unique_ptr<CNSVParam> CNodeStatusView::CreateParam()
{
    auto param = std::make_unique<CNSVParam>(kNodeStatusLayoutVersion);
    if (!LoadGridLayout(kNodeStatusLayoutId, *param))
        dbg_Message(DBG_MONITORING, 1, "Failed to load GX resource %d\n", int(kNodeStatusLayoutId));
    CompleteColumns(*param);
    return param;
}

CNSVParam* CNodeStatusView::GetParam() const
{
    const CGridParamList& list = GetDocument().GridParams();
    // The layout found last time is still the one at the sheet's place: no search.
    if (m_param && m_tabs.GetView(m_paramTab) == this && list.Get(size_t(std::max(m_paramTab, 0))) == m_param)
        return m_param;
    m_paramTab = m_tabs.IndexOf(this);
    m_param = m_paramTab >= 0 ? dynamic_cast<CNSVParam*>(list.Get(size_t(m_paramTab))) : nullptr;
    return m_param;
}

std::vector<uint32_t>& CNodeStatusView::UserSetColumns()
{
    CNSVParam* param = GetParam();
    return param ? param->UserSetColumns() : m_ownUserSet;
}

const std::vector<uint32_t>& CNodeStatusView::UserSetColumns() const
{
    const CNSVParam* param = GetParam();
    return param ? param->UserSetColumns() : m_ownUserSet;
}

void CNodeStatusView::ResetParam(int tab)
{
    CGridParamList& list = GetDocument().GridParams();
    const auto* old = dynamic_cast<const CGXGridParam*>(list.Get(size_t(tab)));
    std::unique_ptr<CNSVParam> fresh = CreateParam();
    const bool undo = fresh->EnableUndo(false);
    if (old) {
        // The look of the old layout under the current version, with no columns set by
        // the user: they follow the automatic rule again.
        fresh->CGXGridParam::operator=(*old);
        CompleteColumns(*fresh);
    }
    fresh->name = m_name;
    fresh->EnableUndo(old ? old->IsUndoEnabled() : undo);
    list.Replace(size_t(tab), std::move(fresh));
}

bool CNodeStatusView::FindOrCreateParam()
{
    const int tab = m_tabs.IndexOf(this);
    if (tab < 0)
        return false;
    CGridParamList& list = GetDocument().GridParams();
    // A layout of the name before the tab's place belongs to another tab (a document
    // that holds a name twice): this sheet gets its own.
    int found = list.Find(m_name);
    if (found >= 0 && found < tab)
        found = -1;
    bool created = false;
    if (found < 0) {
        std::unique_ptr<CNSVParam> param = CreateParam();
        // A new sheet looks like the first one.
        if (tab > 0)
            if (const CNSVParam* first = m_tabs.GetView(0) ? m_tabs.GetView(0)->GetParam() : nullptr) {
                const bool undo = param->EnableUndo(false);
                param->CGXGridParam::operator=(*first);
                param->EnableUndo(undo);
            }
        param->name = m_name;
        // Appended, then moved to the tab's place: the document may keep layouts of
        // sheets no tab shows yet, and the sheet must not take one of those.
        const size_t at = list.Add(std::move(param));
        if (at != size_t(tab))
            list.Swap(at, size_t(tab));
        created = true;
    } else {
        list.Swap(size_t(found), size_t(tab));
        auto* stored = dynamic_cast<CNSVParam*>(list.Get(size_t(tab)));
        if (!stored)
            ResetParam(tab);
        else
            CheckLayoutVersion(
                *stored, kNodeStatusLayoutVersion, kNodeStatusLayoutVersion, [] { return CreateParam(); },
                [this, tab](CGXSharedBrowseParam&) { ResetParam(tab); });
    }
    m_param = nullptr;
    CNSVParam* param = GetParam();
    if (!param)
        return created;
    CompleteColumns(*param);
    // The grid shows the layout's hidden columns, then the user's own choices when they
    // were made under this layout version.
    for (int c = 1; c <= kNsvLastGridColumn; ++c)
        m_hidden[size_t(c)] = param->columns[size_t(c) - 1].hidden;
    if (param->GetColumnLayoutVersion() == kNodeStatusLayoutVersion) {
        const std::vector<uint32_t> listed = param->UserSetColumns();
        const uint32_t mask = param->GetVisibleMask();
        for (uint32_t c : listed)
            ShowColumn(int(c), ((mask >> (c % 32)) & 1) == 0, true);
    } else {
        param->ResetUserSet(kNodeStatusLayoutVersion);
    }
    return created;
}

int32_t CNodeStatusView::GetColumnWidth(int column) const
{
    const CNSVParam* param = GetParam();
    if (!param || column < 1 || size_t(column) > param->columns.size())
        return 0;
    return param->columns[size_t(column) - 1].width;
}

void CNodeStatusView::SetColumnWidth(int column, int32_t width)
{
    CNSVParam* param = GetParam();
    if (!param || column < 1 || size_t(column) > param->columns.size() || width <= 0)
        return;
    CGridColumn& c = param->columns[size_t(column) - 1];
    width = std::min(width, CGXGridParam::kMaxSize);
    if (c.width == width)
        return;
    c.width = width;
    GetDocument().SetModifiedFlag();
}

void CNodeStatusView::StoreLayout()
{
    CNSVParam* param = GetParam();
    if (!param)
        return;
    // A listed column the grid does not have keeps what was stored for it.
    param->ComputeVisibleMask([this, param](uint32_t c) {
        return c > uint32_t(kNsvLastGridColumn) ? param->IsUserSetShown(c) : !IsColumnHidden(int(c));
    });
}
