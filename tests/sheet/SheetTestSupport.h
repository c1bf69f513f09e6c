// What the sheet tests share: a document with servers logged in to the simulated kernel
// over real links, a scripted host for the sheet and its message boxes, the system
// sheet opened on a page, and the kernel's System record read back.
#pragma once

#include "../shell/DocTestSupport.h"
#include "sheet/DocumentSheets.h"
#include "support/TestEnv.h"

#include "document/AdminDoc.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/TableCatalogue.h"
#include "sheet/ItemPropertyPage.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/NodePropertyPage.h"
#include "sheet/PageRegistry.h"
#include "sheet/PropertyPageSet.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimKernel.h"
#include "ui/AdminMessageBox.h"
#include "ui/KernelPromptBox.h"
#include "ui/ScriptedDialogHost.h"
#include "ui/UserInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sheettest {

using corvane::test::PumpUntil;

// Fills the display hook a test sets up (headless: the scripted host; under Xvfb: wx).
class SheetWorld {
public:
    // Logs each user in as its own server of one document.
    bool Start(const std::vector<std::string>& users)
    {
        if (!kernel.Start("127.0.0.2", 0))
            return false;
        doc.SetLinkServices({nullptr, &ui});
        for (const std::string& user : users) {
            CKernelData* s = doc.AddServer(std::make_unique<CKernelData>());
            KernelLoginResults login{"127.0.0.2", kernel.Port(), user, {}, false};
            login.password.SetPlainText(user.c_str());
            s->TakeLoginResults(login);
            if (!doc.StartServerLink(*s))
                return false;
        }
        return Pump([&] {
            for (CKernelData* s : doc.GetServers())
                if (!s->GetCache() || s->IsInitialLoadPending() || !s->GetTable(tables::NodeBase::kId) ||
                    !s->GetSystemRecord())
                    return false;
            return true;
        });
    }
    bool Pump(const std::function<bool()>& done) { return PumpUntil(ui, done); }

    CKernelData* Server(int i = 0) { return doc.GetServer(i); }
    SelectionInfo RootOf(std::initializer_list<int> servers)
    {
        SelectionInfo sel;
        for (int i : servers)
            sel.Add(NODE_KIND_SERVER, "", Server(i));
        return sel;
    }
    // The modeless sheet of the servers' root items, on the page of that class.
    template <class Page> Page* Open(const PageClass& cls, int category, std::initializer_list<int> servers = {0})
    {
        SelectionInfo sel = RootOf(servers);
        CDocumentSheets(doc).ShowProperties(&sel, true, category, &cls, false);
        CMultiPropertySheet* sheet = CDocumentSheets(doc).GetMultiSheet();
        if (!sheet)
            return nullptr;
        Page* page = dynamic_cast<Page*>(sheet->FindPageOfClass(&cls));
        if (page && sheet->GetActivePage() != page)
            sheet->SetActivePage(page);
        return page;
    }
    CMultiPropertySheet* Sheet() { return CDocumentSheets(doc).GetMultiSheet(); }
    // The modeless sheet over nodes of one server on the given page classes, the first
    // one active; null when it cannot be made.
    CMultiPropertySheet* OpenNodes(std::vector<const PageClass*> classes, std::initializer_list<const char*> numbers,
                                   uint64_t kind = NODE_KIND_DESKTOP, int server = 0)
    {
        SelectionInfo sel;
        for (const char* n : numbers)
            sel.Add(kind, n, Server(server));
        CPropertyPageSet pages;
        pages.Add({PAGE_CATEGORY_NONE, std::move(classes)});
        auto made = std::make_unique<CMultiPropertySheet>(&doc);
        CMultiPropertySheet* sheet = made.get();
        doc.SetPropertySheet(std::move(made));
        sheet->Fill(&sel, &pages, PAGE_CATEGORY_NONE, false);
        if (!sheet->Create())
            return nullptr;
        sheet->SetActivePage(0);
        return sheet;
    }

    // A field of the kernel's own row with that key (-999 / empty: no such row).
    std::string KernelText(const std::string& key, const AnyField& field)
    {
        std::string text;
        kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(field.table);
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                if (SavedKeyText(*t, r) == key)
                    CBindingEngine::ReadText(*t, t->GetRow(r), field, text);
        });
        return text;
    }
    int64_t KernelInt(const std::string& key, const AnyField& field)
    {
        int64_t v = -999;
        kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(field.table);
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                if (SavedKeyText(*t, r) == key)
                    CBindingEngine::ReadInt(*t, t->GetRow(r), field, v);
        });
        return v;
    }
    // A field of the kernel's own System record.
    template <class F> int64_t KernelInt(const F& field)
    {
        int64_t v = 0;
        kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(tables::System::kId);
            v = t && t->GetRowCount() ? simrow::GetInt(t->GetRow(0), field) : -999;
        });
        return v;
    }
    template <class F> int64_t CachedInt(const F& field, int server = 0)
    {
        const uint8_t* row = Server(server)->GetSystemRecord();
        return row ? simrow::GetInt(row, field) : -999;
    }
    // Another administrator changes the System record: the kernel applies and pushes it.
    template <class F> bool PushSystemInt(const F& field, int64_t value)
    {
        CDataSet change;
        kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(tables::System::kId);
            CBaseData* copy = change.AddTableSchema(*t);
            std::vector<uint8_t> row(t->GetRow(0), t->GetRow(0) + t->GetRowLength());
            simrow::PutInt(row.data(), field, value);
            copy->AddRow(row.data(), t->GetKeyRow(0));
        });
        return kernel.ApplyChange(change, DB_UPDATE);
    }

    // The kernel's own row of a table (found by its key's text), changed by another
    // administrator and pushed; with DB_ADDNEW, a new row made by edit.
    bool PushRow(int16_t tableId, const std::string& key, int16_t action,
                 const std::function<void(uint8_t*)>& edit = {})
    {
        CDataSet change;
        kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(tableId);
            CBaseData* copy = change.AddTableSchema(*t);
            if (action == DB_ADDNEW) {
                std::vector<uint8_t> row(t->GetRowLength(), 0);
                edit(row.data());
                copy->AddRow(row.data());
                copy->SaveKeys();
                return;
            }
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (SavedKeyText(*t, r) == key) {
                    std::vector<uint8_t> row(t->GetRow(r), t->GetRow(r) + t->GetRowLength());
                    if (edit)
                        edit(row.data());
                    copy->AddRow(row.data(), t->GetKeyRow(r));
                }
        });
        return kernel.ApplyChange(change, action);
    }

    SimKernel kernel;
    ManualExecutor ui;
    CAdminDoc doc;
};

// The headless form: the scripted host shows the sheet, message boxes are answered by
// script (and recorded).
class SheetTest : public corvane::test::IsolatedTest {
protected:
    // The kernel's reports are message boxes, as in the program.
    SheetTest() : m_scope(&host)
    {
        SetMessageBoxHost(&boxes);
        SetKernelPrompter(&prompter);
    }
    ~SheetTest() override
    {
        w.doc.DestroyPropertySheet();
        SetKernelPrompter(nullptr);
        SetMessageBoxHost(nullptr);
    }
    void SetUp() override { ASSERT_TRUE(w.Start({"admin"})); }

    // The texts of the boxes shown since the last call.
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& r : boxes.shown)
            texts.push_back(r.text);
        boxes.shown.clear();
        return texts;
    }
    static int32_t FocusId(CDialog& page)
    {
        ControlState* s = page.GetFocusState();
        return s ? s->id : 0;
    }

    ScriptedDialogHost host;
    ScriptedMessageBox boxes;
    MessageBoxPrompter prompter;
    SheetWorld w;

private:
    ScopedDialogHost m_scope;
};

} // namespace sheettest
