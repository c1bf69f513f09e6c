#include "pages/node/NodePages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/NodeListPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "shell/document/DocHint.h"

#include <algorithm>
#include <strings.h>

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

bool SameNode(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

const PageClass CPickupPermisionsPage::kClass = MakePageClass<CPickupPermisionsPage>("CPickupPermisionsPage");
const PageRegistration registered(CPickupPermisionsPage::kClass);

CPickupPermisionsPage::CPickupPermisionsPage()
    : CNodeCheckListPage(Ids::IDD, Ids::kHelpId,
                         {Ids::IDC_CANDIDATES, Ids::IDC_SELECT_ALL, Ids::IDC_CLEAR_ALL, kViewSetting, kArrangeSetting})
{
}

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

void CPickupPermisionsPage::LoadData()
{
    CNodePropertyPage::LoadData();
    LoadingScope loading(*this);
    BeginLoad();
    m_list.Init(kColumns, true);
    for (const std::string& key : GetSelectionKeys())
        m_held[key];
    CKernelData* server = GetKernelData(0);
    const CBaseData* pickups = GetCachedTable(P::kId);
    const RecordField owner(pickups, P::OwnerNumber), member(pickups, P::MemberNumber);
    for (uint32_t r = 0; owner.ok() && r < pickups->GetRowCount(); ++r)
        if (auto* members = HeldBy(m_held, owner.Get(pickups->GetRow(r))))
            members->push_back(member.Get(pickups->GetRow(r)));
    const bool loaded = server && GetCachedTable(N::kId);
    if (loaded)
        FillItems(GetCachedTable(N::kId));
    EndLoad(loaded);
}

void CPickupPermisionsPage::WriteMembers(Holdings wanted)
{
    const CBaseData* pickups = GetCachedTable(P::kId);
    CBaseData* deletes = m_pSheet ? GetChangeTable(&m_pSheet->GetDeletes(), P::kId) : nullptr;
    CBaseData* inserts = m_pSheet ? GetChangeTable(&m_pSheet->GetInserts(), P::kId) : nullptr;
    if (!pickups || !deletes || !inserts)
        return;
    // A repeated apply (after another page's refusal) starts again from the user's checks.
    TakeBack(deletes, P::OwnerNumber, P::MemberNumber, m_wroteDeletes);
    TakeBack(inserts, P::OwnerNumber, P::MemberNumber, m_wroteInserts);
    const RecordField owner(pickups, P::OwnerNumber), member(pickups, P::MemberNumber);
    for (uint32_t r = 0; r < pickups->GetRowCount(); ++r) {
        const std::string o = owner.Get(pickups->GetRow(r)), m = member.Get(pickups->GetRow(r));
        for (auto& [key, members] : wanted) {
            if (!SameNode(key, o))
                continue;
            if (auto it = std::find(members.begin(), members.end(), m); it != members.end()) {
                members.erase(it); // stored already
            } else if (!deletes->FindRowByKey(pickups->GetKeyRow(r))) {
                deletes->AddRow(pickups->GetRow(r), pickups->GetKeyRow(r));
                m_wroteDeletes.emplace_back(o, m);
            }
        }
    }
    std::vector<uint8_t> row(inserts->GetRowLength());
    const RecordField newOwner(inserts, P::OwnerNumber), newMember(inserts, P::MemberNumber);
    for (const auto& [key, members] : wanted)
        for (const std::string& m : members) {
            std::fill(row.begin(), row.end(), uint8_t(0));
            newOwner.Set(row.data(), key);
            newMember.Set(row.data(), m);
            if (GetChangeRecord(inserts, row.data()))
                m_wroteInserts.emplace_back(key, m);
        }
}

void CPickupPermisionsPage::OnOK()
{
    CNodePropertyPage::OnOK();
    if (m_changed && m_loaded)
        WriteMembers(WantedByChecks());
}

void CPickupPermisionsPage::OnKernelUpdate(const DocHint& hint)
{
    CNodePropertyPage::OnKernelUpdate(hint);
    if (m_bInvalid || !m_pSheet || !m_loaded || hint.code != HINT_DB_APPLIED ||
        !m_pSheet->IsSelectedServer(hint.server))
        return;
    const CDataSet& applied = hint.server->GetReceivedSet();
    FollowNodeChanges(applied);
    const CBaseData* pickups = applied.GetTable(P::kId);
    const RecordField owner(pickups, P::OwnerNumber);
    for (uint32_t r = 0; owner.ok() && r < pickups->GetRowCount(); ++r)
        if (HeldBy(m_held, owner.Get(pickups->GetRow(r)))) {
            LoadData();
            return;
        }
}
