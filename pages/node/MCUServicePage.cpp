/*
 * Edits the ad-hoc use, bandwidth and video layout of conference services. OnLoad merges what the
 * selected services and their parents hold into m_adHocAllowed and the radio buttons, and LoadData
 * then has ApplyRules enable the controls. The layout has no binding: a click sets T_LAYOUT and
 * OnWriteRecord stores the choice. OnValidate checks the bandwidth, and ConfirmApply asks before
 * ad-hoc use is taken from a service that sits in a user's own ad-hoc group.
 */
#include "pages/node/ServicePages.h"

#include "document/AdminDoc.h"
#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/ServicePagesIds.h"
#include "sheet/DocumentSheets.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"
#include "ui/SpinSteps.h"

#include <cstdlib>

namespace {

using Ids = MCUServicePageIds;
using M = tables::MCUService;
using N = tables::NodeBase;
using HG = tables::HuntingGroups;
using HD = tables::HuntingGroupsDir;
using Page = CMCUServicePage;

constexpr uint64_t K(uint32_t low, uint32_t high = 0)
{
    return MakeMask(low, high);
}

// Kernel node types (NodeTypeMask).
constexpr uint64_t T_MCU_SERVICE = K(0x100), T_MEETING_ROOM = K(0, 0x40), T_ZRB_SERVICE = K(0, 0x8000);
// The parents under which a service may serve ad-hoc conferences: an MCU, a conference bridge.
constexpr uint64_t kAdHocParents = K(0x40008000);
constexpr int64_t kAdHocPermissionGroup = 8;
// ConfirmApply compares this with both a group's number and its node description, so the text has
// to match the stored one exactly.
constexpr const char* kDefaultAdHocGroup = "Def Ad-Hoc Permission Group";
// Conference bandwidth (Kbps), in steps of the spin's.
constexpr int32_t kBandwidthMin = 64, kBandwidthMax = 4096, kBandwidthStep = 64;
// The ad-hoc resources page of the server's root, in its category.
constexpr int kAdHocCategory = 19;

// The order counts: LoadData uses the first binding to see whether there are service records, and
// OnLoad reads the bandwidth through kBindings[2].
const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_ADHOC, M::IsAdHoc).Touched(Page::T_ADHOC),
    binding::Inverted(Ids::IDC_ADHOC_ONLY, M::AllowUseOfAdHocConference).Touched(Page::T_ADHOC_ONLY),
    // Its range has a message of its own: the page checks it.
    binding::Int(Ids::IDC_BANDWIDTH, M::VideoBW)
        .Spin(Ids::IDC_BANDWIDTH_SPIN)
        .SpinRange(0, kBandwidthMax, kBandwidthStep)
        .Touched(Page::T_BANDWIDTH),
};

} // namespace

const PageClass CMCUServicePage::kClass = MakePageClass<CMCUServicePage>("CMCUServicePage");
const PageRegistration registered(CMCUServicePage::kClass);

CMCUServicePage::CMCUServicePage() : CNodePropertyPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

BOOL CMCUServicePage::OnInitDialog()
{
    // ApplyRules enables and disables the link through m_link, so the control has to be attached
    // before the rules first run.
    m_link.SubclassDlgItem(Ids::IDC_ADHOC_LINK, this);
    RememberControlPositions();
    return CNodePropertyPage::OnInitDialog();
}

void CMCUServicePage::OnLoad()
{
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = GetCachedTable(N::kId);
    const CBaseData* services = GetCachedTable(M::kId);
    m_union = 0;
    uint64_t parents = 0;
    std::string layout = MERGE_TEXT_UNSET;
    bool loaded = false;
    if (server && nodes && services) {
        RecordField type(nodes, N::NodeTypeMask);
        RecordField schema(services, M::LayoutSchema);
        // Each service with its own record, found by its key.
        for (const std::string& key : GetSelectionKeys()) {
            const uint8_t* node = server->FindRecord(key.c_str(), N::kId);
            if (!node)
                continue;
            m_union |= uint64_t(type.Get(node));
            // Parent types are collected in a union of their own; a node without a parent adds
            // nothing to it.
            if (const uint8_t* parent = server->GetParentNode(node))
                parents |= uint64_t(type.Get(parent));
            if (const uint8_t* service = server->FindRecord(key.c_str(), M::kId)) {
                MergeStringValue(&layout, schema.Get(service), true, false);
                loaded = true;
            }
        }
    }
    // The schema is a number as text: 1 switches by voice, anything else (also mixed) is
    // continuous presence.
    const bool voice = loaded && layout != MERGE_TEXT_MIXED && std::atoi(layout.c_str()) == 1;
    // With no service record the last argument is 0, which matches neither button and leaves both
    // clear. Schemas "1" and "1" select voice switching; "1" and "0" merge to mixed and select
    // continuous presence.
    CheckRadioButton(Ids::IDC_CONTINUOUS_PRESENCE, Ids::IDC_VOICE_ACTIVATED,
                     loaded ? (voice ? Ids::IDC_VOICE_ACTIVATED : Ids::IDC_CONTINUOUS_PRESENCE) : 0);
    ShowControlGroup(Ids::IDC_SETTINGS_GROUP, 0, (m_union & (T_MCU_SERVICE | T_MEETING_ROOM)) != 0, &m_settingsShown);
    // One parent of another type forbids ad-hoc use for the whole selection: an MCU and a gateway
    // together leave the bit 0x80000000 over.
    m_adHocAllowed = loaded && (parents & ~kAdHocParents) == 0;
    uint32_t help = Ids::kHelpId;
    if (m_union == T_MEETING_ROOM)
        help = Ids::kMeetingRoomHelpId;
    else if (m_union == T_ZRB_SERVICE)
        help = Ids::kZRBServiceHelpId;
    SetHelpID(help);
    // A negative bandwidth is none: the edit stays empty.
    const int32_t bandwidth = Bindings().MergedInt(kBindings[2]);
    // The two merge markers are excepted, so that an unset or mixed selection keeps the display
    // its binding gave it.
    if (bandwidth < 0 && bandwidth != MERGE_MIXED && bandwidth != MERGE_UNSET)
        SetDlgItemText(Ids::IDC_BANDWIDTH, std::string());
}

void CMCUServicePage::LoadData()
{
    CNodePropertyPage::LoadData();
    LoadingScope loading(*this);
    // The rules depend on m_adHocAllowed and on the state of the ad-hoc box, so they run after the
    // base load.
    ApplyRules();
    // The layout is in the same table as the first binding's field, so that binding tells whether
    // there is a record to write it to.
    for (int32_t id : {Ids::IDC_VOICE_ACTIVATED, Ids::IDC_CONTINUOUS_PRESENCE})
        EnableControl(id, Bindings().HasRecords(kBindings[0]));
}

void CMCUServicePage::ApplyRules()
{
    auto* adHoc = GetDlgItemAs<CButton>(Ids::IDC_ADHOC);
    EnableControl(Ids::IDC_ADHOC, m_adHocAllowed);
    // Exclusive use needs a ticked ad-hoc box; cleared or mixed both lock it.
    EnableControl(Ids::IDC_ADHOC_ONLY, m_adHocAllowed && adHoc && adHoc->GetCheck() == BST_CHECKED);
    // In a wizard the link is disabled, and OnPageNotify also refuses to follow it there.
    m_link.EnableWindow(!(m_pSheet && m_pSheet->IsWizardSheet()));
}

BOOL CMCUServicePage::OnPageNotify(int32_t id, int32_t code)
{
    // Checks set while the page loads are not the user's edits and must not mark it as modified.
    if (IsLoading())
        return FALSE;
    if (id == Ids::IDC_ADHOC && code == BN_CLICKED) {
        // Exclusive use follows the resource: on with it, and off and locked without it.
        auto* adHoc = GetDlgItemAs<CButton>(Ids::IDC_ADHOC);
        if (auto* only = GetDlgItemAs<CButton>(Ids::IDC_ADHOC_ONLY); adHoc && only)
            only->SetCheck(adHoc->GetCheck());
        ApplyRules();
        // SetCheck sends no click notification, so the second box's group has to be marked here
        // together with the first.
        Touch(T_ADHOC | T_ADHOC_ONLY);
        return TRUE;
    }
    if ((id == Ids::IDC_VOICE_ACTIVATED || id == Ids::IDC_CONTINUOUS_PRESENCE) && code == BN_CLICKED) {
        if (auto* radio = GetDlgItemAs<CButton>(id); radio && radio->GetCheck() == BST_CHECKED)
            Touch(T_LAYOUT);
        return TRUE;
    }
    if (id == Ids::IDC_ADHOC_LINK && code == STN_CLICKED) {
        CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
        CKernelData* server = GetKernelData(0);
        // The order matters: a wizard is turned away before any question about pending changes is
        // put. A document exists only if m_pSheet does, which lets the later test use the sheet
        // without a check of its own.
        if (!doc || !server || m_pSheet->IsWizardSheet() || !CDocumentSheets(*doc).QueryApplyPendingChanges())
            return TRUE;
        SelectionInfo root;
        root.Add(NODE_KIND_SERVER, "", server);
        CDocumentSheets(*doc).ShowProperties(&root, true, kAdHocCategory, FindPageClass("CMCUAdHocsPage"), true);
        return TRUE;
    }
    return FALSE;
}

void CMCUServicePage::OnValidate(CDataExchange* pDX)
{
    CWnd* edit = GetDlgItem(Ids::IDC_BANDWIDTH);
    // Only a bandwidth edited here is checked, so a stored value outside the rules does not stop
    // the user from changing something else.
    if (!(m_nModifiedGroups & T_BANDWIDTH) || !edit || !edit->IsWindowEnabled())
        return;
    int64_t v = 0;
    if (!DDX_Text(pDX, Ids::IDC_BANDWIDTH, v))
        return;
    // Both ends are allowed: 64 and 4096 pass, 63 and 4097 fail.
    if (v < kBandwidthMin || v > kBandwidthMax) {
        pDX->FailOn(Ids::IDC_BANDWIDTH_SPIN,
                    FormatResString(IDS_MIN_MAX_RANGE, {std::to_string(kBandwidthMin), std::to_string(kBandwidthMax)}));
        return;
    }
    // 384 is six steps and passes; 400 leaves 16 and is refused. The step message is shown
    // separately, so FailOn gets no text here.
    if (v % kBandwidthStep != 0) {
        ShowUnitStepMessage(kBandwidthStep);
        pDX->FailOn(Ids::IDC_BANDWIDTH_SPIN);
    }
}

bool CMCUServicePage::OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
{
    std::string stored;
    // Without a click on a layout button the record keeps its schema, so services with mixed
    // layouts stay as they are.
    if (tableId != M::kId || !(m_nModifiedGroups & T_LAYOUT) ||
        !CBindingEngine::ReadText(changeTable, copy, M::LayoutSchema, stored))
        return false;
    auto* voice = GetDlgItemAs<CButton>(Ids::IDC_VOICE_ACTIVATED);
    const std::string wanted = voice && voice->GetCheck() == BST_CHECKED ? "1" : "0";
    // The result is true only if the copy really changed: an equal schema skips the write, and a
    // failed write gives false.
    return wanted != stored && CBindingEngine::WriteText(changeTable, copy, M::LayoutSchema, wanted);
}

BOOL CMCUServicePage::ConfirmApply()
{
    auto* adHoc = GetDlgItemAs<CButton>(Ids::IDC_ADHOC);
    const CBaseData* members = GetCachedTable(HG::kId);
    const CBaseData* groups = GetCachedTable(HD::kId);
    const CBaseData* nodes = GetCachedTable(N::kId);
    CKernelData* server = GetKernelData(0);
    // The question arises only when the user has just cleared the ad-hoc box. If a table or the
    // server is not at hand, the changes go through without it.
    if (!(m_nModifiedGroups & T_ADHOC) || !adHoc || adHoc->GetCheck() != BST_UNCHECKED || !members || !groups ||
        !nodes || !server)
        return TRUE;
    RecordField member(members, HG::MemberNumber);
    RecordField group(members, HG::HuntingGroupNumber);
    RecordField groupNumber(groups, HD::HuntingGroupNumber);
    RecordField groupType(groups, HD::HuntingGroupType);
    RecordField description(nodes, N::Description);
    // A group the user put the service in keeps it until he takes it out: he is asked first.
    const auto inOwnAdHocGroup = [&](const std::string& service) {
        for (uint32_t r = 0; r < members->GetRowCount(); ++r) {
            if (member.Get(members->GetRow(r)) != service)
                continue;
            const std::string g = group.Get(members->GetRow(r));
            const uint8_t* node = server->FindRecord(g.c_str(), N::kId);
            // Membership in the default group is no obstacle. It is recognized by its number or by
            // its node's description, and the search goes on with the service's next membership.
            if (g == kDefaultAdHocGroup || (node && description.Get(node) == kDefaultAdHocGroup))
                continue;
            // Membership alone is not enough: the group's directory row must also carry the ad-hoc
            // permission type.
            for (uint32_t d = 0; d < groups->GetRowCount(); ++d)
                if (groupNumber.Get(groups->GetRow(d)) == g &&
                    groupType.Get(groups->GetRow(d)) == kAdHocPermissionGroup)
                    return true;
        }
        return false;
    };
    // The first service found puts the question for the whole selection, so it is asked once at
    // most. Any answer but Yes makes the result FALSE.
    for (const std::string& key : GetSelectionKeys())
        if (inOwnAdHocGroup(key))
            return AdminMessageBox(IDS_CANCEL_ADHOC_MEMBER, MB_YESNO) == IDYES;
    return TRUE;
}
