// The ids of the General page of nodes, used by its template (NodePages.inc) and its
// class (CGeneralPage).
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>

// Gives the page its template id, its control ids and, in kBound, the kind of control paired with
// each id. All of it is constant, so no instance is needed. The numbers hold only inside this
// dialog: 2029 is an edit here but a combo box in CallRedirectionPageIds.
struct GeneralPageIds {
    static constexpr int32_t IDD = 656;
    enum : int32_t {
        IDC_NUMBER = 2025,
        IDC_ADDRESS = 2026,
        IDC_DESCRIPTION = 2027,
        IDC_ALIAS = 2029,
        IDC_ADDRESS_LABEL = 2033,
        IDC_NUMBER_LABEL = 2133,
        IDC_DESCRIPTION_LABEL = 2134,
        IDC_ALIAS_GROUP = 2135,
        IDC_BUILD = 2151,
        IDC_BUILD_LABEL = 2152,
        IDC_ALIAS_TYPE = 2190,
        IDC_MORE_IDS_LINK = 2191,
        IDC_LOGIN_LINK = 2299,
        IDC_ALIAS_TYPE_LABEL = 2308,
        IDC_ALIAS_LABEL = 2309,
    };
    // Each id of the enum has a row here, labels included, so a new id needs one as well. The two
    // links are listed as static controls, not as buttons.
    static constexpr BoundControl kBound[] = {
        {IDC_NUMBER, CtrlKind::Edit},          {IDC_ADDRESS, CtrlKind::Edit},
        {IDC_DESCRIPTION, CtrlKind::Edit},     {IDC_ALIAS, CtrlKind::Edit},
        {IDC_ADDRESS_LABEL, CtrlKind::Static}, {IDC_NUMBER_LABEL, CtrlKind::Static},
        {IDC_DESCRIPTION_LABEL, CtrlKind::Static}, {IDC_ALIAS_GROUP, CtrlKind::GroupBox},
        {IDC_BUILD, CtrlKind::Edit},           {IDC_BUILD_LABEL, CtrlKind::Static},
        {IDC_ALIAS_TYPE, CtrlKind::ComboBox},  {IDC_MORE_IDS_LINK, CtrlKind::Static},
        {IDC_LOGIN_LINK, CtrlKind::Static},    {IDC_ALIAS_TYPE_LABEL, CtrlKind::Static},
        {IDC_ALIAS_LABEL, CtrlKind::Static},
    };
};
