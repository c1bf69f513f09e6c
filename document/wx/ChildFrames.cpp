/*
 * Builds tab titles from the document's readable name plus an optional resource string.
 */
#include "document/wx/ChildFrames.h"

#include "res/StringTable.h"
#include "ui/wx/WxText.h"

namespace {

} // namespace

// A null document gives an empty title; the suffix first appears when UpdateTitle runs, since only
// the bare name is passed on here.
CBaseChildFrame::CBaseChildFrame(wxDocument* doc, wxView* view, wxAuiMDIParentFrame* parent, uint32_t titleSuffixId)
    : CDocChildFrameBase(doc, view, parent, wxID_ANY, doc ? doc->GetUserReadableName() : wxString()),
      m_titleSuffixId(titleSuffixId)
{
}

void CBaseChildFrame::UpdateTitle()
{
    if (wxDocument* doc = GetDocument())
        SetTitle(doc->GetUserReadableName() + (m_titleSuffixId ? FromAnsi(LoadResString(m_titleSuffixId)) : wxString()));
}

void CMainChildFrame::UpdateTitle()
{
    if (wxDocument* doc = GetDocument())
        SetTitle(doc->GetUserReadableName() + FromAnsi(LoadResString(IDS_MAIN_SUFFIX)));
}
