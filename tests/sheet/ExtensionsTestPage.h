// A node page made of the binding kinds that pages beyond the simple table need: unsigned
// ports, an address that may stay empty, a combo of groups over a node's key, a scrambled
// password and a slider; beside them a list the page fills itself with the selected nodes'
// additional IDs, and its pop-up menu (right click: "Delete Rule" removes the selected
// row, "Insert Rule" puts a new one before it). The list's rows are the page's own: they
// are never written, and each load shows the kernel's again.
#pragma once

#include "kernel/tables/TableCatalogue.h"
#include "sheet/NodePropertyPage.h"
#include "ui/ListCtrl.h"
#include "ui/PopupMenu.h"

#include <algorithm>
#include <string>

namespace sheettest {

enum : int32_t {
    IDC_X_PORT = 201,
    IDC_X_CALLS,
    IDC_X_ADDRESS,
    IDC_X_NODE_ADDRESS,
    IDC_X_GROUP,
    IDC_X_PASSWORD,
    IDC_X_CONFIRM,
    IDC_X_VOLUME,
    IDC_X_VOLUME_LABEL,
    IDC_X_ALIASES,
};
enum : uint32_t { IDR_X_ROWS = 1270, ID_X_DELETE_ROW = 33161, ID_X_INSERT_ROW = 33162 };
enum : uint32_t {
    T_X_PORT = 0x1,
    T_X_CALLS = 0x2,
    T_X_ADDRESS = 0x4,
    T_X_NODE_ADDRESS = 0x8,
    T_X_GROUP = 0x10,
    T_X_PASSWORD = 0x20,
    T_X_VOLUME = 0x40,
};

using K = CtrlKind;
// clang-format off
inline const DialogTemplate kExtensionsPage{9902, "Extensions", 0, 0, {
    {IDC_X_PORT, K::Edit, "", CS_TABSTOP, {}},
    {IDC_X_CALLS, K::Edit, "", CS_TABSTOP, {}},
    {IDC_X_ADDRESS, K::Edit, "", CS_TABSTOP, {}},
    {IDC_X_NODE_ADDRESS, K::Edit, "", CS_TABSTOP, {}},
    {IDC_X_GROUP, K::ComboBox, "", CS_TABSTOP | CS_DROPLIST, {}},
    {IDC_X_PASSWORD, K::Edit, "", CS_TABSTOP | CS_PASSWORD, {}},
    {IDC_X_CONFIRM, K::Edit, "", CS_TABSTOP | CS_PASSWORD, {}},
    {IDC_X_VOLUME, K::Slider, "", CS_TABSTOP | CS_AUTOTICKS, {}},
    {IDC_X_VOLUME_LABEL, K::Static, "", CS_NONE, {}},
    {IDC_X_ALIASES, K::ListCtrl, "", CS_TABSTOP | CS_SINGLESEL, {}},
}};
// clang-format on

using H = tables::H323;
using SA = tables::SecondaryAliases;

inline const binding::Binding kExtensionBindings[] = {
    binding::Int(IDC_X_PORT, H::Q931Port).Unsigned().Range(1024, 65535).Touched(T_X_PORT),
    binding::Int(IDC_X_CALLS, tables::NodeBase::MaxNumberOfCalls).Unsigned().Touched(T_X_CALLS),
    binding::IPv4(IDC_X_ADDRESS, H::Q931Address).AllowEmpty().Touched(T_X_ADDRESS),
    binding::IPv4(IDC_X_NODE_ADDRESS, tables::NodeBase::StrIPAddress).Touched(T_X_NODE_ADDRESS),
    binding::KeyCombo(IDC_X_GROUP, tables::NodeBase::MCUPermissionGroup)
        .ListGroups(binding::KeyList::PermissionGroups, true)
        .Touched(T_X_GROUP),
    binding::Password(IDC_X_PASSWORD, IDC_X_CONFIRM, tables::NodeBase::LoginPassword).Touched(T_X_PASSWORD),
    binding::Slider(IDC_X_VOLUME, tables::NodeBase::DualVideoMode, IDC_X_VOLUME_LABEL)
        .Range(0, 10)
        .Ticks(1)
        .Touched(T_X_VOLUME),
};

class CExtensionsTestPage : public CNodePropertyPage {
public:
    CExtensionsTestPage() : CNodePropertyPage(&kExtensionsPage, 0, kExtensionBindings) {}
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    // The alias "Insert Rule" puts into the list.
    static inline std::string nextAlias = "Reception";

protected:
    void OnLoad() override
    {
        CNodePropertyPage::OnLoad();
        auto* list = GetDlgItemAs<CListCtrl>(IDC_X_ALIASES);
        const CBaseData* ids = GetCachedTable(SA::kId);
        if (!list)
            return;
        if (list->GetColumnCount() == 0)
            list->InsertColumn(0, "Alias", 160);
        list->DeleteAllItems();
        const std::vector<std::string> keys = GetSelectionKeys();
        for (uint32_t r = 0; ids && r < ids->GetRowCount(); ++r) {
            std::string owner, alias;
            if (CBindingEngine::ReadText(*ids, ids->GetRow(r), SA::Number, owner) &&
                std::find(keys.begin(), keys.end(), owner) != keys.end() &&
                CBindingEngine::ReadText(*ids, ids->GetRow(r), SA::Alias, alias))
                list->InsertItem(list->GetItemCount(), alias);
        }
    }
    BOOL OnPageNotify(int32_t id, int32_t code) override
    {
        if (id != IDC_X_ALIASES || code != NM_RCLICK || IsLoading())
            return FALSE;
        auto* list = GetDlgItemAs<CListCtrl>(IDC_X_ALIASES);
        const int32_t selected = list ? list->GetNextSelected(-1) : -1;
        switch (TrackPopupMenu(IDR_X_ROWS, list, PopupPoint::AtMouse())) {
        case ID_X_DELETE_ROW:
            if (selected >= 0)
                list->DeleteItem(selected);
            break;
        case ID_X_INSERT_ROW: list->InsertItem(selected < 0 ? list->GetItemCount() : selected, nextAlias); break;
        default: break;
        }
        return TRUE;
    }
};
inline const PageClass CExtensionsTestPage::kClass = MakePageClass<CExtensionsTestPage>("CExtensionsTestPage");

} // namespace sheettest
