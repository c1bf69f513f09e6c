/*
 * Fills, checks and saves the basic data of the selected nodes: number, description, alias,
 * address and build. FillControls ORs the node type masks into m_union, which decides the visible
 * groups, labels, enabled fields and help topic, and keeps the loaded values as a baseline.
 * OnPageNotify marks the fields the user touches, OnValidate and ConfirmApply compare against the
 * baseline, and OnOK turns touched fields into rows of the sheet's change tables. The alias lives
 * in a separate table, and AliasRecord finds its row by the node's number.
 */
#include "pages/node/NodePages.h"

#include "document/AdminDoc.h"
#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/data/ServerLists.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/GeneralPageIds.h"
#include "sheet/DocumentSheets.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/NodeNames.h"
#include "sheet/PageRegistry.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"

namespace {

using Ids = GeneralPageIds;
using N = tables::NodeBase;
using H = tables::H323;

// Node types are 64-bit masks written as two halves, the low one first: K(0, 0x800) is a bit of
// the high half.
constexpr uint64_t K(uint32_t low, uint32_t high)
{
    return MakeMask(low, high);
}

// Node type sets (NodeTypeMask) that decide what the page shows.
constexpr uint64_t kH323Kinds = K(0xE101B700, 0x88809);
constexpr uint64_t kNoNumberKinds = K(0xC0048881, 0x36559E);
constexpr uint64_t kNoAddressKinds = K(0x60090, 0x2040F2);
constexpr uint64_t kBuildKinds = K(0x801BA01, 0x1A1405);
constexpr uint64_t kLoginKinds = K(0x3200, 0x80000);
constexpr uint64_t kFixedNumberKinds = K(0x100, 0x100020);
constexpr uint64_t kFixedAliasKinds = K(0x40008100, 0x100808);
constexpr uint64_t kFixedTypeKinds = K(0x4001B700, 0x180809);
constexpr uint64_t kOwnEndpointKinds = K(0x13600, 0x80001);

// Each of these is a single bit, so the masks of several nodes can be ORed together in m_union and
// a kind still be told apart in the result.
constexpr uint64_t T_ADMIN = K(0x1, 0), T_ZONE = K(0x4, 0), T_SHORT_DIAL = K(0x10, 0),
                   T_PERMANENT_NRD = K(0x40, 0), T_HUNTING_GROUP = K(0x20000, 0), T_GATEKEEPER = K(0x8000000, 0),
                   T_GW_SERVICE = K(0x20000000, 0), T_ZEPHRA = K(0x10000, 0), T_BRISA = K(0, 0x1),
                   T_SIP_UA = K(0, 0x800), T_ZRB_SERVICE = K(0, 0x8000), T_BW_GROUP = K(0, 0x200000);

struct HelpRow {
    uint64_t type;
    uint32_t help;
};
// Matched by equality with m_union, not bit by bit. A zone alone (0x4) gives 125, but a zone and
// an admin together (0x5) match no row and leave kDefaultHelp.
constexpr HelpRow kHelp[] = {
    {T_ADMIN, 9},          {T_ZONE, 125},           {T_SHORT_DIAL, 113},    {T_PERMANENT_NRD, 178},
    {K(0x100, 0), 28},     {K(0x8000, 0), 11},      {T_HUNTING_GROUP, 29},  {K(0x40000, 0), 90},
    {K(0x1000000, 0), 23}, {T_GATEKEEPER, 101},     {T_GW_SERVICE, 25},     {K(0x40000000, 0), 27},
    {K(0x80000000, 0), 24}, {K(0, 0x2), 26},        {K(0, 0x4), 100},       {K(0, 0x8), 27},
    {K(0, 0x10), 95},      {K(0, 0x20), 184},       {K(0, 0x40), 133},      {K(0, 0x80), 181},
    {K(0, 0x400), 195},    {K(0, 0x1000), 32},      {K(0, 0x4000), 190},    {T_ZRB_SERVICE, 15},
    {K(0, 0x20000), 277},  {K(0, 0x100000), 196},
};
constexpr uint32_t kDefaultHelp = 23;

constexpr uint32_t kFieldChars = 32, kAliasChars = 255, kAddressChars = 16;
constexpr int32_t kNoH323 = 253, kMixedTypes = 252;
// The position in this list is the stored type code: FillControls selects by it and OnOK writes
// the selected index back. Reordering the entries would change the meaning of saved aliases; the
// code tests 0 (E.164) and 1 (H.323 ID) directly.
const char* const kAliasTypes[] = {"E.164", "H.323 ID", "Transport Address", "URL", "Email", "Other"};

struct GroupRange {
    int32_t first, stop;
};
// Row g belongs with show[g] and m_groups[g] in FillControls, so the three must keep one order. A
// stop is also where the next group begins, except that the number group stops at the description
// label: the description is in no group and is not hidden with one.
constexpr GroupRange kGroups[] = {{Ids::IDC_NUMBER_LABEL, Ids::IDC_DESCRIPTION_LABEL},
                                  {Ids::IDC_ALIAS_GROUP, Ids::IDC_ADDRESS_LABEL},
                                  {Ids::IDC_ADDRESS_LABEL, Ids::IDC_BUILD_LABEL},
                                  {Ids::IDC_BUILD_LABEL, Ids::IDC_LOGIN_LINK},
                                  {Ids::IDC_LOGIN_LINK, 0}};

} // namespace

const PageClass CGeneralPage::kClass = MakePageClass<CGeneralPage>("CGeneralPage");
const PageRegistration registered(CGeneralPage::kClass);

CGeneralPage::CGeneralPage() : CNodeBasePropertyPage(Ids::IDD, kDefaultHelp) {}

BOOL CGeneralPage::OnInitDialog()
{
    m_number.SubclassDlgItem(Ids::IDC_NUMBER, this);
    m_description.SubclassDlgItem(Ids::IDC_DESCRIPTION, this);
    m_address.SubclassDlgItem(Ids::IDC_ADDRESS, this);
    // A new endpoint has no address until it registers.
    m_address.m_bAllowEmpty = TRUE;
    m_moreIds.SubclassDlgItem(Ids::IDC_MORE_IDS_LINK, this);
    m_login.SubclassDlgItem(Ids::IDC_LOGIN_LINK, this);
    // Restricts typing to dialable characters; an empty number still gets through here and is
    // caught in OnValidate.
    m_number.SetAllowedChars("0123456789*#");
    m_number.LimitText(kFieldChars);
    m_description.LimitText(kFieldChars);
    if (auto* alias = GetDlgItemAs<CEdit>(Ids::IDC_ALIAS))
        alias->LimitText(kAliasChars);
    if (auto* types = GetDlgItemAs<CComboBox>(Ids::IDC_ALIAS_TYPE))
        for (const char* t : kAliasTypes)
            types->InsertString(-1, t);
    SetApplicability(Ids::IDC_ALIAS, &m_applicability);
    SetApplicability(Ids::IDC_NUMBER, &m_applicability);
    // Done before the base initialises the page, while FillControls has not yet shown or hidden a
    // group.
    RememberControlPositions();
    return CNodePropertyPage::OnInitDialog();
}

// Merges the selected records into one set of values, derives visibility and enabling from them,
// then writes the controls. The order matters: the enabling rules read m_groups, m_union and the
// merged texts, so these have to be complete first.
void CGeneralPage::FillControls(const std::vector<uint8_t*>& records)
{
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = server ? server->GetTable(N::kId) : nullptr;
    const CBaseData* h323 = server ? server->GetTable(H::kId) : nullptr;
    // The field readers below take their layout from this table, so for a new item it has to be
    // the staged one, where AliasRecord looks first.
    if (m_pSheet && m_pSheet->GetNewItem() && m_pSheet->GetUpdates().GetTable(H::kId))
        h323 = m_pSheet->GetUpdates().GetTable(H::kId);
    RecordField number(nodes, N::Number), description(nodes, N::Description);
    RecordField type(nodes, N::NodeTypeMask);
    RecordField address(nodes, N::StrIPAddress), build(nodes, N::BuildNumber);
    RecordField alias(h323, H::Alias);
    RecordField aliasType(h323, H::AliasType);

    // The members are reset on each load because the loop only adds to them; a leftover bit in
    // m_union would keep the rules of an earlier selection alive.
    m_union = 0;
    m_template = false;
    m_gwServiceNoAddress = false;
    m_loaded = records.size();
    m_loadedAliasType = kNoH323;
    std::string aliasText, addressText;
    m_build.clear();
    // Cleared to the empty mask: a bare empty text would leave no place to type an address in.
    m_address.ClearData();
    for (size_t i = 0; i < records.size(); ++i) {
        const uint8_t* node = records[i];
        const uint64_t mask = uint64_t(type.Get(node));
        if (description.Get(node) == "Template")
            m_template = true;
        if (mask & kH323Kinds)
            if (const uint8_t* h = AliasRecord(number.Get(node))) {
                // The first alias record found sets text and type, and later ones are compared
                // with it separately. Aliases "a" and "b", both of type 1, give the mixed text but
                // keep type 1. Nodes without a record are passed over and do not make the result
                // mixed.
                if (m_loadedAliasType == kNoH323) {
                    aliasText = alias.Get(h);
                    m_loadedAliasType = int32_t(aliasType.Get(h));
                } else {
                    if (alias.Get(h) != aliasText)
                        aliasText = MERGE_TEXT_MIXED;
                    if (int32_t(aliasType.Get(h)) != m_loadedAliasType)
                        m_loadedAliasType = kMixedTypes;
                }
            }
        if (m_build != MERGE_TEXT_MIXED && (mask & kBuildKinds)) {
            if (i == 0)
                m_build = build.Get(node);
            else if (build.Get(node) != m_build)
                m_build = MERGE_TEXT_MIXED;
        }
        if (i == 0)
            addressText = address.Get(node);
        else if (address.Get(node) != addressText)
            addressText.clear();
        m_union |= mask;
        const std::string ip = address.Get(node);
        // The comparison is with the whole mask, so only a node of exactly this type counts. One
        // such node without an address hides the address group for the entire selection.
        if (mask == T_GW_SERVICE && (ip.empty() || ip == "0.0.0.0"))
            m_gwServiceNoAddress = true;
    }
    const bool wizard = m_pSheet && m_pSheet->IsWizardSheet();
    const bool single = records.size() == 1;
    std::string numberText, descriptionText;
    // Number and description are not compared between nodes: with two or more records both show
    // the mixed marker, even if the descriptions happen to be equal.
    if (single) {
        numberText = number.Get(records[0]);
        descriptionText = description.Get(records[0]);
    } else if (!records.empty()) {
        numberText = descriptionText = MERGE_TEXT_MIXED;
    }
    const bool defaultGroup = single && IsDefaultGroupName(descriptionText);

    bool showNumber = !Intersects(kNoNumberKinds) && !m_template;
    // For a default group this replaces the decision above instead of narrowing it: the number
    // appears for "Attendant" and for no other default group.
    if (defaultGroup)
        showNumber = descriptionText == "Attendant";
    bool showAddress = !Intersects(kNoAddressKinds) && !m_template && !m_gwServiceNoAddress;
    if (wizard && Holds(T_ADMIN))
        showAddress = false;
    // The entries stand in the order of kGroups: number, alias, address, build, login.
    const bool show[GROUPS] = {showNumber, LiesWithin(kH323Kinds) && !m_template, showAddress,
                               LiesWithin(kBuildKinds) && !m_template && !wizard,
                               LiesWithin(kLoginKinds) && !m_template};
    for (int g = 0; g < GROUPS; ++g)
        ShowControlGroup(kGroups[g].first, kGroups[g].stop, show[g], &m_groups[g]);

    const bool sip = Holds(T_SIP_UA);
    SetDlgItemText(Ids::IDC_ALIAS_GROUP, LoadResString(sip ? IDS_SIP_ADDRESS : IDS_H323_ADDRESS));
    // For a SIP node the type list goes away although the alias group stays. This needs m_groups,
    // so it has to follow the loop above.
    for (int32_t id : {Ids::IDC_ALIAS_TYPE_LABEL, Ids::IDC_ALIAS_TYPE})
        if (CWnd* c = GetDlgItem(id))
            c->ShowWindow(sip || !m_groups[G_ALIAS] ? SW_HIDE : SW_SHOW);
    if (m_groups[G_BUILD])
        SetDlgItemText(Ids::IDC_BUILD, m_build);
    SetDlgItemText(Ids::IDC_DESCRIPTION_LABEL, LoadResString(m_union == T_ADMIN ? IDS_NAME : IDS_DESCRIPTION));
    // The prefix label needs a selection made up of zones and gatekeepers only. Zone plus
    // gatekeeper leaves 0 after the mask and gets it; adding an admin leaves 0x1 and gives the
    // directory number. The first test keeps an empty selection, whose union is also 0, from
    // passing as a zone.
    SetDlgItemText(Ids::IDC_NUMBER_LABEL,
                   LoadResString(m_union && (m_union & ~(T_ZONE | T_GATEKEEPER)) == 0 ? IDS_ZONE_PREFIX
                                                                                        : IDS_DIRECTORY_NUMBER));

    EnableControl(&m_description, single && !m_template && !Holds(T_GATEKEEPER) && !defaultGroup);
    EnableControl(&m_number, single && (wizard || !Intersects(kFixedNumberKinds)));
    // An empty alias can be filled in for any single node. One that is present is locked in the
    // wizard, for the fixed kinds, and when its type is 0, because an E.164 alias follows the
    // number field and is not edited by itself.
    EnableControl(Ids::IDC_ALIAS, single && (aliasText.empty() || (m_loadedAliasType != 0 && !wizard &&
                                                                   !Intersects(kFixedAliasKinds))));
    EnableControl(Ids::IDC_ALIAS_TYPE, single && (aliasText.empty() || (!wizard && !Intersects(kFixedTypeKinds))));
    // Apart from a zone, an address can be typed only in the wizard, and there only while the node
    // has none yet.
    EnableControl(&m_address, single && (Holds(T_ZONE) || (wizard && addressText.empty())));
    const PageClass* moreIds = FindPageClass("CAdditionalIDsPage");
    EnableControl(&m_moreIds, !wizard && m_pSheet && m_pSheet->FindPageOfClass(moreIds) != nullptr);
    m_moreIds.EnableWindow(!wizard && m_pSheet && m_pSheet->FindPageOfClass(moreIds) != nullptr);
    m_login.EnableWindow(!wizard);

    auto* types = GetDlgItemAs<CComboBox>(Ids::IDC_ALIAS_TYPE);
    if (types)
        types->SetCurSel(m_loadedAliasType >= 0 && m_loadedAliasType < 6 ? m_loadedAliasType : -1);
    m_lastTypeSel = m_loadedAliasType;

    // A template shows the name of its node type instead of the word "Template". The description
    // field was disabled above, so the substitute is for display.
    if (single && m_template) {
        std::string typeName;
        const uint64_t mask = uint64_t(type.Get(records[0]));
        if (GetNodeTypeNameOfNode(MaskLow(mask), MaskHigh(mask), &typeName, records[0], server))
            descriptionText = typeName;
    }
    // An empty text means no address or differing ones; the mask cleared before the loop then
    // stays as it is.
    if (!addressText.empty())
        m_address.SetAddress(addressText);
    // The baseline for the later steps: the old number and alias go into the checks of OnValidate,
    // and ConfirmApply finds the node by its old number.
    m_loadedNumber = numberText;
    m_loadedDescription = descriptionText;
    m_loadedAlias = aliasText;
    m_loadedAddress = addressText;
    SetDlgItemText(Ids::IDC_NUMBER, numberText);
    SetDlgItemText(Ids::IDC_DESCRIPTION, descriptionText);
    SetDlgItemText(Ids::IDC_ALIAS, aliasText);

    uint32_t help = kDefaultHelp;
    for (const HelpRow& row : kHelp)
        if (row.type == m_union)
            help = row.help;
    // A selection of this type alone leaves the help topic as it was; it has no row in kHelp
    // either.
    if (m_union != T_BW_GROUP)
        SetHelpID(help);
}

// Finds the H.323 row that belongs to a node number, or null if there is none, which callers have
// to test. For a new item the first staged row with that number wins; without a match the search
// goes on in the server's cache.
const uint8_t* CGeneralPage::AliasRecord(const std::string& number)
{
    // A node the wizard creates is in no cache yet: its records are the ones the sheet
    // holds for it, which the pages edit and the wizard sends when it finishes.
    if (CBaseData* staged = m_pSheet && m_pSheet->GetNewItem() ? m_pSheet->GetUpdates().GetTable(H::kId) : nullptr) {
        const RecordField stagedNumber(staged, H::Number);
        for (uint32_t r = 0; r < staged->GetRowCount(); ++r)
            if (stagedNumber.Get(staged->GetRow(r)) == number)
                return staged->GetRow(r);
    }
    CKernelData* server = GetKernelData(0);
    return server ? server->FindRecord(number.c_str(), H::kId) : nullptr;
}

// Gives the alias type code, which equals the list index, or -1 when nothing is selected or the
// list is absent.
int32_t CGeneralPage::SelectedType()
{
    auto* types = GetDlgItemAs<CComboBox>(Ids::IDC_ALIAS_TYPE);
    return types ? types->GetCurSel() : -1;
}

// Marks what the user edits and keeps number and alias in step. Changes made while the page loads
// are ignored, otherwise filling the controls would count as editing.
BOOL CGeneralPage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading())
        return FALSE;
    CEdit* aliasEdit = GetDlgItemAs<CEdit>(Ids::IDC_ALIAS);
    if (code == EN_CHANGE) {
        switch (id) {
        case Ids::IDC_NUMBER:
            Touch(T_NUMBER);
            // An E.164 alias is the number itself, so it follows every change of the number.
            if (SelectedType() == 0 && aliasEdit)
                aliasEdit->SetWindowText(Text(Ids::IDC_NUMBER));
            return TRUE;
        case Ids::IDC_DESCRIPTION:
            Touch(T_DESCRIPTION);
            return TRUE;
        case Ids::IDC_ALIAS:
            Touch(T_ALIAS);
            return TRUE;
        case Ids::IDC_ADDRESS:
            Touch(T_ADDRESS);
            return TRUE;
        default:
            return FALSE;
        }
    }
    if (id == Ids::IDC_ALIAS_TYPE && (code == CBN_SELENDOK || code == CBN_SELCHANGE)) {
        const int32_t type = SelectedType();
        // One choice can be reported by both notification codes. The second finds the type already
        // recorded and does nothing, so a text just typed or filled in is not replaced again.
        if (type == m_lastTypeSel)
            return TRUE;
        if (aliasEdit) {
            // Going from H.323 ID to E.164 copies the number into the alias and locks it. Going
            // back empties the alias, so that the number does not remain as an H.323 ID, and
            // unlocks it. m_lastTypeSel must keep the former type until this is done.
            if (type == 0)
                aliasEdit->SetWindowText(Text(Ids::IDC_NUMBER));
            else if (m_lastTypeSel == 0)
                aliasEdit->SetWindowText("");
            aliasEdit->SetReadOnly(type == 0);
        }
        m_lastTypeSel = type;
        Touch(T_TYPE);
        return TRUE;
    }
    if (code != STN_CLICKED || (id != Ids::IDC_MORE_IDS_LINK && id != Ids::IDC_LOGIN_LINK))
        return FALSE;
    CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
    // The links lead to another page, so pending changes are settled first. If that does not
    // succeed, the click counts as handled and nothing opens.
    if (!doc || !CDocumentSheets(*doc).QueryApplyPendingChanges())
        return TRUE;
    if (id == Ids::IDC_LOGIN_LINK && m_pSheet->IsWizardSheet())
        return TRUE;
    SelectionInfo selection = m_pSheet->GetSelection();
    if (id == Ids::IDC_MORE_IDS_LINK)
        CDocumentSheets(*doc).ShowProperties(&selection, true, 0, FindPageClass("CAdditionalIDsPage"), true);
    else
        CDocumentSheets(*doc).ShowProperties(&selection, true, 6, FindPageClass("CCommunicationLoginPage"), true);
    return TRUE;
}

// Checks in the order number, description, alias, address and stops at the first failure. In the
// wizard, fields left untouched are checked for content too, since a new node has no earlier valid
// values to rely on.
void CGeneralPage::OnValidate(CDataExchange* pDX)
{
    CKernelData* server = GetKernelData(0);
    const bool wizard = m_pSheet && m_pSheet->IsWizardSheet();
    const std::string number = Text(Ids::IDC_NUMBER), description = Text(Ids::IDC_DESCRIPTION);
    const std::string alias = Text(Ids::IDC_ALIAS);
    if (m_groups[G_NUMBER] && (((m_nModifiedGroups & T_NUMBER) && number != m_loadedNumber) || wizard)) {
        if (number.empty()) {
            pDX->FailOn(Ids::IDC_NUMBER, LoadResString(IDS_TYPE_NUMBER));
            return;
        }
        if (server && !server->CheckE164Alias(number, m_loadedNumber, true)) {
            pDX->FailOn(Ids::IDC_NUMBER);
            return;
        }
    }
    if (((m_nModifiedGroups & T_DESCRIPTION) || wizard) && description.empty()) {
        pDX->FailOn(Ids::IDC_DESCRIPTION, LoadResString(IDS_TYPE_DESCRIPTION));
        return;
    }
    // An untouched alias is checked only in the wizard, and only if it is empty.
    if (m_groups[G_ALIAS] && ((m_nModifiedGroups & (T_ALIAS | T_TYPE)) || (wizard && alias.empty()))) {
        if (alias.empty()) {
            pDX->FailOn(Ids::IDC_ALIAS, LoadResString(IDS_TYPE_ALIAS));
            return;
        }
        const int32_t type = SelectedType();
        if (type < 0) {
            pDX->FailOn(Ids::IDC_ALIAS_TYPE);
            return;
        }
        // An E.164 alias equal to the number skips this check: a changed number has already gone
        // through CheckE164Alias above.
        if (!(alias == number && type == 0) && server &&
            !server->CheckAlias(alias, m_loadedAlias, type, false, true)) {
            pDX->FailOn(Ids::IDC_ALIAS);
            return;
        }
        // Reading alias[0] relies on the empty case having returned above. An H.323 ID such as
        // "5abc" is refused for these kinds, while "abc5" passes.
        if (Holds(T_ZEPHRA | T_BRISA) && type == 1 && alias[0] >= '0' && alias[0] <= '9') {
            pDX->FailOn(Ids::IDC_ALIAS, LoadResString(IDS_NUMERIC_H323_ID));
            return;
        }
    }
    if (m_groups[G_ADDRESS] && m_pSheet && !m_pSheet->IsMulti() && m_address.IsWindowEnabled() &&
        !(m_address.GetSafeHwnd() && m_address.GetSafeHwnd()->readOnly)) {
        std::string dotted;
        if (!m_address.GetAddress(dotted))
            pDX->FailOn(Ids::IDC_ADDRESS, LoadResString(IDS_INVALID_ADDRESS));
    }
}

// Asks the user before an alias change goes ahead; FALSE means the user declined. No question
// comes for an unchanged alias, in the wizard, or for a zone and the nodes inside one.
BOOL CGeneralPage::ConfirmApply()
{
    CKernelData* server = GetKernelData(0);
    const bool wizard = m_pSheet && m_pSheet->IsWizardSheet();
    // Looks under the loaded number, because the cache does not know a number that has only been
    // typed.
    const uint8_t* node = server ? server->FindRecord(m_loadedNumber.c_str(), N::kId) : nullptr;
    const bool inZone = node && (RecordField(server->GetTable(N::kId), N::NodeTypeMask).Get(node) == int64_t(T_ZONE) ||
                                 server->GetZoneNode(node));
    // The type counts only if it was touched. Without a record the loaded type is 253 while the
    // list reports -1, and comparing these would make an untouched alias look changed.
    const bool sameAlias = Text(Ids::IDC_ALIAS) == m_loadedAlias &&
                           (!(m_nModifiedGroups & T_TYPE) || SelectedType() == m_loadedAliasType);
    if (inZone || wizard || m_union == T_ZRB_SERVICE || sameAlias)
        return TRUE;
    // For these kinds a connected endpoint needs no question. A missing status is treated like an
    // offline one and leads to the offline warning.
    if (Intersects(kOwnEndpointKinds)) {
        const CNodeStatus* status = server ? server->GetNodeStatus(m_loadedNumber) : nullptr;
        if (status && (status->GetStateHigh() & TEL_DATA_CONNECT_STATE))
            return TRUE;
        return AdminMessageBox(IDS_OFFLINE_ALIAS_CHANGE, MB_OKCANCEL) == IDOK;
    }
    return AdminMessageBox(IDS_ALIAS_CHANGE, MB_OKCANCEL) == IDOK;
}

// When a node is renamed, offers to rename the additional ID that repeats the old name. The record
// passed in must still hold the old description, as that is what the search compares with; OnOK
// writes the new one to a separate copy.
void CGeneralPage::CarryNameToAdditionalIds(const uint8_t* record, const std::string& newName)
{
    using S = tables::SecondaryAliases;
    CKernelData* server = GetKernelData(0);
    CBaseData* aliases = server ? server->GetTable(S::kId) : nullptr;
    const CBaseData* nodes = server->GetTable(N::kId);
    if (!aliases)
        return;
    const std::string number = RecordField(nodes, N::Number).Get(record);
    const std::string oldName = RecordField(nodes, N::Description).Get(record);
    RecordField aliasNumber(aliases, S::Number), alias(aliases, S::Alias);
    RecordField type(aliases, S::AliasType);
    // Type 1 is the H.323 ID. The loop does not stop at a match, so among several equal rows the
    // last one is carried.
    int64_t found = -1;
    for (uint32_t r = 0; r < aliases->GetRowCount(); ++r)
        if (aliasNumber.Get(aliases->GetRow(r)) == number && alias.Get(aliases->GetRow(r)) == oldName &&
            type.Get(aliases->GetRow(r)) == 1)
            found = r;
    if (found < 0)
        return;
    CBaseData* inserts = GetChangeTable(&m_pSheet->GetInserts(), S::kId);
    CBaseData* deletes = GetChangeTable(&m_pSheet->GetDeletes(), S::kId);
    if (!inserts || !deletes)
        return;
    // An Apply repeated after another page failed finds the rows the user agreed to the first
    // time: the name follows again, without a second question or a second row.
    if (uint8_t* carried = inserts->FindRowByKey(aliases->GetKeyRow(uint32_t(found)))) {
        CBindingEngine::WriteText(*inserts, carried, S::Alias, newName.substr(0, kAliasChars));
        return;
    }
    if (AdminMessageBox(IDS_CARRY_NAME, MB_YESNO) != IDYES)
        return;
    // The kernel adds the rows it is sent and deletes those named: the row of the old name
    // goes and the one of the new name comes, the node's other additional IDs stay.
    const uint32_t r = uint32_t(found);
    // The delete may be staged already, so it is looked up by key to avoid naming the same row
    // twice.
    if (!deletes->FindRowByKey(aliases->GetKeyRow(r)))
        deletes->AddRow(aliases->GetRow(r), aliases->GetKeyRow(r));
    // The new name goes into a private copy of the row, because the cached one must stay as the
    // server sent it. The insert is stored under the old row's key, which is how a repeated Apply
    // finds it above.
    std::vector<uint8_t> row(aliases->GetRow(r), aliases->GetRow(r) + aliases->GetRowLength());
    CBindingEngine::WriteText(*aliases, row.data(), S::Alias, newName.substr(0, kAliasChars));
    inserts->AddRow(row.data(), aliases->GetKeyRow(r));
}

// Writes the touched fields that differ from each selected record into the sheet's update tables.
// The change row is fetched before it is known whether anything differs, so a row created here and
// left unchanged is removed again at the end.
void CGeneralPage::OnOK()
{
    CNodeBasePropertyPage::OnOK();
    CKernelData* server = GetKernelData(0);
    if (!server || !m_pSheet)
        return;
    std::vector<uint8_t*> records;
    GetSelectedNodeRecords(records);
    CBaseData* changes = records.empty() ? nullptr : GetChangeTable(&m_pSheet->GetUpdates(), N::kId);
    const CBaseData* nodes = server->GetTable(N::kId);
    bool aliasChanged = false;
    const std::string number = Text(Ids::IDC_NUMBER), description = Text(Ids::IDC_DESCRIPTION);
    const std::string alias = Text(Ids::IDC_ALIAS);
    for (const uint8_t* record : records) {
        uint8_t created = 0;
        uint8_t* copy = changes ? GetChangeRecord(changes, record, &created) : nullptr;
        if (!copy)
            continue;
        bool changed = false;
        RecordField readNumber(nodes, N::Number), readDescription(nodes, N::Description);
        // The write stands to the left of the "or" here and below. With changed first, an earlier
        // change would short-circuit the expression and the write would be skipped.
        if (m_groups[G_NUMBER] && (m_nModifiedGroups & T_NUMBER) && number != readNumber.Get(record))
            changed = CBindingEngine::WriteText(*changes, copy, N::Number, number.substr(0, kFieldChars)) || changed;
        if ((m_nModifiedGroups & T_DESCRIPTION) && description != readDescription.Get(record)) {
            changed = CBindingEngine::WriteText(*changes, copy, N::Description, description.substr(0, kFieldChars)) ||
                      changed;
            // An admin's login name follows the description. It is not counted as a change of its
            // own, since it is written only together with one.
            if (Holds(T_ADMIN))
                CBindingEngine::WriteText(*changes, copy, N::LoginName, description.substr(0, kAliasChars));
            if (Holds(T_HUNTING_GROUP | T_PERMANENT_NRD | T_SHORT_DIAL))
                CarryNameToAdditionalIds(record, description);
        }
        if (m_nModifiedGroups & T_ADDRESS) {
            std::string dotted;
            if (m_address.GetAddress(dotted) && dotted != RecordField(nodes, N::StrIPAddress).Get(record))
                changed = CBindingEngine::WriteText(*changes, copy, N::StrIPAddress, dotted.substr(0, kAddressChars)) ||
                          changed;
        }
        // The key is the number stored in the record, not the one typed, as the alias row is still
        // filed under the old number.
        const std::string key = readNumber.Get(record);
        const uint8_t* h = AliasRecord(key);
        if (m_groups[G_ALIAS] && (m_nModifiedGroups & (T_ALIAS | T_TYPE)) && h) {
            CBaseData* aliasChanges = GetChangeTable(&m_pSheet->GetUpdates(), H::kId);
            uint8_t aliasCreated = 0;
            uint8_t* aliasCopy = aliasChanges ? GetChangeRecord(aliasChanges, h, &aliasCreated) : nullptr;
            bool aliasTouched = false;
            if (aliasCopy) {
                // The change table holds the record's layout, also for a new node's.
                const CBaseData* cachedH323 = aliasChanges;
                if (alias != RecordField(cachedH323, H::Alias).Get(h)) {
                    aliasTouched = CBindingEngine::WriteText(*aliasChanges, aliasCopy, H::Alias,
                                                             alias.substr(0, kAliasChars));
                    // Only a new alias text feeds the reboot warning; a change of type alone does
                    // not.
                    aliasChanged = aliasChanged || aliasTouched;
                }
                const int32_t type = SelectedType();
                if ((m_nModifiedGroups & T_TYPE) && type >= 0 && type != RecordField(cachedH323, H::AliasType).Get(h))
                    aliasTouched = CBindingEngine::WriteInt(*aliasChanges, aliasCopy, H::AliasType, type) || aliasTouched;
                // Only a row created here may be dropped. One that was there before can carry
                // edits made elsewhere in the sheet.
                if (aliasCreated && !aliasTouched)
                    DropChangeRecord(aliasChanges, aliasCopy);
            }
        }
        // The same rule holds for the node's row: without it, an alias change alone would also
        // send an unchanged node record.
        if (created && !changed)
            DropChangeRecord(changes, copy);
    }
    UpdateRebootWarning(aliasChanged);
}

void CGeneralPage::OnKernelUpdate(const DocHint& hint)
{
    CNodeBasePropertyPage::OnKernelUpdate(hint);
    if (m_bInvalid || !m_pSheet || hint.code != HINT_DB_APPLIED || !m_pSheet->IsSelectedServer(hint.server))
        return;
    // The alias comes from the H.323 table, so a change the server applied there for a selected
    // node has to reload the page, or it would go on showing the old alias.
    if (HasSelectedNodeIn(hint.server->GetReceivedSet().GetTable(H::kId)))
        LoadData();
}
