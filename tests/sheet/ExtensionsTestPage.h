// A node page made of the binding kinds that pages beyond the simple table need: unsigned
// ports, an address that may stay empty, a combo of groups over a node's key, a scrambled
// password, a slider, and the list of a node's additional IDs with its buttons and its
// pop-up menu (right click: "Delete Rule" removes the selected row, "Insert Rule" puts a
// new one before it).
#pragma once

#include "kernel/tables/TableCatalogue.h"
#include "sheet/NodePropertyPage.h"
#include "ui/ListCtrl.h"
#include "ui/PopupMenu.h"

#include <string>

namespace sheettest {

enum : int32_t {
    IDC_X_PORT = 201, IDC_X_CALLS, IDC_X_ADDRESS, IDC_X_NODE_ADDRESS, IDC_X_GROUP, IDC_X_PASSWORD, IDC_X_CONFIRM,
    IDC_X_VOLUME, IDC_X_VOLUME_LABEL, IDC_X_ALIASES, IDC_X_ADD, IDC_X_REMOVE, IDC_X_UP, IDC_X_DOWN,
};
enum : uint32_t { IDR_X_ROWS = 1270, ID_X_DELETE_ROW = 33161, ID_X_INSERT_ROW = 33162 };
enum : uint32_t {
    T_X_PORT = 0x1, T_X_CALLS = 0x2, T_X_ADDRESS = 0x4, T_X_NODE_ADDRESS = 0x8, T_X_GROUP = 0x10,
    T_X_PASSWORD = 0x20, T_X_VOLUME = 0x40, T_X_ALIASES = 0x80,
};

using K = CtrlKind;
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
    {IDC_X_ADD, K::PushButton, "&Add", CS_TABSTOP, {}},
    {IDC_X_REMOVE, K::PushButton, "&Remove", CS_TABSTOP, {}},
    {IDC_X_UP, K::PushButton, "&Up", CS_TABSTOP, {}},
    {IDC_X_DOWN, K::PushButton, "&Down", CS_TABSTOP, {}},
}};

using H = tables::H323;
using SA = tables::SecondaryAliases;

inline const binding::RowColumn kAliasColumns[] = {{SA::Alias, 0, 160}, {SA::AliasType, 0, 60}};

inline const binding::Binding kExtensionBindings[] = {
    binding::Int(IDC_X_PORT, H::Q931Port).Unsigned().Range(1024, 65535).Touched(T_X_PORT),
    binding::Int(IDC_X_CALLS, tables::NodeBase::MaxNumberOfCalls).Unsigned().Touched(T_X_CALLS),
    binding::IPv4(IDC_X_ADDRESS, H::Q931Address).AllowEmpty().Touched(T_X_ADDRESS),
    binding::IPv4(IDC_X_NODE_ADDRESS, tables::NodeBase::StrIPAddress).Touched(T_X_NODE_ADDRESS),
    binding::KeyCombo(IDC_X_GROUP, tables::NodeBase::MCUPermissionGroup)
        .ListGroups(binding::KeyList::PermissionGroups, true)
        .Touched(T_X_GROUP),
    binding::Password(IDC_X_PASSWORD, IDC_X_CONFIRM, tables::NodeBase::LoginPassword).Touched(T_X_PASSWORD),
    binding::Slider(IDC_X_VOLUME, tables::NodeBase::DualVideoMode, IDC_X_VOLUME_LABEL).Range(0, 10).Ticks(1).Touched(T_X_VOLUME),
    binding::Rows(IDC_X_ALIASES, SA::Number, kAliasColumns)
        .Buttons(IDC_X_ADD, IDC_X_REMOVE, IDC_X_UP, IDC_X_DOWN)
        .Touched(T_X_ALIASES),
};

class CExtensionsTestPage : public CNodePropertyPage {
public:
    CExtensionsTestPage() : CNodePropertyPage(&kExtensionsPage, 0, kExtensionBindings) {}
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    // The alias the next added row gets (Add, "Insert Rule").
    static inline std::string nextAlias = "Reception";

    const binding::Binding& Aliases() const { return kExtensionBindings[std::size(kExtensionBindings) - 1]; }

protected:
    bool OnAddRow(const binding::Binding&, std::vector<uint8_t>& row) override
    {
        const CBaseData* table = GetCachedTable(SA::kId);
        return table && CBindingEngine::WriteText(*table, row.data(), SA::Alias, nextAlias) &&
               CBindingEngine::WriteInt(*table, row.data(), SA::AliasType, 1);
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
                Bindings().RemoveRow(Aliases(), size_t(selected));
            break;
        case ID_X_INSERT_ROW: {
            std::vector<uint8_t> row = Bindings().NewRow(Aliases());
            if (!row.empty() && OnAddRow(Aliases(), row))
                Bindings().InsertRow(Aliases(), std::move(row), selected < 0 ? SIZE_MAX : size_t(selected));
            break;
        }
        default: break;
        }
        return TRUE;
    }
};
inline const PageClass CExtensionsTestPage::kClass = MakePageClass<CExtensionsTestPage>("CExtensionsTestPage");

} // namespace sheettest
