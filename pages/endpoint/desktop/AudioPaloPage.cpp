// The audio page of board 9: a configuration mode that presets the microphone inputs and
// the speakers, which the user may set alone in manual mode. Every box is bound: a box
// still mixed when the page writes leaves each unit its own value, whichever preset or
// group touched it.
#include "pages/endpoint/desktop/AudioPages.h"

#include "pages/endpoint/base/EndpointValueLists.h"
#include "res/StringTable.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/CommonControls.h"
#include "ui/DataExchange.h"

namespace {

using P = AudioPaloPageIds;
using MODE = tables::TARNHWPaloAudio;
using SPK = tables::RPXHWPaloAudio;
using IN = tables::RPXHWOstrelAudio;
using EA = tables::RPXDeskTopOstrelAudio;
using C = CConversationAudioPaloPage;
using namespace audio_pages;

// Each row's Touched flag marks the group a click belongs to. The flags matter beyond the
// bindings: OnAudioNotify raises several at once for a preset, and OnValidate reads them to decide
// which pairs of boxes to check. The radio row runs from IDC_MANUAL to IDC_SPEAKER_MODE, the same
// id range OnAudioNotify tests, so the mode buttons must keep consecutive ids.
const binding::Binding kBindings[] = {
    kSpeaker,
    kVolume,
    kMicrophone,
    binding::Check(P::IDC_HEADSET_EXTERNAL, SPK::HeadsetExternal).Touched(C::T_EXTERNAL),
    binding::Check(P::IDC_TOWER_SPEAKER, SPK::TowerSpeaker).Touched(C::T_TOWER),
    binding::Radio(P::IDC_MANUAL, P::IDC_SPEAKER_MODE, MODE::ConfigurationMode).Touched(C::T_MODE),
    binding::Check(P::IDC_LINE_IN, IN::Input2).Touched(C::T_LINE_IN),
    binding::Check(P::IDC_DESKTOP_CAMERA, IN::Input3).Touched(C::T_CAMERA),
    binding::Check(P::IDC_HEADSET, IN::Input1).Touched(C::T_HEADSET),
    binding::Check(P::IDC_AEC, EA::AEC).Touched(C::T_AEC),
    binding::Check(P::IDC_AGC, EA::AGC).Touched(C::T_AGC),
    binding::Check(P::IDC_ANS, EA::ANS).Touched(C::T_ANS),
};

// The groups a preset sets.
constexpr uint32_t kPresetGroups = C::T_MODE | C::T_LINE_IN | C::T_CAMERA | C::T_HEADSET | C::T_TOWER | C::T_EXTERNAL;
// The inputs of which OnValidate wants at least one ticked. A preset raises these flags too, so
// its result passes the same check as a manual choice.
constexpr uint32_t kOriginGroups = C::T_LINE_IN | C::T_CAMERA | C::T_HEADSET;
// CameraInLocalWindow of the units whose speaker preset takes the desktop camera.
constexpr int32_t kCameraInLocalWindow = 2;

} // namespace

const PageClass CConversationAudioPaloPage::kClass =
    MakePageClass<CConversationAudioPaloPage>("CConversationAudioPaloPage");
// Must stay below kClass: objects of one source file are initialised in the order they are
// defined, and the registration takes kClass.
const PageRegistration registeredPalo(CConversationAudioPaloPage::kClass);

CConversationAudioPaloPage::CConversationAudioPaloPage()
    : CConversationAudioBasePage(P::IDD, P::kHelpDesktop, kBindings, HARDWARE_GROUP_BOARD_9)
{
}

// Strips the suffix if the label already ends in it, then adds it again only for a missing device.
// Repeated loads therefore never pile up suffixes: with a suffix of 5 characters, a label of 20
// that carries it is cut to 15 and comes back as 20, or stays at 15 once the device is there.
void CConversationAudioPaloPage::MarkConnected(int32_t id, bool connected)
{
    CWnd* box = GetDlgItem(id);
    if (!box)
        return;
    const std::string suffix = LoadResString(IDS_NOT_CONNECTED_SUFFIX);
    std::string label = box->GetWindowText();
    // The length test has to come first: for a label shorter than the suffix the unsigned
    // subtraction would wrap and compare would throw.
    if (label.size() >= suffix.size() && label.compare(label.size() - suffix.size(), suffix.size(), suffix) == 0)
        label.resize(label.size() - suffix.size());
    box->SetWindowText(connected ? label : label + suffix);
}

// Sums up the selected units in two opposite ways: the tower speaker counts as connected only if
// every record reports it, while one record with setup model 1 is enough for a tower setup. Units
// reporting 1 and 0 thus get the "not connected" label.
void CConversationAudioPaloPage::OnLoad()
{
    const std::vector<uint8_t*> speakers = Records(SPK::kId);
    const CBaseData* table = GetCachedTable(SPK::kId);
    // Starts false without records, since the loop below can only clear it and an empty selection
    // would otherwise look connected.
    bool towerDetected = !speakers.empty();
    // Reset on each load because the loop only ever sets it; ApplyRules and the speaker preset
    // read it later.
    m_towerSetup = false;
    for (const uint8_t* r : speakers) {
        int64_t detected = 0, model = 0;
        // A missing table or an unreadable field counts as not detected, just like a stored 0.
        if (!table || !CBindingEngine::ReadInt(*table, r, SPK::TowerSpeakerDetected, detected) || detected == 0)
            towerDetected = false;
        if (table && CBindingEngine::ReadInt(*table, r, SPK::SetupModel, model) && model == 1)
            m_towerSetup = true;
    }
    const bool mainAudio = IsMainAudioDetected();
    MarkConnected(P::IDC_HEADSET_EXTERNAL, mainAudio);
    MarkConnected(P::IDC_TOWER_SPEAKER, towerDetected);
    MarkConnected(P::IDC_HEADSET, mainAudio);
    SetHelpID(IsDesktopsOnly() ? P::kHelpDesktop : P::kHelpId);
}

// The base rules run first, so that the states set here have the last word.
void CConversationAudioPaloPage::ApplyRules()
{
    CConversationAudioBasePage::ApplyRules();
    const bool manual = IsChecked(P::IDC_MANUAL);
    // The inputs and the speakers live in different tables, so each set of boxes is opened by the
    // records of its own table.
    const bool inputs = !Records(IN::kId).empty(), speakers = !Records(SPK::kId).empty();
    for (int32_t id : {P::IDC_DESKTOP_CAMERA, P::IDC_HEADSET, P::IDC_LINE_IN})
        EnableControl(id, inputs && manual);
    EnableControl(P::IDC_HEADSET_EXTERNAL, speakers && manual);
    // The tower speaker is the user's only on a tower setup ("Manual" shows as it loads only
    // when every unit is in manual mode).
    EnableControl(P::IDC_TOWER_SPEAKER, speakers && manual && m_towerSetup);
    const SelectionInfo* selection = m_pSheet ? &m_pSheet->GetSelection() : nullptr;
    // This can only switch the AGC box off; within the version range it keeps the state the
    // earlier rules gave it.
    if (!IsVersionInRange(selection, kGainFirstVersion, kGainLastVersion))
        EnableControl(P::IDC_AGC, FALSE);
}

// Handles clicks on the three mode buttons and returns FALSE for the rest. The preset only changes
// the boxes on screen and marks their groups; no record is written here.
BOOL CConversationAudioPaloPage::OnAudioNotify(int32_t id, int32_t code)
{
    if (code != BN_CLICKED || id < P::IDC_MANUAL || id > P::IDC_SPEAKER_MODE)
        return FALSE;
    if (!IsChecked(id))
        return TRUE;
    // For IDC_MANUAL neither branch below runs, so the preset keeps its initial values.
    AudioModeChecks preset;
    if (id == P::IDC_PRIVATE)
        preset = SetPrivateAudioMode();
    else if (id == P::IDC_SPEAKER_MODE)
        preset = SetSpeakerAudioMode(Merged(tables::RPXDeskTopAudio::CameraInLocalWindow), m_towerSetup ? 1 : 0);
    // Each state has three meanings: below 0 leaves the box alone, 0 clears it, and a value above
    // 0 ticks it.
    const std::pair<int32_t, int32_t> boxes[] = {{P::IDC_DESKTOP_CAMERA, preset.desktopCamera},
                                                 {P::IDC_HEADSET, preset.headset},
                                                 {P::IDC_HEADSET_EXTERNAL, preset.headsetExternal},
                                                 {P::IDC_TOWER_SPEAKER, preset.towerSpeaker},
                                                 {P::IDC_LINE_IN, preset.auxLineIn}};
    // A box the preset leaves alone keeps its state, a mixed one too.
    for (const auto& [box, state] : boxes)
        if (auto* button = GetDlgItemAs<CButton>(box); button && state >= 0)
            button->SetCheck(state ? BST_CHECKED : BST_UNCHECKED);
    // Marks all the preset's groups, also those whose box was left alone, so that OnValidate
    // checks the inputs and the speakers after any mode click.
    Touch(kPresetGroups);
    return TRUE;
}

// Wants one input and one speaker ticked, but only in groups the user or a preset has touched:
// units that already have none ticked do not block a change elsewhere on the page. When both sets
// are empty only the inputs are reported, because of the else.
void CConversationAudioPaloPage::OnValidate(CDataExchange* pDX)
{
    const std::string message = LoadResString(IDS_CHECK_ONE_IN_GROUP);
    if ((m_nModifiedGroups & kOriginGroups) && !IsChecked(P::IDC_LINE_IN) && !IsChecked(P::IDC_DESKTOP_CAMERA) &&
        !IsChecked(P::IDC_HEADSET))
        pDX->FailOn(P::IDC_DESKTOP_CAMERA, message);
    else if ((m_nModifiedGroups & (T_TOWER | T_EXTERNAL)) && !IsChecked(P::IDC_TOWER_SPEAKER) &&
             !IsChecked(P::IDC_HEADSET_EXTERNAL))
        pDX->FailOn(P::IDC_TOWER_SPEAKER, message);
}
