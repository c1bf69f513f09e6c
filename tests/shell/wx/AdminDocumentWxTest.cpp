// The document in the wx doc/view framework: it opens a configuration document through
// the framework, its hints reach the wx views, and it outlives its last view.
#include "support/TestEnv.h"

#include "document/wx/AdminDocument.h"
#include "support/wx/ConsoleDocuments.h"
#include "ui/AdminMessageBox.h"
#include "ui/wx/WxTestSupport.h"

#include <gtest/gtest.h>
#include <wx/docview.h>

namespace {

// A view without a window or drawing that just records the hint codes it receives, so a test can
// compare the whole sequence.
class HintView : public CWxAdminView {
public:
    // Returning true matters: on false the framework gives the view up.
    bool OnCreate(wxDocument*, long) override { return true; }
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject* hint) override
    {
        // An update can come without a hint; then there is no code to record.
        if (const DocHint* h = HintOf(hint))
            codes.push_back(h->code);
    }
    std::vector<int> codes;

    wxDECLARE_DYNAMIC_CLASS(HintView);
};
// The framework creates views from their class information, so the class needs this macro and a
// default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(HintView, CWxAdminView);

class AdminDocumentWx : public corvane::test::IsolatedTest {
protected:
    AdminDocumentWx()
    {
        EXPECT_TRUE(StartWx());
        SetMessageBoxHost(&boxes);
    }
    ~AdminDocumentWx() override
    {
        // The documents close while the scripted boxes are still in place, so a question about
        // unsaved changes goes there and not to the screen. The host is cleared before boxes is
        // destroyed.
        docs.Close();
        SetMessageBoxHost(nullptr);
    }

    ConsoleDocuments docs{CLASSINFO(HintView)};
    ScriptedMessageBox boxes;
};

TEST_F(AdminDocumentWx, OpensAFileHearsHintsAndOutlivesItsLastView)
{
    const std::string path = m_dir.file("one.crv");
    {
        // The file is written by the document core alone, outside the framework, and that core is
        // gone before the file is opened.
        CAdminDoc doc;
        doc.AddServer(std::make_unique<CKernelData>())->SetUserName("admin");
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    wxDocument* opened = docs.Manager().CreateDocument(path, wxDOC_SILENT);
    auto* doc = dynamic_cast<CWxAdminDocument*>(opened);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetCore().GetServerCount(), 1u);
    EXPECT_EQ(doc->GetCore().GetServer(0)->GetUserName(), "admin");
    EXPECT_FALSE(doc->IsModified());

    auto* view = dynamic_cast<HintView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    // Choosing a filter changes the document, so it sends one hint and marks the document
    // modified. The questions on closing below depend on that mark.
    doc->GetCore().ChooseViewFilter(VIEW_FILTER_IN_CALL);
    EXPECT_EQ(view->codes, std::vector<int>{HINT_VIEW_FILTER});
    EXPECT_TRUE(doc->IsModified());

    // The last view closes: the document and its servers stay.
    ASSERT_TRUE(view->Close(false));
    delete view;
    // By default a wxDocument deletes itself when its last view goes. This one must stay with the
    // manager, so doc is still valid here.
    EXPECT_EQ(doc->GetViews().GetCount(), 0u);
    ASSERT_EQ(docs.Manager().GetDocumentsVector().size(), 1u);
    EXPECT_EQ(docs.Manager().GetDocumentsVector()[0], doc);
    EXPECT_EQ(doc->GetCore().GetServerCount(), 1u);
    EXPECT_TRUE(boxes.shown.empty());

    // Closing the modified document asks first; Cancel keeps it.
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(docs.Manager().CloseDocument(doc));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(docs.Manager().GetDocumentsVector().size(), 1u);
    // No closes without saving. The manager deletes the document, so doc must not be used after
    // this.
    boxes.Answer(IDNO);
    EXPECT_TRUE(docs.Manager().CloseDocument(doc));
    EXPECT_TRUE(docs.Manager().GetDocumentsVector().empty());
}

TEST_F(AdminDocumentWx, AFileThatCannotBeReadOpensNoDocument)
{
    // The silent flag keeps the framework from asking for a file, but the failure is still
    // reported, in one box.
    EXPECT_EQ(docs.Manager().CreateDocument(m_dir.file("missing.crv"), wxDOC_SILENT), nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("could not be opened"), std::string::npos);
    EXPECT_TRUE(docs.Manager().GetDocumentsVector().empty());
}

} // namespace
