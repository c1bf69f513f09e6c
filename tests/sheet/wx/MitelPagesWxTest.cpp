// The PBX phone's Video Settings page as real windows under Xvfb, against the simulated
// kernel: a demo phone paired with a demo desktop through the list's widget and applied
// reaches the kernel, and the pairing another administrator changes comes back into it.
#include "SheetWxFixture.h"
#include "sheet/DocumentSheets.h"

#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "res/dialogs/MitelPagesIds.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>

namespace {

using namespace sheettest;
using N = tables::NodeBase;
using P = tables::MitelPhone;
using V = MitelVideoPageIds;

class MitelPagesWx : public SheetWxTest {};

TEST_F(MitelPagesWx, APhonePairedWithADesktopIsAppliedAndComesBackAsAPush)
{
    // "Desktop 10" is online and paired with no phone.
    NodeStatusValues online;
    online.node = "10009";
    online.stateHigh = TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE;
    w.kernel.PushNodeStatus(online);
    ASSERT_TRUE(Until([&] {
        const CNodeStatus* s = w.Server()->GetNodeStatus("10009");
        return s && (s->GetStateHigh() & TEL_DATA_CONNECT_STATE);
    }));
    const uint8_t* desktop = w.Server()->FindRecord("10009", N::kId);
    ASSERT_NE(desktop, nullptr);
    const int64_t desktopId = simrow::GetInt(desktop, N::UniqueID);

    SelectionInfo sel;
    sel.Add(NODE_KIND_SONARA_PHONE, "10015", w.Server());
    const PageClass* cls = FindPageClass("CMitelVideoPage");
    ASSERT_NE(cls, nullptr);
    CDocumentSheets(w.doc).ShowProperties(&sel, true, 0, cls, false);
    CMultiPropertySheet* sheet = w.Sheet();
    ASSERT_NE(sheet, nullptr);
    wxDialog* window = host.WindowOf(*sheet);
    ASSERT_TRUE(window && window->IsShown());
    auto* page = dynamic_cast<CItemPropertyPage*>(sheet->GetActivePage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetPageClass(), cls);
    auto* list = Widget<wxChoice>(*page, V::IDC_ENDPOINT);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetStringSelection(), "None");
    EXPECT_TRUE(list->IsEnabled());
    Choose(list, "Desktop 10 - 10009");

    wxButton* apply = host.SheetButton(*sheet, PSBTN_APPLYNOW);
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(Until([&] { return apply->IsEnabled(); }));
    Press(apply);
    EXPECT_EQ(KernelInt("10015", P::VideoPair), desktopId);
    EXPECT_TRUE(boxes.shown.empty()) << "the desktop is online and no other phone's";
    EXPECT_TRUE(Until([&] { return !apply->IsEnabled(); }));

    // Another administrator takes the desktop away again: the list follows.
    CDataSet change;
    w.kernel.WithDatabase([&](CSimDatabase& db) {
        CBaseData* t = db.Tables().GetTable(P::kId);
        CBaseData* copy = change.AddTableSchema(*t);
        for (uint32_t r = 0; r < t->GetRowCount(); ++r)
            if (simrow::GetText(t->GetRow(r), P::Number) == "10015") {
                std::vector<uint8_t> row(t->GetRow(r), t->GetRow(r) + t->GetRowLength());
                simrow::PutInt(row.data(), P::VideoPair, -1);
                copy->AddRow(row.data(), t->GetKeyRow(r));
            }
    });
    ASSERT_TRUE(w.kernel.ApplyChange(change, DB_UPDATE));
    EXPECT_TRUE(Until([&] { return list->GetStringSelection() == "None"; })) << list->GetStringSelection();
}

} // namespace
