// The node pages' tests share this: a sheet over nodes of the simulated kernel's demo
// network on one page class, the kernel's own rows changed and pushed as another
// administrator's, and the kernel's stored values read back.
#pragma once

#include "SheetTestSupport.h"

#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "sheet/BindingEngine.h"
#include "sheet/NodePropertyPage.h"
#include "sheet/PropertyPageSet.h"
#include "simkernel/RowImage.h"
#include "ui/CheckListCtrl.h"
#include "ui/UserInput.h"

#include <functional>

namespace sheettest {

using N = tables::NodeBase;

// A page's check list of nodes, its items found by the Number in their second column.
struct NodeChecks {
    CDialog& page;
    int32_t id;
    CCheckListCtrl& List() const { return *page.GetDlgItemAs<CCheckListCtrl>(id); }
    int32_t Find(const std::string& number) const
    {
        for (int32_t i = 0; i < List().GetItemCount(); ++i)
            if (List().GetItemText(i, 1) == number)
                return i;
        return -1;
    }
    // The check of a listed node; 0 when it is not listed.
    int32_t StateOf(const std::string& number) const
    {
        const int32_t i = Find(number);
        return i < 0 ? 0 : List().GetCheckIcon(i);
    }
    bool ClickCheck(const std::string& number) const
    {
        return UserInput::ClickListItem(*page.FindState(id), Find(number), false, false, LVHT_ONITEMSTATEICON);
    }
};

class NodePagesTest : public SheetTest {
protected:
    // A field of the kernel's row (a machine's or a unit's) changed, and the console's
    // cache following.
    template <class F>
    void PushInt(int16_t table, const std::string& key, const F& field, int64_t value)
    {
        ASSERT_TRUE(PushRow(table, key, DB_UPDATE, [&](uint8_t* row) { simrow::PutInt(row, field, value); }));
        ASSERT_TRUE(w.Pump([&] {
            const CBaseData* t = w.Server()->GetTable(table);
            for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
                if (SavedKeyText(*t, r) == key) {
                    int64_t v = 0;
                    return CBindingEngine::ReadInt(*t, t->GetRow(r), field, v) && v == value;
                }
            return false;
        }));
    }
    static int32_t Check(CDialog& page, int32_t id) { return page.GetDlgItemAs<CButton>(id)->GetCheck(); }
    static std::string Chosen(CDialog& page, int32_t id)
    {
        auto* combo = page.GetDlgItemAs<CComboBox>(id);
        return combo && combo->GetCurSel() >= 0 ? combo->GetItemText(combo->GetCurSel()) : std::string();
    }
    // The texts of a combo's entries.
    static std::vector<std::string> Entries(CDialog& page, int32_t id)
    {
        std::vector<std::string> out;
        auto* combo = page.GetDlgItemAs<CComboBox>(id);
        for (int32_t i = 0; combo && i < combo->GetCount(); ++i)
            out.push_back(combo->GetItemText(i));
        return out;
    }
    CMultiPropertySheet* OpenPages(std::vector<const PageClass*> classes, std::initializer_list<const char*> numbers,
                                   uint64_t kind = NODE_KIND_DESKTOP)
    {
        return w.OpenNodes(std::move(classes), numbers, kind);
    }
    // The General page (or another) of a sheet over nodes of one server.
    template <class Page> Page* Open(const PageClass& cls, std::initializer_list<const char*> numbers,
                                     uint64_t kind = NODE_KIND_DESKTOP)
    {
        CMultiPropertySheet* sheet = OpenPages({&cls}, numbers, kind);
        return sheet ? dynamic_cast<Page*>(sheet->GetItemPage(0)) : nullptr;
    }
    bool PushRow(int16_t tableId, const std::string& key, int16_t action,
                 const std::function<void(uint8_t*)>& edit = {})
    {
        return w.PushRow(tableId, key, action, edit);
    }
    bool PushNode(const std::string& number, int16_t action, const std::function<void(uint8_t*)>& edit = {})
    {
        return PushRow(N::kId, number, action, edit);
    }
    std::string KernelText(const std::string& number, const AnyField& field) { return w.KernelText(number, field); }
    int64_t KernelInt(const std::string& number, const AnyField& field) { return w.KernelInt(number, field); }
    // The kernel tells that the unit is in a call, or that its call ended, and the
    // server's status of it follows before the test goes on.
    void SetInCall(const std::string& number, bool inCall, uint32_t connectBits = TEL_NODE_CONNECT_STATE)
    {
        NodeStatusValues status;
        status.node = number;
        status.callType = 1;
        status.callId = 91;
        status.stateHigh = connectBits | (inCall ? TEL_CREATE_NEW_CALL : TEL_DESTROY_CALL);
        status.stateLow = inCall ? TEL_STATE_TALKING : TEL_ONHOOK_STATE;
        w.kernel.PushNodeStatus(status);
        ASSERT_TRUE(w.Pump([&] {
            const CNodeStatus* s = w.Server()->GetNodeStatus(number);
            return s && (s->GetPbxCalls().size() + s->GetEndpointCalls().size() > 0) == inCall;
        }));
    }
    static bool Enabled(CDialog& page, int32_t id)
    {
        ControlState* s = page.FindState(id);
        return s && s->enabled && !s->readOnly;
    }
    static bool Shown(CDialog& page, int32_t id)
    {
        ControlState* s = page.FindState(id);
        return s && s->visible;
    }
};

} // namespace sheettest
