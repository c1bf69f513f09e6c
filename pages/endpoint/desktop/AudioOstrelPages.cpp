// The audio pages of the group systems' boards (5 to 8) and of the software client (11 to
// 14): both choose the microphone among inputs that the RPXHWOstrelAudio record holds as
// one flag each, so the choice is the pages' own code; the rest is their tables.
#include "pages/endpoint/desktop/AudioPages.h"

#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/ChangeCopies.h"
#include "pages/endpoint/base/EndpointValueLists.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/CommonControls.h"

namespace {

using O = AudioOstrelPageIds;
using S = AudioSWOnlyPageIds;
using HW = tables::RPXHWGeneral;
using IN = tables::RPXHWOstrelAudio;
using MIX = tables::TARNHWOstrelAudio;
using EA = tables::RPXDeskTopOstrelAudio;
using namespace audio_pages;

// The microphone buttons have no binding here: their choice is spread over three fields, which
// OnLoad reads and OnOK writes. The mixing choice is a single field, bound to the whole run of
// buttons from IDC_NO_MIXING to IDC_EXTERNAL_PHONE.
const binding::Binding kOstrelBindings[] = {
    kSpeaker,
    kVolume,
    kMicrophone,
    binding::Radio(O::IDC_NO_MIXING, O::IDC_EXTERNAL_PHONE, MIX::MixingMode)
        .Touched(CConversationAudioOstrelPage::T_MIXING),
    binding::Check(O::IDC_AEC, EA::AEC).Touched(CConversationAudioOstrelPage::T_AEC),
    binding::Check(O::IDC_AGC, EA::AGC).Touched(CConversationAudioOstrelPage::T_AGC),
    binding::Check(O::IDC_ANS, EA::ANS).Touched(CConversationAudioOstrelPage::T_ANS),
};

// The Touched bits of the page itself are low ones, clear of the block's 0x400 to 0x1000, since
// both kinds are used in one table.
const binding::Binding kSWOnlyBindings[] = {
    kSpeaker,
    kVolume,
    kMicrophone,
    binding::Check(S::IDC_AEC, EA::AEC).Touched(CConversationAudioSWOnlyPage::T_AEC),
    binding::Radio(S::IDC_QUIET, S::IDC_NOISY, EA::AECMode).Touched(CConversationAudioSWOnlyPage::T_ENVIRONMENT),
};

// The boards whose camera has no microphone of its own; the board whose tabletop
// microphone needs the main audio.
constexpr int32_t kNoCameraMicFirst = 5, kNoCameraMicLast = 7, kTabletopNeedsMainAudio = 8;

// Writes each input flag into the units' RPXHWOstrelAudio copies, where it differs.
void WriteInputs(CConversationAudioBasePage& page, CDataSet& updates, const std::vector<uint8_t*>& units,
                 std::initializer_list<std::pair<AnyField, bool>> inputs)
{
    WriteCopies(page, updates, IN::kId, units, [&](CBaseData& table, uint8_t* copy) {
        bool changed = false;
        // The call stands on the left of ||, so it runs for every field. With the operands
        // swapped, the first change would keep the remaining flags from being written.
        for (const auto& [field, on] : inputs)
            changed = SetIntWhereDiffers(table, copy, field, on ? 1 : 0) || changed;
        return changed;
    });
}

} // namespace

// ---- the group systems' boards

const PageClass CConversationAudioOstrelPage::kClass =
    MakePageClass<CConversationAudioOstrelPage>("CConversationAudioOstrelPage");
// Must stay below kClass: objects at this level are initialized in the order of their definitions,
// and this one is built from kClass.
const PageRegistration registeredOstrel(CConversationAudioOstrelPage::kClass);

CConversationAudioOstrelPage::CConversationAudioOstrelPage()
    : CConversationAudioBasePage(O::IDD, O::kHelpId, kOstrelBindings, HARDWARE_GROUP_BOARDS_5_8)
{
    // No binding of this page names a field of this table, so the page asks to watch it itself.
    WatchDeviceTable(IN::kId);
}

BOOL CConversationAudioOstrelPage::OnInitDialog()
{
    // Positions are remembered before the base's initialization and so before OnLoad hides a
    // button and moves those below it.
    RememberControlPositions();
    return CConversationAudioBasePage::OnInitDialog();
}

void CConversationAudioOstrelPage::OnLoad()
{
    // Both start as available on each load, and a single unit with an unsuitable board is enough
    // to withdraw a button for the whole selection.
    m_cameraAvailable = m_tabletopAvailable = true;
    const CBaseData* boards = GetCachedTable(HW::kId);
    for (const uint8_t* board : Records(HW::kId)) {
        int64_t type = 0;
        // A board whose type cannot be read withdraws nothing.
        if (!boards || !CBindingEngine::ReadInt(*boards, board, HW::BoardType, type))
            continue;
        // Only the low byte is compared: a stored 0x0105 counts as board 5 and takes the camera
        // microphone away.
        type &= 0xFF;
        if (type >= kNoCameraMicFirst && type <= kNoCameraMicLast)
            m_cameraAvailable = false;
        // IsMainAudioDetected looks at the boards of all the selected units, not just at this one.
        if (type == kTabletopNeedsMainAudio && !IsMainAudioDetected())
            m_tabletopAvailable = false;
    }
    // A button that goes leaves its place to the ones below it; the mixing group stays.
    ShowControlGroup(O::IDC_TABLETOP_MIC, O::IDC_CAMERA_MIC, m_tabletopAvailable, &m_tabletopShown);
    // The second id is the start of the next button's group, where this group ends.
    ShowControlGroup(O::IDC_CAMERA_MIC, O::IDC_LINE_IN, m_cameraAvailable, &m_cameraShown);

    // The input numbers do not follow the order of the buttons: Input2 is the line-in and Input3
    // the camera. The software client's page gives Input1 and Input3 other meanings.
    const std::pair<int32_t, AnyField> origins[] = {
        {O::IDC_TABLETOP_MIC, IN::Input1}, {O::IDC_CAMERA_MIC, IN::Input3}, {O::IDC_LINE_IN, IN::Input2}};
    // Each button shows its own flag, so none is checked when no merged value is 1, and more than
    // one can be when several flags are set.
    for (const auto& [id, field] : origins)
        if (auto* radio = GetDlgItemAs<CButton>(id))
            radio->SetCheck(Merged(field) == 1 ? BST_CHECKED : BST_UNCHECKED);
    // Each load applies the mixing rule afresh: a line-in shown forces "No Mixing" on screen,
    // which is written only when the mixing group is touched again.
    m_lineInState = -1;
    SetHelpID(O::kHelpId);
}

// The base sets the slider labels, then the microphone and mixing buttons are enabled from the
// records present and the current choice. Choosing line-in disables the mixing group and moves it
// to "No Mixing".
void CConversationAudioOstrelPage::ApplyRules()
{
    CConversationAudioBasePage::ApplyRules();
    const bool inputs = !Records(IN::kId).empty();
    EnableControl(O::IDC_TABLETOP_MIC, inputs && m_tabletopAvailable);
    EnableControl(O::IDC_CAMERA_MIC, inputs && m_cameraAvailable);
    EnableControl(O::IDC_LINE_IN, inputs);

    const bool mixing = !Records(MIX::kId).empty();
    const bool lineIn = IsChecked(O::IDC_LINE_IN);
    for (int32_t id = O::IDC_NO_MIXING; id <= O::IDC_EXTERNAL_PHONE; ++id)
        EnableControl(id, mixing && !lineIn);
    if (!mixing)
        return;
    // Acts only as line-in becomes the choice. A later click elsewhere on the page finds the state
    // already 1 and does not reset the group again.
    if (lineIn && m_lineInState != 1) {
        CheckRadioButton(O::IDC_NO_MIXING, O::IDC_EXTERNAL_PHONE, O::IDC_NO_MIXING);
        Touch(T_MIXING);
    }
    m_lineInState = lineIn ? 1 : 0;
}

BOOL CConversationAudioOstrelPage::OnAudioNotify(int32_t id, int32_t code)
{
    // The three microphone ids are consecutive, 5155 to 5157, so a range test covers them.
    if (code != BN_CLICKED || id < O::IDC_TABLETOP_MIC || id > O::IDC_LINE_IN)
        return FALSE;
    Touch(T_ORIGIN);
    return TRUE;
}

void CConversationAudioOstrelPage::OnOK()
{
    CConversationAudioBasePage::OnOK();
    // Without a touch of the microphone group nothing is written, so units whose inputs differ
    // keep their own. With one, all three flags are written together: choosing line-in gives
    // Input1 = 0, Input2 = 1 and Input3 = 0.
    if (m_pSheet && (m_nModifiedGroups & T_ORIGIN))
        WriteInputs(*this, m_pSheet->GetUpdates(), Records(IN::kId),
                    {{IN::Input1, IsChecked(O::IDC_TABLETOP_MIC)},
                     {IN::Input2, IsChecked(O::IDC_LINE_IN)},
                     {IN::Input3, IsChecked(O::IDC_CAMERA_MIC)}});
}

// ---- the software client

const PageClass CConversationAudioSWOnlyPage::kClass =
    MakePageClass<CConversationAudioSWOnlyPage>("CConversationAudioSWOnlyPage");
const PageRegistration registeredSWOnly(CConversationAudioSWOnlyPage::kClass);

CConversationAudioSWOnlyPage::CConversationAudioSWOnlyPage()
    : CConversationAudioBasePage(S::IDD, S::kHelpId, kSWOnlyBindings, HARDWARE_GROUP_BOARDS_11_14)
{
    WatchDeviceTable(IN::kId);
}

void CConversationAudioSWOnlyPage::OnLoad()
{
    // On this page Input3 stands for the sound card and Input1 for the USB camera. If both merged
    // values are 1, the sound card is shown; if neither is, the id 0 leaves both buttons
    // unchecked.
    const int32_t soundCard = Merged(IN::Input3), camera = Merged(IN::Input1);
    CheckRadioButton(S::IDC_SOUND_CARD_MIC, S::IDC_USB_CAMERA_MIC,
                     soundCard == 1 ? S::IDC_SOUND_CARD_MIC
                     : camera == 1  ? S::IDC_USB_CAMERA_MIC
                                    : 0);
    // The environment choice is kept in the records but never offered.
    for (int32_t id : {S::IDC_ENVIRONMENT_LINE, S::IDC_ENVIRONMENT_GROUP, S::IDC_QUIET, S::IDC_MEDIUM, S::IDC_NOISY,
                       S::IDC_ENVIRONMENT_END})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
    // A special topic needs a selection of exactly that one kind; a mixed one keeps the general
    // topic.
    uint32_t help = S::kHelpId;
    if (m_pSheet && m_pSheet->GetSelection().GetKindMask() == NODE_KIND_CORSA)
        help = S::kHelpCorsa;
    else if (m_pSheet && m_pSheet->GetSelection().GetKindMask() == NODE_KIND_KIVO_HD)
        help = S::kHelpKivoHd;
    SetHelpID(help);
}

// Enabling goes in steps: input records allow the sound card button, the detected main audio also
// the camera button, and the sound card choice the echo canceller. The checks are read afresh on
// each run, so a click on either microphone updates the rest.
void CConversationAudioSWOnlyPage::ApplyRules()
{
    CConversationAudioBasePage::ApplyRules();
    const bool inputs = !Records(IN::kId).empty();
    EnableControl(S::IDC_SOUND_CARD_MIC, inputs);
    EnableControl(S::IDC_USB_CAMERA_MIC, inputs && IsMainAudioDetected());
    // The echo canceller serves the sound card's microphone only.
    const bool echo = !Records(EA::kId).empty() && IsChecked(S::IDC_SOUND_CARD_MIC);
    EnableControl(S::IDC_AEC, echo);
    // The environment buttons need the echo canceller box checked as well. They are enabled by
    // this rule although OnLoad hides them.
    for (int32_t id = S::IDC_QUIET; id <= S::IDC_NOISY; ++id)
        EnableControl(id, echo && IsChecked(S::IDC_AEC));
}

BOOL CConversationAudioSWOnlyPage::OnAudioNotify(int32_t id, int32_t code)
{
    if (code != BN_CLICKED || (id != S::IDC_SOUND_CARD_MIC && id != S::IDC_USB_CAMERA_MIC))
        return FALSE;
    Touch(T_ORIGIN);
    return TRUE;
}

void CConversationAudioSWOnlyPage::OnOK()
{
    CConversationAudioBasePage::OnOK();
    // Input2 has no button on this page and is left as the record has it. The other two flags are
    // written together, so choosing one microphone clears the other.
    if (m_pSheet && (m_nModifiedGroups & T_ORIGIN))
        WriteInputs(*this, m_pSheet->GetUpdates(), Records(IN::kId),
                    {{IN::Input3, IsChecked(S::IDC_SOUND_CARD_MIC)}, {IN::Input1, IsChecked(S::IDC_USB_CAMERA_MIC)}});
}
