// The audio page of boards 1 to 4: the device for private listening or the loudspeaker
// (the units' device lists, intersected), the microphone source and its gain.
#include "pages/endpoint/desktop/AudioPages.h"

#include "pages/endpoint/base/ChangeCopies.h"
#include "pages/endpoint/base/EndpointValueLists.h"
#include "res/StringTable.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/CommonControls.h"
#include "ui/DataExchange.h"

#include <algorithm>

namespace {

using V = AudioTevloPageIds;
using DEV = tables::RPXHWTevloAudio;
using SW = tables::TARNHWTevloAudio;
using GAIN = tables::RPXDeskTopTevloAudio;
using namespace audio_pages;

// Only the gain and the shared controls are bound. The device lists, their two buttons and the
// microphone source depend on several fields at once, so OnLoad fills them and OnOK writes them by
// hand.
const binding::Binding kBindings[] = {
    kSpeaker,
    kVolume,
    kMicrophone,
    binding::Slider(V::IDC_MIC_GAIN, GAIN::MicGain, V::IDC_MIC_GAIN_LABEL)
        .Range(0, CConversationAudioBasePage::kMicGainMax)
        .Ticks(1, 1)
        .EnabledBy(V::IDC_MICROPHONE)
        .Touched(CConversationAudioTevloPage::T_GAIN),
};

// The devices every unit lists, in the first unit's order (names compared exactly).
std::vector<std::string> CommonDevices(CItemPropertyPage& page, const std::vector<uint8_t*>& units,
                                       const AnyField& field)
{
    const CBaseData* table = page.GetCachedTable(DEV::kId);
    std::vector<std::string> common;
    // Without the table the loop does not run and the result is empty, which ApplyRules later
    // treats as a list with no devices.
    for (size_t u = 0; table && u < units.size(); ++u) {
        std::string text;
        CBindingEngine::ReadText(*table, units[u], field, text);
        std::vector<std::string> devices;
        SplitCommaList(devices, text);
        // The first unit sets the candidates and each later one only removes some: "A,B,C"
        // followed by "C,A" leaves A and C, in that order.
        if (u == 0)
            common = devices;
        else
            std::erase_if(common, [&](const std::string& d) { return FindStringInArray(devices, d) < 0; });
    }
    return common;
}

// Builds the comma text that FindInCommaLists searches: A and C become "A,C", and no devices give
// an empty text, which ApplyRules uses to close the list and its button.
std::string Joined(const std::vector<std::string>& devices)
{
    std::string joined;
    for (const std::string& d : devices)
        joined += (joined.empty() ? "" : ",") + d;
    return joined;
}

// True only for a real device: no combo, no selection and the mixed entry all fail. The marker is
// widened through int64_t so that a negative value keeps its sign in all 64 bits before the
// unsigned comparison.
bool ShowsDevice(CComboBox* combo)
{
    return combo && combo->GetCurSel() >= 0 && combo->GetItemData(combo->GetCurSel()) != uint64_t(int64_t(MERGE_MIXED));
}

} // namespace

const PageClass CConversationAudioTevloPage::kClass =
    MakePageClass<CConversationAudioTevloPage>("CConversationAudioTevloPage");
const PageRegistration registeredTevlo(CConversationAudioTevloPage::kClass);

CConversationAudioTevloPage::CConversationAudioTevloPage()
    : CConversationAudioBasePage(V::IDD, V::kHelpId, kBindings, HARDWARE_GROUP_BOARDS_1_4)
{
    // OnLoad and OnOK work on these two tables by hand instead of through a binding, so the page
    // names them itself.
    WatchDeviceTable(DEV::kId);
    WatchDeviceTable(SW::kId);
}

// The order matters: the common lists are built and put into the combos first, and only then is
// the stored device looked up in them to choose a list, an entry and a button.
void CConversationAudioTevloPage::OnLoad()
{
    auto* privateList = GetDlgItemAs<CComboBox>(V::IDC_PRIVATE_LIST);
    auto* speakerList = GetDlgItemAs<CComboBox>(V::IDC_SPEAKER_LIST);
    const std::vector<uint8_t*> units = Records(DEV::kId);
    const std::vector<std::string> privates = CommonDevices(*this, units, DEV::PrivateDevicesList);
    const std::vector<std::string> speakers = CommonDevices(*this, units, DEV::SpeakerDevicesList);
    // The joined text and the combo come from the same vector. The index found in the text is used
    // below to select the combo's entry, so the two must keep the same order.
    m_privateList = Joined(privates);
    m_speakerList = Joined(speakers);
    for (const auto& [combo, devices] : {std::pair{privateList, &privates}, std::pair{speakerList, &speakers}})
        if (combo) {
            // Cleared first, or a second load would add the devices again.
            combo->ResetContent();
            FillComboFromArray(combo, *devices);
        }

    const int32_t autoSwitch = Merged(SW::AutoSwitchAudioWithCamera), active = Merged(DEV::ActiveMicrophone);
    // Switching with the camera outranks the active microphone: with autoSwitch 1 the value of
    // active is not looked at, with 0 and active 1 the line level button is checked. Any other
    // result, such as units that differ, passes 0, which is none of the buttons.
    CheckRadioButton(V::IDC_CAMERA_MIC, V::IDC_SWITCH_WITH_CAMERA,
                     autoSwitch == 1 ? V::IDC_SWITCH_WITH_CAMERA
                     : active == 0   ? V::IDC_CAMERA_MIC
                     : active == 1   ? V::IDC_LINE_LEVEL
                                     : 0);

    const std::string device = MergedText(*this, units, DEV::Device);
    int32_t index = -1;
    // 1 means the device is in the private list, 2 in the speaker list, 0 in neither. Unset and
    // mixed markers are not device names, so they skip the search.
    const int found = device == MERGE_TEXT_UNSET || device == MERGE_TEXT_MIXED
                          ? 0
                          : FindInCommaLists(device, m_privateList, m_speakerList, &index);
    // The list that does not hold the device gets its first entry if nothing is selected there. A
    // user who then presses the other button already has a device showing, and OnValidate accepts
    // it.
    if (found == 1) {
        SelectComboItemByData(privateList, index);
        if (speakerList && speakerList->GetCurSel() < 0 && speakerList->GetCount() > 0)
            speakerList->SetCurSel(0);
    } else if (found == 2) {
        if (privateList && privateList->GetCurSel() < 0 && privateList->GetCount() > 0)
            privateList->SetCurSel(0);
        SelectComboItemByData(speakerList, index);
    } else {
        // With no device common to the units, both lists get the mixed marker. ShowsDevice refuses
        // it, so a click on a device button must be followed by a real choice before the page
        // validates.
        SelectComboItemByData(privateList, MERGE_MIXED);
        SelectComboItemByData(speakerList, MERGE_MIXED);
    }
    // Private listening is also the button shown when the device was not found; without a click
    // T_DEVICE stays clear and the units keep their device.
    CheckRadioButton(V::IDC_PRIVATE, V::IDC_SPEAKER_DEVICE, found == 2 ? V::IDC_SPEAKER_DEVICE : V::IDC_PRIVATE);
    SetHelpID(V::kHelpId);
}

void CConversationAudioTevloPage::ApplyRules()
{
    CConversationAudioBasePage::ApplyRules();
    const bool devices = !Records(DEV::kId).empty();
    const bool speaker = IsChecked(V::IDC_SPEAKER_DEVICE);
    // A list without devices goes with its button.
    const bool privates = devices && !m_privateList.empty(), speakers = devices && !m_speakerList.empty();
    EnableControl(V::IDC_PRIVATE, privates);
    EnableControl(V::IDC_SPEAKER_DEVICE, speakers);
    // Each list follows its own button, so at most one of the two is open at a time.
    EnableControl(V::IDC_PRIVATE_LIST, privates && !speaker);
    EnableControl(V::IDC_SPEAKER_LIST, speakers && speaker);
    // The microphone source can be chosen only with the loudspeaker. The first two buttons need
    // device records, the third needs records of the switch table, where its value is kept.
    EnableControl(V::IDC_CAMERA_MIC, devices && speaker);
    EnableControl(V::IDC_LINE_LEVEL, devices && speaker);
    EnableControl(V::IDC_SWITCH_WITH_CAMERA, !Records(SW::kId).empty() && speaker);
}

BOOL CConversationAudioTevloPage::OnAudioNotify(int32_t id, int32_t code)
{
    if ((id == V::IDC_PRIVATE_LIST || id == V::IDC_SPEAKER_LIST) && code == CBN_SELCHANGE) {
        // Landing on the mixed entry is no choice, so it does not mark the group, though the
        // message still counts as handled.
        if (ShowsDevice(GetDlgItemAs<CComboBox>(id)))
            Touch(T_DEVICE);
        return TRUE;
    }
    if (code != BN_CLICKED)
        return FALSE;
    if (id == V::IDC_PRIVATE || id == V::IDC_SPEAKER_DEVICE) {
        // The button alone changes the device: OnOK takes it from the list of the checked button,
        // so a click counts even if neither list moved.
        Touch(T_DEVICE);
        return TRUE;
    }
    // Relies on the three microphone buttons having consecutive ids, as the radio call in OnLoad
    // does.
    if (id >= V::IDC_CAMERA_MIC && id <= V::IDC_SWITCH_WITH_CAMERA) {
        Touch(T_MIC_ORIGIN);
        return TRUE;
    }
    return FALSE;
}

void CConversationAudioTevloPage::OnValidate(CDataExchange* pDX)
{
    auto* privateList = GetDlgItemAs<CComboBox>(V::IDC_PRIVATE_LIST);
    auto* speakerList = GetDlgItemAs<CComboBox>(V::IDC_SPEAKER_LIST);
    // Both selections are stored before the early return, so they are up to date even when the
    // device group was not touched.
    GetComboSelection(privateList, &m_privateSelection);
    GetComboSelection(speakerList, &m_speakerSelection);
    if (!(m_nModifiedGroups & T_DEVICE))
        return;
    // Only the list of the checked button has to show a device; the other may stay mixed.
    if (IsChecked(V::IDC_PRIVATE) && !ShowsDevice(privateList))
        pDX->FailOn(V::IDC_PRIVATE_LIST, LoadResString(IDS_CHOOSE_AUDIO_DEVICE));
    else if (IsChecked(V::IDC_SPEAKER_DEVICE) && !ShowsDevice(speakerList))
        pDX->FailOn(V::IDC_SPEAKER_LIST, LoadResString(IDS_CHOOSE_AUDIO_DEVICE));
}

// After the base has done its part, writes the microphone source and the device by hand, each only
// if its group was touched.
void CConversationAudioTevloPage::OnOK()
{
    CConversationAudioBasePage::OnOK();
    if (!m_pSheet)
        return;
    const std::vector<uint8_t*> units = Records(DEV::kId);
    // The switch is written as 0 for the other two buttons as well. OnLoad lets a stored 1 win, so
    // a unit with the switch on that is given line level must get 0 here along with
    // ActiveMicrophone 1, or it would show the switch again at the next load.
    if (m_nModifiedGroups & T_MIC_ORIGIN)
        WriteCopies(*this, m_pSheet->GetUpdates(), SW::kId, Records(SW::kId), [&](CBaseData& table, uint8_t* copy) {
            return SetIntWhereDiffers(table, copy, SW::AutoSwitchAudioWithCamera,
                                      IsChecked(V::IDC_SWITCH_WITH_CAMERA) ? 1 : 0);
        });
    // -1 stands for the switch button or no button at all: ActiveMicrophone then keeps each unit's
    // value.
    const int32_t active = IsChecked(V::IDC_CAMERA_MIC) ? 0 : IsChecked(V::IDC_LINE_LEVEL) ? 1 : -1;
    auto* combo = GetDlgItemAs<CComboBox>(IsChecked(V::IDC_PRIVATE) ? V::IDC_PRIVATE_LIST : V::IDC_SPEAKER_LIST);
    // ShowsDevice also covers a missing combo, which is why the next line may use the pointer
    // whenever device is true.
    const bool device = (m_nModifiedGroups & T_DEVICE) && ShowsDevice(combo);
    // The name is stored, not the position, since the position belongs to the merged list and can
    // differ in a unit's own list.
    const std::string chosen = device ? combo->GetItemText(combo->GetCurSel()) : std::string();
    // Both fields go through one pass over the units, and the result tells whether either of them
    // changed in the copy.
    WriteCopies(*this, m_pSheet->GetUpdates(), DEV::kId, units, [&](CBaseData& table, uint8_t* copy) {
        bool changed = false;
        if (active >= 0 && (m_nModifiedGroups & T_MIC_ORIGIN))
            changed = SetIntWhereDiffers(table, copy, DEV::ActiveMicrophone, active);
        // The write stands left of the || on purpose: the other way round, a changed microphone
        // would skip the device.
        if (device)
            changed = SetTextWhereDiffers(table, copy, DEV::Device, chosen) || changed;
        return changed;
    });
}
