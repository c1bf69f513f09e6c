// "Interactive Multicast" and "3rd Party Viewer" of the desktop models, and "Broadcast" of
// the Corsa and the Kivo HD: how a unit sends a conference to many.
#include "pages/endpoint/desktop/CallPages.h"

#include "document/AdminDoc.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/ChangeCopies.h"
#include "pages/endpoint/desktop/CallPagesIds.h"
#include "sheet/DocumentSheets.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/CommonControls.h"

#include <climits>

namespace {

using M = MulticastPageIds;
using V = ViewerPageIds;
using BC = BroadcastPageIds;
using MC = tables::DeskTopMultiCast;
using RMC = tables::RPXDeskTopMultiCast;
using TV = tables::DeskTopIPTV;
using RTV = tables::RPXDeskTopIPTV;
using RV = tables::RPXDeskTopVideo;
using HW = tables::RPXHWGeneral;

// The broadcast address is stored as typed: the kernel takes any text there.
const binding::Binding kMulticastBindings[] = {
    binding::Text(M::IDC_PASSWORD, RMC::SessionPassword).Limit(64).Touched(0x200),
    binding::Int(M::IDC_PARTICIPANTS, RMC::MaxParticipants).Range(2, 100).Touched(0x1),
    binding::Combo(M::IDC_VIDEO_FORMAT, MC::VideoBroadcastFormat).Touched(0x2),
    binding::Combo(M::IDC_AUDIO_FORMAT, MC::AudioBroadcastFormat).Touched(0x4),
    binding::Text(M::IDC_ADDRESS, RMC::BroadcastToIPAddress).Limit(16).Touched(0x40),
    binding::Int(M::IDC_VIDEO_PORT, RMC::VideoPort).Range(0, 65535).Touched(0x100),
    binding::Int(M::IDC_VIDEO_CONTROL_PORT, RMC::VideoControlPort).Range(0, 65535).Touched(0x80),
    binding::Int(M::IDC_AUDIO_PORT, RMC::AudioPort).Range(0, 65535).Touched(0x20),
    binding::Int(M::IDC_AUDIO_CONTROL_PORT, RMC::AudioControlPort).Range(0, 65535).Touched(0x10),
    binding::Int(M::IDC_TTL, RMC::TTL).Spin(M::IDC_TTL_SPIN).Range(0, 255).Unsigned().Touched(0x8),
    binding::Int(M::IDC_PACKET_SIZE, RMC::MulticastAudioPacketSize)
        .Spin(M::IDC_PACKET_SIZE_SPIN)
        .Range(1, 255)
        .Unsigned()
        .Touched(0x400),
};

// The four fields come from three tables. Each has its own T_ flag, because "Restore Defaults"
// must mark them all by itself.
const binding::Binding kViewerBindings[] = {
    binding::Int(V::IDC_FREQUENCY, RTV::AnnouncementFrequency)
        .Spin(V::IDC_FREQUENCY_SPIN)
        .Range(1, 100000)
        .Touched(CCallManagementIPTVPage::T_FREQUENCY),
    binding::Combo(V::IDC_VIDEO_FORMAT, TV::VideoBroadcastFormat).Touched(CCallManagementIPTVPage::T_VIDEO),
    binding::Combo(V::IDC_AUDIO_FORMAT, TV::AudioBroadcastFormat).Touched(CCallManagementIPTVPage::T_AUDIO),
    binding::Int(V::IDC_REFRESH, RV::MultipleIntrasSend)
        .Spin(V::IDC_REFRESH_SPIN)
        .Range(1, 60)
        .Unsigned()
        .Touched(CCallManagementIPTVPage::T_REFRESH),
};
// "Restore Defaults": every 10 minutes, a refresh each 5 seconds, H.261 and G.711 U-law.
constexpr int32_t kDefaultFrequency = 10, kDefaultRefresh = 5, kDefaultVideo = 1, kDefaultAudio = 3;

// The participants field holds 8 bits: the multicast page's range keeps 300 from being
// stored as 44.
const binding::Binding kBroadcastBindings[] = {
    binding::Int(BC::IDC_PARTICIPANTS, RMC::MaxParticipants).Range(2, 100).Touched(0x1),
    binding::Combo(BC::IDC_VIDEO_FORMAT, MC::VideoBroadcastFormat).Touched(0x2),
    binding::Combo(BC::IDC_AUDIO_FORMAT, MC::AudioBroadcastFormat).Touched(0x4),
    binding::Text(BC::IDC_ADDRESS, RMC::BroadcastToIPAddress).Limit(16).Touched(0x20),
    binding::Int(BC::IDC_VIDEO_PORT, RMC::VideoPort).Range(0, 65535).Touched(0x40),
    binding::Int(BC::IDC_AUDIO_PORT, RMC::AudioPort).Range(0, 65535).Touched(0x10),
    binding::Int(BC::IDC_TTL, RMC::TTL).Spin(BC::IDC_TTL_SPIN).Range(0, 255).Unsigned().Touched(0x8),
    binding::Int(BC::IDC_FREQUENCY, RTV::AnnouncementFrequency)
        .Spin(BC::IDC_FREQUENCY_SPIN)
        .Range(1, 100000)
        .Touched(0x80),
    binding::Int(BC::IDC_REFRESH, RV::MultipleIntrasSend)
        .Spin(BC::IDC_REFRESH_SPIN)
        .Range(1, 60)
        .Unsigned()
        .Touched(0x100),
};

// The operating systems whose units take a participants limit.
bool TakesParticipantLimit(int64_t system)
{
    return system == 3 || system == 5;
}

// The whole mask is compared, not one bit: desktops alone get the desktop topic, while desktops
// selected together with another kind, or a page without a sheet, get the other one.
uint32_t HelpOf(const CItemPropertyPage& page, uint32_t desktop, uint32_t other)
{
    return page.m_pSheet && page.m_pSheet->GetSelection().GetKindMask() == NODE_KIND_DESKTOP ? desktop : other;
}

} // namespace

// ---- CBaseBroadcastPage

CBaseBroadcastPage::CBaseBroadcastPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings,
                                       int16_t mainTable, int32_t videoCombo, int32_t audioCombo, int32_t link)
    : CBaseDesktopPage(templateId, helpId, bindings), m_mainTable(mainTable), m_videoCombo(videoCombo),
      m_audioCombo(audioCombo), m_linkId(link)
{
}

// The positions are taken before the base initialises the page, while the controls still stand
// where the template put them; the multicast page later hides a group and needs the original
// layout. A link id of 0 means the page has no link.
BOOL CBaseBroadcastPage::OnInitDialog()
{
    RememberControlPositions();
    const BOOL result = CNodePropertyPage::OnInitDialog();
    if (m_linkId)
        m_link.SubclassDlgItem(m_linkId, this);
    return result;
}

void CBaseBroadcastPage::LoadData()
{
    // The lists follow the selection's version; the bindings then pick the stored codes.
    if (auto* video = GetDlgItemAs<CComboBox>(m_videoCombo)) {
        // Emptied first, since the fill runs on each load and would otherwise repeat the entries.
        video->ResetContent();
        FillVideoCodecCombo(video);
    }
    if (auto* audio = GetDlgItemAs<CComboBox>(m_audioCombo)) {
        audio->ResetContent();
        FillAudioCodecCombo(audio);
    }
    CBaseDesktopPage::LoadData();
}

// Works from the general to the particular: the base's states, then everything off if no selected
// unit has a record in the page's main table, then the link. Derived pages call this first and add
// their own limits after it.
void CBaseBroadcastPage::ApplyControlKinds()
{
    CBaseDesktopPage::ApplyControlKinds();
    std::vector<uint8_t*> records;
    GetRecordsByKeys(GetSelectionKeys(), m_mainTable, records);
    if (records.empty())
        EnableAll(FALSE);
    // Has to follow EnableAll, which would switch the link off again: the bandwidth page stays
    // reachable even if nothing here can be edited. In a wizard the link is left alone, as
    // OnPageNotify does not follow it there.
    if (m_linkId && m_pSheet && !m_pSheet->IsWizardSheet())
        EnableControl(m_linkId, TRUE);
}

// One template in the selection is enough, even among ordinary units; this differs from HelpOf,
// which wants a mask of exactly one kind.
bool CBaseBroadcastPage::SelectionHasTemplate() const
{
    return m_pSheet && (m_pSheet->GetSelection().GetKindMask() & NODE_KIND_TEMPLATE) != 0;
}

// Handles only the click on the bandwidth link. Once the click is recognised the answer is TRUE,
// also when the other page is not opened, so it goes no further.
BOOL CBaseBroadcastPage::OnPageNotify(int32_t id, int32_t code)
{
    // The test for a link id of 0 keeps a page without a link from taking a message with id 0 as
    // its own.
    if (IsLoading() || id != m_linkId || code != STN_CLICKED || !m_linkId)
        return FALSE;
    // The bandwidth is set on its own page: over the same selection, once the changes
    // here are applied or dropped.
    CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
    // The question about pending changes comes last, so the user is not asked when there is no
    // document or the sheet is a wizard. A refusal leaves the user on this page.
    if (!doc || m_pSheet->IsWizardSheet() || !CDocumentSheets(*doc).QueryApplyPendingChanges())
        return TRUE;
    // The endpoints keep that page in their first category.
    SelectionInfo selection = m_pSheet->GetSelection();
    // Passes a local copy of the selection rather than the sheet's own object. The page is looked
    // up by its class name, so the text must match the name that page is registered under.
    CDocumentSheets(*doc).ShowProperties(&selection, true, PAGE_CATEGORY_OVX, FindPageClass("CBandwidthControlPage"),
                                         true);
    return TRUE;
}

// ---- CCallManagementMulticastPage

const PageClass CCallManagementMulticastPage::kClass =
    MakePageClass<CCallManagementMulticastPage>("CCallManagementMulticastPage");
const PageRegistration registeredMulticast(CCallManagementMulticastPage::kClass);

// RMC is the main table here: units without a record in it get the whole page disabled, the two
// format lists of the MC table included.
CCallManagementMulticastPage::CCallManagementMulticastPage()
    : CBaseBroadcastPage(M::IDD, M::kHelpOther, kMulticastBindings, RMC::kId, M::IDC_VIDEO_FORMAT, M::IDC_AUDIO_FORMAT,
                         M::IDC_BANDWIDTH_LINK)
{
}

// Both conditions must hold: the base's own version check and a selection that is hardware
// capable.
BOOL CCallManagementMulticastPage::CheckVersion(const SelectionInfo* selection)
{
    return CBaseDesktopPage::CheckVersion(selection) && IsHardwareCapableSelection(selection);
}

void CCallManagementMulticastPage::OnLoad()
{
    SetHelpID(HelpOf(*this, M::kHelpDesktop, M::kHelpOther));
}

// Decides whether the participants limit is shown. Every selected unit must have a hardware record
// with a suitable operating system, and the oldest version must be new enough; one unit that fails
// hides the field for the whole selection.
void CCallManagementMulticastPage::ApplyControlKinds()
{
    CBaseBroadcastPage::ApplyControlKinds();
    std::vector<uint8_t*> units;
    GetDeviceRecords(units, HW::kId);
    // Fewer records than selected keys means that some unit's system is unknown: three units with
    // two records hide the field before any system is read.
    bool limited = !units.empty() && units.size() >= GetSelectionKeys().size();
    const CBaseData* hardware = GetCachedTable(HW::kId);
    for (const uint8_t* unit : units) {
        int64_t system = 0;
        // Starting with limited makes the first failure final: later units are no longer read and
        // cannot turn it back to true. A failed read counts as unsuitable.
        limited = limited && hardware && CBindingEngine::ReadInt(*hardware, unit, HW::OperatingSystem, system) &&
                  TakesParticipantLimit(system);
    }
    int32_t lowest = 0, highest = 0;
    GetSelectionVersionRange(&lowest, &highest);
    // INT32_MAX has to be ruled out by name, as it would pass the comparison as a very new
    // version. The comparison is strict: a selection whose lowest version equals
    // kParticipantsVersion still has no limit.
    limited = limited && lowest != INT32_MAX && lowest > kParticipantsVersion;
    ShowControlGroup(M::IDC_PARTICIPANTS_LABEL, M::IDC_VIDEO_FORMAT_LABEL, limited, &m_participantsGroup);
    // A template in the selection locks the broadcast address. This comes after the base rules,
    // which could otherwise open it again.
    if (SelectionHasTemplate())
        EnableControl(M::IDC_ADDRESS, FALSE);
}

// ---- CCallManagementIPTVPage

const PageClass CCallManagementIPTVPage::kClass = MakePageClass<CCallManagementIPTVPage>("CCallManagementIPTVPage");
const PageRegistration registeredViewer(CCallManagementIPTVPage::kClass);

// The final 0 says there is no bandwidth link, so the base neither subclasses one nor reacts to
// it. TV is the main table, so without its records the frequency and refresh fields are disabled
// too, although they are stored elsewhere.
CCallManagementIPTVPage::CCallManagementIPTVPage()
    : CBaseBroadcastPage(V::IDD, V::kHelpOther, kViewerBindings, TV::kId, V::IDC_VIDEO_FORMAT, V::IDC_AUDIO_FORMAT, 0)
{
}

BOOL CCallManagementIPTVPage::CheckVersion(const SelectionInfo* selection)
{
    return CBaseDesktopPage::CheckVersion(selection) && IsHardwareCapableSelection(selection);
}

void CCallManagementIPTVPage::OnLoad()
{
    SetHelpID(HelpOf(*this, V::kHelpDesktop, V::kHelpOther));
}

// Takes only the restore button and hands everything else, and any message during loading, to the
// base.
BOOL CCallManagementIPTVPage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading() || id != V::IDC_RESTORE || code != BN_CLICKED)
        return CBaseBroadcastPage::OnPageNotify(id, code);
    // The defaults go into the controls only; nothing is stored at this point, so the user can
    // still change them.
    SetDlgItemText(V::IDC_FREQUENCY, std::to_string(kDefaultFrequency));
    SetDlgItemText(V::IDC_REFRESH, std::to_string(kDefaultRefresh));
    // The formats are selected by their stored code, not their position, because the lists are
    // filled according to the selection's version.
    SelectComboItemByData(GetDlgItemAs<CComboBox>(V::IDC_VIDEO_FORMAT), kDefaultVideo);
    SelectComboItemByData(GetDlgItemAs<CComboBox>(V::IDC_AUDIO_FORMAT), kDefaultAudio);
    // Marks all four groups explicitly rather than counting on the controls to report values set
    // by code.
    Touch(T_VIDEO | T_AUDIO | T_FREQUENCY | T_REFRESH);
    return TRUE;
}

// ---- CHDBroadcastPage

const PageClass CHDBroadcastPage::kClass = MakePageClass<CHDBroadcastPage>("CHDBroadcastPage");
const PageRegistration registeredBroadcast(CHDBroadcastPage::kClass);

CHDBroadcastPage::CHDBroadcastPage()
    : CBaseBroadcastPage(BC::IDD, BC::kHelpCorsa, kBroadcastBindings, RMC::kId, BC::IDC_VIDEO_FORMAT,
                         BC::IDC_AUDIO_FORMAT, BC::IDC_BANDWIDTH_LINK)
{
}

// There is no fallback: a selection of both kinds, or a page without a sheet, matches neither mask
// and keeps the topic set before, at first the constructor's Corsa one.
void CHDBroadcastPage::OnLoad()
{
    const uint64_t mask = m_pSheet ? m_pSheet->GetSelection().GetKindMask() : 0;
    if (mask == NODE_KIND_CORSA)
        SetHelpID(BC::kHelpCorsa);
    else if (mask == NODE_KIND_KIVO_HD)
        SetHelpID(BC::kHelpKivoHd);
}

// The address lock follows the base rules for the same reason as on the multicast page: the last
// call decides the control's state.
void CHDBroadcastPage::ApplyControlKinds()
{
    CBaseBroadcastPage::ApplyControlKinds();
    if (SelectionHasTemplate())
        EnableControl(BC::IDC_ADDRESS, FALSE);
}
