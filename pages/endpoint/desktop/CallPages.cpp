// "General", "Outgoing Calls" and "Ringing" of the desktop models' Calls category.
#include "pages/endpoint/desktop/CallPages.h"

#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/ChangeCopies.h"
#include "pages/endpoint/desktop/CallPagesIds.h"
#include "res/StringIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/TablePage.h"
#include "ui/CommonControls.h"

#include <climits>

namespace {

using I = IncomingCallsPageIds;
using O = OutgoingCallsPageIds;
using R = RingingPageIds;
using CM = tables::DeskTopCallManagement;
using HD = tables::HDProperties;
using B = CBaseDesktopPage;

// The dual-video methods in list order; 1 is not offered.
constexpr binding::ComboItem kDualVideoMethods[] = {
    {IDS_NONE, 0},
    {IDS_HD_DUAL_VIDEO_DUOVIDEO, 2},
    {IDS_HD_DUAL_VIDEO_H239, 3},
};

// The box shows the IP calls' auto answer; a click writes all three (OnWriteRecord).
const binding::Binding kIncomingBindings[] = {
    binding::Check(I::IDC_AUTO_ANSWER, CM::AutoAnswerIPCalls).Touched(CIncomingCallsPage::T_AUTO_ANSWER),
    binding::Radio(I::IDC_MANUAL_JOIN, I::IDC_AUTO_REJECT, CM::MCChairIncomingCallAnswerMode)
        .Kind(B::KIND_MULTICAST)
        .Touched(CIncomingCallsPage::T_CHAIR),
    binding::Combo(I::IDC_DUAL_VIDEO, HD::DualVideoMode)
        .Items(kDualVideoMethods)
        .Touched(CIncomingCallsPage::T_DUAL_VIDEO),
    binding::Radio(I::IDC_ENCRYPTION_NONE, I::IDC_ENCRYPTION_AES, HD::EncryptionMode)
        .Touched(CIncomingCallsPage::T_ENCRYPTION),
};

// The recent-address list; the audio-only box is kept hidden but still carries its field.
const binding::Binding kOutgoingBindings[] = {
    binding::Check(O::IDC_AUDIO_ONLY, tables::TARN::AudioOnlyCall).Touched(0x1),
    binding::Int(O::IDC_RECENT, CM::RecentListSize).Spin(O::IDC_RECENT_SPIN).Range(1, 99).Touched(0x2),
};
// This page needs no class of its own: both fields are plain bindings, so the shared desktop page
// is built directly from the table.
const PageClass kOutgoingPage =
    MakeTablePage<CBaseDesktopPage>("COutgoingCallsPage", O::IDD, O::kHelpId, kOutgoingBindings);
const PageRegistration registeredOutgoing(kOutgoingPage);

const binding::Binding kRingingBindings[] = {
    binding::Radio(R::IDC_NO_SOUND, R::IDC_MULTIMEDIA, tables::TARNHWRing::RingLocation).Touched(0x1),
    binding::Text(R::IDC_INCOMING_FILE, tables::TARNHWRing::IncomingWaveFile).ReadOnly(),
    binding::Text(R::IDC_OUTGOING_FILE, tables::TARNHWRing::OutgoingWaveFile).ReadOnly(),
};
// Codes of RingLocation that also serve as offsets from IDC_NO_SOUND: OnLoad adds 2 to that id to
// reach the multimedia button, so the buttons must stay in the order of the codes.
constexpr int32_t kInternalSpeaker = 1, kMultimediaSpeakers = 2;

// The help topic of exactly one node kind, else the page's own.
struct KindHelp {
    // Compared with the selection's whole mask, so an entry matches only when nothing else is
    // selected.
    uint64_t kind;
    uint32_t help;
};
// Starts from the fallback and replaces it when an entry equals the mask. A selection of desktops
// and Kivo units has two bits set, equals neither entry and gets the fallback; so does a page
// without a sheet, whose mask is 0.
template <size_t N>
void SetHelpByKind(CItemPropertyPage& page, const KindHelp (&topics)[N], uint32_t otherwise)
{
    const uint64_t mask = page.m_pSheet ? page.m_pSheet->GetSelection().GetKindMask() : 0;
    uint32_t help = otherwise;
    for (const KindHelp& t : topics)
        if (mask == t.kind)
            help = t.help;
    page.SetHelpID(help);
}

// Reads the state the earlier rules left on the control, so it gives a useful answer only after
// the base's ApplyControlKinds has run. A control that is missing, disabled or read-only counts as
// not offered.
bool Shown(CWnd* control)
{
    return control && control->IsWindowEnabled() && !control->GetSafeHwnd()->readOnly;
}

} // namespace

// ---- CIncomingCallsPage

const PageClass CIncomingCallsPage::kClass = MakePageClass<CIncomingCallsPage>("CIncomingCallsPage");
const PageRegistration registeredIncoming(CIncomingCallsPage::kClass);

CIncomingCallsPage::CIncomingCallsPage() : CBaseDesktopPage(I::IDD, I::kHelpId, kIncomingBindings)
{
}

BOOL CIncomingCallsPage::OnInitDialog()
{
    // Taken before the base initialises the page, because ApplyControlKinds closes up hidden
    // groups and needs the places the template gave the controls.
    RememberControlPositions();
    return CNodePropertyPage::OnInitDialog();
}

// The steps build on each other: the base settles which controls the selected kinds allow,
// EnableAll closes the page if there are no call records, and only then is the state of the manual
// join button read to decide about the chair group. Without call records that group is therefore
// hidden as well.
void CIncomingCallsPage::ApplyControlKinds()
{
    CBaseDesktopPage::ApplyControlKinds();
    std::vector<uint8_t*> calls;
    GetRecordsByKeys(GetSelectionKeys(), CM::kId, calls);
    if (calls.empty())
        EnableAll(FALSE);
    // The chair's choices go with multicast: without it the group makes room for the rest.
    ShowControlGroup(I::IDC_CHAIR_GROUP, I::IDC_DUAL_VIDEO_LABEL, Shown(GetDlgItem(I::IDC_MANUAL_JOIN)), &m_chairGroup);
    // The range has no upper limit, so only the versions before kDualVideoVersion hide the part
    // from the dual-video label on.
    const bool newVersions = m_pSheet && IsVersionInRange(&m_pSheet->GetSelection(), kDualVideoVersion, UINT32_MAX);
    ShowControlGroup(I::IDC_DUAL_VIDEO_LABEL, 0, newVersions, &m_newGroup);
    static constexpr KindHelp kTopics[] = {
        {NODE_KIND_DESKTOP, 78}, {NODE_KIND_KIVO, 158}, {NODE_KIND_CORSA, 226}, {NODE_KIND_KIVO_HD, 242}};
    SetHelpByKind(*this, kTopics, I::kHelpId);
}

// Adds the two ISDN fields to a copy of a call management record; the IP field is left to its
// binding. Copies of other tables are refused, and so is a box that was not clicked or is still
// mixed, which leaves each unit its own answers.
bool CIncomingCallsPage::OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
{
    auto* box = GetDlgItemAs<CButton>(I::IDC_AUTO_ANSWER);
    if (tableId != CM::kId || !(m_nModifiedGroups & T_AUTO_ANSWER) || !box || box->GetCheck() == BST_INDETERMINATE)
        return false;
    // One answer for every kind of call: the box writes the ISDN ones with the IP one.
    const int64_t on = box->GetCheck() == BST_CHECKED ? 1 : 0;
    bool changed = SetIntWhereDiffers(changeTable, copy, CM::AutoAnswerISDNVoiceOnlyCalls, on);
    // The second write stands left of the ||, so it runs even if the first changed something. With
    // the box ticked and a unit storing 1 for voice and 0 for video, the first call reports no
    // change, the second does, and the copy counts as changed.
    changed = SetIntWhereDiffers(changeTable, copy, CM::AutoAnswerISDNVideoCalls, on) || changed;
    return changed;
}

// ---- CCallManagementRingingPage

const PageClass CCallManagementRingingPage::kClass =
    MakePageClass<CCallManagementRingingPage>("CCallManagementRingingPage");
const PageRegistration registeredRinging(CCallManagementRingingPage::kClass);

CCallManagementRingingPage::CCallManagementRingingPage() : CBaseDesktopPage(R::IDD, R::kHelpId, kRingingBindings)
{
}

BOOL CCallManagementRingingPage::OnInitDialog()
{
    // As on the incoming calls page, the template's positions must be known before
    // ApplyControlKinds hides a group.
    RememberControlPositions();
    return CNodePropertyPage::OnInitDialog();
}

// Corrects only the display after the bindings' radio row: a stored 1 appears as the multimedia
// button, two ids above IDC_NO_SOUND. Touch is not called, so opening and closing the page does
// not turn the 1 into a 2. Units that do not all store 1 are left as they are.
void CCallManagementRingingPage::OnLoad()
{
    int32_t lowest = 0, highest = 0;
    GetSelectionVersionRange(&lowest, &highest);
    std::vector<uint8_t*> rings;
    GetDeviceRecords(rings, tables::TARNHWRing::kId);
    // From the speakers version on the internal speaker is the multimedia ones; what is
    // stored stays until the user chooses.
    if (lowest != INT32_MAX && lowest >= kSpeakersVersion &&
        MergedInt(*this, rings, tables::TARNHWRing::RingLocation) == kInternalSpeaker)
        CheckRadioButton(R::IDC_NO_SOUND, R::IDC_MULTIMEDIA, R::IDC_NO_SOUND + kMultimediaSpeakers);
}

// The base rules run first and everything after them only takes away: no ring records or a
// template in the selection closes the page, and the version range decides which groups are shown.
void CCallManagementRingingPage::ApplyControlKinds()
{
    CBaseDesktopPage::ApplyControlKinds();
    std::vector<uint8_t*> rings;
    GetDeviceRecords(rings, tables::TARNHWRing::kId);
    const bool withTemplate = m_pSheet && (m_pSheet->GetSelection().GetKindMask() & NODE_KIND_TEMPLATE) != 0;
    if (rings.empty() || withTemplate)
        EnableAll(FALSE);
    // The two file names are for display only, so they are disabled even where the rest of the
    // page can be edited.
    for (int32_t id : {R::IDC_INCOMING_FILE, R::IDC_OUTGOING_FILE})
        EnableControl(id, FALSE);
    int32_t lowest = 0, highest = 0;
    GetSelectionVersionRange(&lowest, &highest);
    // Both ends of the selection's range must lie within the ring file versions: a single unit
    // newer than kRingFilesLast hides the files for all. The test for INT32_MAX again keeps an
    // unknown lowest version from passing as a high one.
    const bool ringFiles = lowest != INT32_MAX && lowest >= kRingFilesFirst && highest <= kRingFilesLast;
    // The internal speaker button depends on the same versions as the wave files, so the two
    // groups appear and disappear together.
    ShowControlGroup(R::IDC_INTERNAL, R::IDC_MULTIMEDIA, ringFiles, &m_internalGroup);
    ShowControlGroup(R::IDC_INCOMING_GROUP, 0, ringFiles, &m_filesGroup);
    static constexpr KindHelp kTopics[] = {{NODE_KIND_DESKTOP, 80}, {NODE_KIND_KIVO, 163}, {NODE_KIND_KIVO_HD, 244}};
    SetHelpByKind(*this, kTopics, R::kHelpId);
}
