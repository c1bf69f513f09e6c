// A node page made of the binding engine alone, for the sheet's tests: its records are
// the selected nodes (a wizard's new node: the sheet's copy of it). What a test puts into
// onOK is written beside the bindings (the change sets of the sheet).
#pragma once

#include "kernel/data/KernelData.h"
#include "kernel/tables/TableCatalogue.h"
#include "sheet/ItemPropertyPage.h"
#include "sheet/MultiPropertySheet.h"

#include <functional>

namespace sheettest {

using N = tables::NodeBase;

enum : int32_t { IDC_DESCRIPTION = 101, IDC_TIMEOUT = 102, IDC_TIMEOUT_SPIN = 103, IDC_FORWARD = 104, IDC_BANDWIDTH = 105 };

inline const DialogTemplate kNodePage{9901, "Node", 0, 0, {
    {IDC_DESCRIPTION, CtrlKind::Edit, "", CS_TABSTOP, {}},
    {IDC_TIMEOUT, CtrlKind::Edit, "", CS_TABSTOP, {}},
    {IDC_TIMEOUT_SPIN, CtrlKind::Spin, "", CS_AUTOBUDDY | CS_SETBUDDYINT, {}},
    {IDC_FORWARD, CtrlKind::CheckBox, "Forward", CS_TABSTOP | CS_3STATE | CS_AUTO, {}},
    {IDC_BANDWIDTH, CtrlKind::Edit, "", CS_TABSTOP, {}},
}};

inline const binding::Binding kNodeBindings[] = {
    binding::Text(IDC_DESCRIPTION, N::Description).Touched(0x01),
    binding::Int(IDC_TIMEOUT, N::NoAnswerTimeout).Spin(IDC_TIMEOUT_SPIN).Range(0, 300, 5).Touched(0x02),
    binding::Check(IDC_FORWARD, N::FONAEnabled).Touched(0x04),
    binding::Int(IDC_BANDWIDTH, N::MaxBandwidth).Unit(1000).Range(0, 100000).Touched(0x08).ComparedInShownUnit(),
};

class CTestNodePage : public CItemPropertyPage {
public:
    CTestNodePage() : CItemPropertyPage(&kNodePage, 0, kNodeBindings) {}
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    void GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out) override
    {
        if (tableId != N::kId || !m_pSheet)
            return;
        for (const SelectionInfo::Item& item : m_pSheet->GetSelection().GetItems())
            if (uint8_t* row = item.server->FindRecord(item.key.c_str(), N::kId))
                out.push_back(row);
        // A wizard's new node is the sheet's copy of it.
        if (CBaseData* t = m_pSheet->GetNewItem() ? m_pSheet->GetUpdates().GetTable(N::kId) : nullptr)
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                out.push_back(t->GetRow(r));
    }
    void OnOK() override
    {
        CItemPropertyPage::OnOK();
        if (onOK)
            onOK(*this);
        if (failedWrites > 0) {
            --failedWrites;
            FailWrite();
        }
    }
    static inline std::function<void(CTestNodePage&)> onOK;
    // The next so many applies fail on this page after it wrote (as a page whose own write
    // went wrong).
    static inline int failedWrites = 0;
};
inline const PageClass CTestNodePage::kClass = MakePageClass<CTestNodePage>("CTestNodePage");

} // namespace sheettest
