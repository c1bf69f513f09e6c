/*
 * Lets the user tick which nodes go with the selected nodes, and keeps the result in PickupGroups
 * as rows that pair an owner number with a member number. LoadData first gathers the stored
 * members of the selected owners in m_held and then fills the list from the node table, with
 * IsListed choosing the candidates and ItemName their labels. OnOK turns the checks back into
 * rows. OwnerOf, StoredOf and SetHolding must agree on which field is the owner and which the
 * member, or rows would be read one way and written the other.
 */
#include "pages/node/NodePages.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/NodeListPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"

#include <algorithm>

namespace {

using Ids = PickupPermisionsPageIds;
using N = tables::NodeBase;
using P = tables::PickupGroups;
using U = tables::RPXDeskTopUserData;

// Permanent NRD, DeskTop, Halvo, Kivo, Corsa, H.323 End Point; Brisa, SIP UA, KivoHD.
constexpr uint32_t kCandidateLow = 0x1013640, kCandidateHigh = 0x80801;
// The kinds whose users have names (table 120).
constexpr uint32_t kUserLow = 0x3600, kUserHigh = 0x80000;
constexpr uint32_t kColumns[] = {IDS_RULE_TABLE_NAME, IDS_RULE_TABLE_NUMBER};

} // namespace

const PageClass CPickupPermisionsPage::kClass = MakePageClass<CPickupPermisionsPage>("CPickupPermisionsPage");
const PageRegistration registered(CPickupPermisionsPage::kClass);

CPickupPermisionsPage::CPickupPermisionsPage()
    : CNodeCheckListPage(Ids::IDD, Ids::kHelpId,
                         {Ids::IDC_CANDIDATES, Ids::IDC_SELECT_ALL, Ids::IDC_CLEAR_ALL, kViewSetting, kArrangeSetting})
{
}

// The label is the user's name where the node's kind has one, otherwise the node's description. A
// kind with low mask 0x40 is a candidate but shares no bit with 0x3600, so it keeps its
// description; one with 0x200 goes on to the user lookup by node number.
std::string CPickupPermisionsPage::ItemName(const CBaseData* nodes, const uint8_t* row) const
{
    const std::string description = RecordField(nodes, N::Description).Get(row);
    const uint64_t type = uint64_t(RecordField(nodes, N::NodeTypeMask).Get(row));
    if (!(MaskLow(type) & kUserLow) && !(MaskHigh(type) & kUserHigh))
        return description;
    CKernelData* server = GetKernelData(0);
    const std::string number = RecordField(nodes, N::Number).Get(row);
    const uint8_t* user = server ? server->FindRecord(number.c_str(), U::kId) : nullptr;
    const CBaseData* users = GetCachedTable(U::kId);
    // A missing server, user record or user table is no error here: the node stays in the list
    // under its description.
    if (!user || !users)
        return description;
    const std::string first = RecordField(users, U::FirstName).Get(user);
    const std::string last = RecordField(users, U::LastName).Get(user);
    return first.empty() && last.empty() ? description : first + " " + last;
}

bool CPickupPermisionsPage::IsListed(const CBaseData* nodes, const uint8_t* row) const
{
    const uint64_t mask = uint64_t(RecordField(nodes, N::NodeTypeMask).Get(row));
    return RecordField(nodes, N::Description).Get(row) != "Template" &&
           ((MaskLow(mask) & kCandidateLow) || (MaskHigh(mask) & kCandidateHigh));
}

int16_t CPickupPermisionsPage::HoldingsTable() const
{
    return P::kId;
}

std::string CPickupPermisionsPage::OwnerOf(const CBaseData* table, const uint8_t* row) const
{
    return RecordField(table, P::OwnerNumber).Get(row);
}

std::string CPickupPermisionsPage::StoredOf(const CBaseData* table, const uint8_t* row) const
{
    return RecordField(table, P::MemberNumber).Get(row);
}

void CPickupPermisionsPage::SetHolding(const CBaseData* table, uint8_t* row, const std::string& owner,
                                       const std::string& stored) const
{
    RecordField(table, P::OwnerNumber).Set(row, owner);
    RecordField(table, P::MemberNumber).Set(row, stored);
}

void CPickupPermisionsPage::LoadData()
{
    CNodePropertyPage::LoadData();
    LoadingScope loading(*this);
    BeginLoad();
    m_list.Init(kColumns, true);
    // Every selected node gets an entry before the rows are read, so a node without stored members
    // is still present, with an empty list.
    for (const std::string& key : GetSelectionKeys())
        m_held[key];
    CKernelData* server = GetKernelData(0);
    const CBaseData* pickups = GetCachedTable(P::kId);
    // Rows whose owner has no list in m_held are passed over; a missing table ends the loop at
    // once.
    for (uint32_t r = 0; pickups && r < pickups->GetRowCount(); ++r)
        if (auto* members = HeldBy(m_held, OwnerOf(pickups, pickups->GetRow(r))))
            members->push_back(StoredOf(pickups, pickups->GetRow(r)));
    const bool loaded = server && GetCachedTable(N::kId);
    if (loaded)
        FillItems(GetCachedTable(N::kId));
    EndLoad(loaded);
}

void CPickupPermisionsPage::OnOK()
{
    CNodePropertyPage::OnOK();
    // Nothing is written unless the checks were changed and the page had loaded, so a list that
    // was never filled can't replace the stored members.
    if (m_changed && m_loaded)
        WriteHoldings(WantedByChecks());
}

void CPickupPermisionsPage::OnKernelUpdate(const DocHint& hint)
{
    CNodePropertyPage::OnKernelUpdate(hint);
    FollowKernel(hint);
}
