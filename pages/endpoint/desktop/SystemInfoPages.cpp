// "System Info" and "Camera " of the desktop models: what the unit reports of its machine.
#include "pages/endpoint/desktop/SystemPages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/EndpointValueLists.h"
#include "pages/endpoint/desktop/SystemPagesIds.h"
#include "res/StringTable.h"
#include "sheet/MultiPropertySheet.h"

#include <iterator>

namespace {

using I = HWBoardInfoPageIds;
using C = HWCameraPageIds;
using HW = tables::RPXHWGeneral;
using Cam = tables::RPXHWCamera;

// The board types by code; 11 to 14 are the machines without a board.
constexpr uint32_t kBoardNames[] = {
    IDS_BOARD_UNKNOWN,       IDS_BOARD_TEVLO_75,      IDS_BOARD_TEVLO_100,     IDS_BOARD_TEVLO_150,
    IDS_BOARD_MIVRA_25,      IDS_BOARD_OSTREL_1000,   IDS_BOARD_OSTREL_2000,   IDS_BOARD_OSTREL_3000,
    IDS_BOARD_TEVLO_384,     IDS_BOARD_PALO,          IDS_BOARD_PALO,          IDS_BOARD_SOFTWARE_ONLY,
    IDS_BOARD_SOFTWARE_ONLY, IDS_BOARD_SOFTWARE_ONLY, IDS_BOARD_SOFTWARE_ONLY,
};
// The reported code is the index: 0 is Windows NT and 5 is Windows XP, so the order of the entries
// must not change.
constexpr uint32_t kSystemNames[] = {IDS_OS_WINDOWS_NT,   IDS_OS_WINDOWS_95, IDS_OS_WINDOWS_98,
                                     IDS_OS_WINDOWS_2000, IDS_OS_WINDOWS_ME, IDS_OS_WINDOWS_XP};
constexpr uint32_t kPaloModels[] = {IDS_PALO_STANDARD, IDS_PALO_PROFESSIONAL};
// Both codes have the Palo name in kBoardNames, at positions 9 and 10; the two lists have to
// agree.
constexpr int32_t kPaloBoards[] = {9, 10};
constexpr int32_t kNoCameraBoard = 11;

// A merged code by its name: "N/A" when mixed or unset, the unset marker for a code no
// name has.
template <size_t N>
std::string NameOf(int32_t merged, const uint32_t (&names)[N])
{
    if (merged == MERGE_UNSET || merged == MERGE_MIXED)
        return MERGE_TEXT_MIXED;
    // Keeps the lookup inside the array. With the fifteen board names, code 14 is the last that
    // gets a name and 15 gives the unset marker.
    if (merged < 0 || size_t(merged) >= N)
        return MERGE_TEXT_UNSET;
    return LoadResString(names[merged]);
}

// Folds one field of many records into a single value. Records whose field can't be read are
// passed over, and without a table or records the result stays MERGE_UNSET. The records must
// belong to the field's own table, since that table is used to read them.
int32_t MergedOf(const CItemPropertyPage& page, const std::vector<uint8_t*>& records, const AnyField& field,
                 bool byte = false)
{
    int32_t merged = MERGE_UNSET;
    const CBaseData* table = page.GetCachedTable(field.table);
    for (const uint8_t* r : records) {
        int64_t v = 0;
        // With byte set only the low eight bits count, so a stored 0x105 merges as 5 and -1 as
        // 255.
        if (table && CBindingEngine::ReadInt(*table, r, field, v))
            MergeIntValue(&merged, int32_t(byte ? v & 0xFF : v));
    }
    return merged;
}

} // namespace

// ---------------------------------------------------------------- System Info

const PageClass CHWBoardInfoPage::kClass = MakePageClass<CHWBoardInfoPage>("CHWBoardInfoPage");
const PageRegistration registeredBoardInfo(CHWBoardInfoPage::kClass);

CHWBoardInfoPage::CHWBoardInfoPage() : CBaseDesktopPage(I::IDD, I::kHelpId)
{
    // These are the three tables OnLoad reads from; a table added there belongs here as well.
    WatchDeviceTable(HW::kId);
    WatchDeviceTable(tables::RPXHWPaloAudio::kId);
    WatchTable(tables::TARN::kId);
}

BOOL CHWBoardInfoPage::OnInitDialog()
{
    RememberControlPositions();
    return CNodePropertyPage::OnInitDialog();
}

std::string CHWBoardInfoPage::FormatAppVersion(int32_t merged)
{
    // The two markers are numbers themselves, so they are sorted out before the value is turned
    // into digits.
    if (merged == MERGE_UNSET || merged == MERGE_MIXED)
        return MERGE_TEXT_MIXED;
    const std::string digits = std::to_string(merged);
    // From 50000 on the digits split 1-3-3: 5000123 becomes "5.000.123", while 60000 has only five
    // digits and gives "N/A". Digits after the seventh are dropped.
    if (merged >= 50000)
        return digits.size() < 7 ? MERGE_TEXT_MIXED
                                 : digits.substr(0, 1) + "." + digits.substr(1, 3) + "." + digits.substr(4, 3);
    // Below 50000 the digits split 1-2: 450 becomes "4.50", a longer 4501 also shows "4.50", and
    // 45 is too short.
    return digits.size() < 3 ? MERGE_TEXT_MIXED : digits.substr(0, 1) + "." + digits.substr(1, 2);
}

void CHWBoardInfoPage::OnLoad()
{
    std::vector<uint8_t*> boards;
    GetDeviceRecords(boards, HW::kId);
    // Kept in a variable because it decides two things: the board name shown and whether the Palo
    // line appears.
    const int32_t board = MergedOf(*this, boards, HW::BoardType);
    const int32_t multicast = MergedOf(*this, boards, HW::MultiCastInstalled);
    std::string hardwareId = MERGE_TEXT_UNSET;
    // Starts from the unset marker, which is what the page shows when there is no table or no
    // record gives an id.
    if (const CBaseData* table = GetCachedTable(HW::kId))
        for (const uint8_t* r : boards) {
            std::string id;
            if (CBindingEngine::ReadText(*table, r, HW::HWUniqueID, id))
                MergeStringValue(&hardwareId, id, true, false);
        }
    SetDlgItemText(I::IDC_BOARD_TYPE, NameOf(board, kBoardNames));
    SetDlgItemText(I::IDC_OPERATING_SYSTEM, NameOf(MergedOf(*this, boards, HW::OperatingSystem, true), kSystemNames));
    // Only a merged 1 or 0 is an answer; differing units, no records and other codes all show the
    // mixed text.
    SetDlgItemText(I::IDC_MULTICAST, multicast == 1   ? LoadResString(IDS_INFO_YES)
                                     : multicast == 0 ? LoadResString(IDS_INFO_NO)
                                                      : std::string(MERGE_TEXT_MIXED));
    SetDlgItemText(I::IDC_HARDWARE_ID, hardwareId);

    // The merged code is tested, so units with differing boards have no Palo line, even when one
    // is a 9 and the other a 10.
    const bool palo = std::find(std::begin(kPaloBoards), std::end(kPaloBoards), board) != std::end(kPaloBoards);
    if (palo) {
        std::vector<uint8_t*> audio;
        GetDeviceRecords(audio, tables::RPXHWPaloAudio::kId);
        SetDlgItemText(I::IDC_PALO_MODEL,
                       NameOf(MergedOf(*this, audio, tables::RPXHWPaloAudio::SetupModel, true), kPaloModels));
    }
    // Runs for both outcomes, so a reload can bring the line back. The page's own flag goes along
    // by address and starts at 1, for a line that is visible in the template.
    ShowControlGroup(I::IDC_PALO_MODEL_LABEL, I::IDC_HARDWARE_ID_LABEL, palo, &m_paloLine);

    std::vector<uint8_t*> units;
    // The application version comes from the units' own records, found by the selection's keys,
    // and not from the device records used above.
    GetRecordsByKeys(GetSelectionKeys(), tables::TARN::kId, units);
    SetDlgItemText(I::IDC_APP_VERSION, FormatAppVersion(MergedOf(*this, units, tables::TARN::AppVersion)));

    // A Corsa has no multicast of its own to report.
    const bool corsa = m_pSheet && (m_pSheet->GetSelection().GetKindMask() & NODE_KIND_CORSA);
    // Label and value are set to shown as well as hidden, so that a reload without a Corsa undoes
    // an earlier hiding.
    for (int32_t id : {I::IDC_MULTICAST_LABEL, I::IDC_MULTICAST})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(corsa ? SW_HIDE : SW_SHOW);
    SetHelpByModel<I>(*this);
}

// ---------------------------------------------------------------- Camera

namespace {

// Only these two check boxes are bound, each to a different table. Camera type and port have no
// binding: OnLoad fills them by hand.
const binding::Binding kCameraBindings[] = {
    binding::Check(C::IDC_REMOTE_CONTROL, tables::RPXDeskTopCamera::RemoteSideCameraControl)
        .Touched(CHWCameraPage::T_REMOTE_CONTROL),
    binding::Check(C::IDC_FOLLOW_AUDIO, Cam::QLMActivate).Touched(CHWCameraPage::T_FOLLOW_AUDIO),
};

} // namespace

const PageClass CHWCameraPage::kClass = MakePageClass<CHWCameraPage>("CHWCameraPage");
const PageRegistration registeredCamera(CHWCameraPage::kClass);

CHWCameraPage::CHWCameraPage() : CBaseDesktopPage(C::IDD, C::kHelpId, kCameraBindings)
{
}

BOOL CHWCameraPage::OnInitDialog()
{
    RememberControlPositions();
    return CNodePropertyPage::OnInitDialog();
}

// One unit with board 11 is enough to drop the page for the whole selection. With no server, or no
// board records, nothing speaks against the page and it stays.
BOOL CHWCameraPage::IsApplicable(const SelectionInfo* selection)
{
    if (!CBaseDesktopPage::IsApplicable(selection))
        return FALSE;
    // A machine with the software client only has no camera of its own to set up.
    CKernelData* server = GetKernelData(0);
    // While the page has no server of its own, the first selected item supplies it, and all the
    // keys are then looked up there.
    if (!server && !selection->IsEmpty())
        server = selection->GetItem(0).server;
    std::vector<std::string> keys;
    for (const SelectionInfo::Item& item : selection->GetItems())
        keys.push_back(item.key);
    std::vector<uint8_t*> boards;
    if (server)
        server->GetHardwareRecords(keys, boards, HW::kId);
    const CBaseData* table = server ? server->GetTable(HW::kId) : nullptr;
    for (const uint8_t* r : boards) {
        int64_t type = 0;
        if (table && CBindingEngine::ReadInt(*table, r, HW::BoardType, type) && type == kNoCameraBoard)
            return FALSE;
    }
    return TRUE;
}

void CHWCameraPage::OnLoad()
{
    std::vector<uint8_t*> cameras;
    GetDeviceRecords(cameras, Cam::kId);
    const int32_t type = MergedOf(*this, cameras, Cam::CameraType, true);
    // Not const, because the port is withdrawn below when the camera type gives it no meaning.
    int32_t port = MergedOf(*this, cameras, Cam::CameraPort, true);
    const int32_t followVersion = MergedOf(*this, cameras, Cam::QLMVersion, true);
    // Without a camera, or with cameras that differ, no port is told.
    if (type == 0 || type == MERGE_UNSET || type == MERGE_MIXED)
        port = MERGE_UNSET;
    // Emptied before filling, since OnLoad can run more than once and entries would otherwise pile
    // up. The current value goes to the fill as well as to the selection.
    if (auto* combo = GetDlgItemAs<CComboBox>(C::IDC_CAMERA_TYPE)) {
        combo->ResetContent();
        FillCameraTypeCombo(combo, type);
        SelectComboItemByData(combo, type);
    }
    if (auto* combo = GetDlgItemAs<CComboBox>(C::IDC_CAMERA_PORT)) {
        combo->ResetContent();
        FillCameraPortCombo(combo, port);
        SelectComboItemByData(combo, port);
    }
    // The unit reports these two values and the page writes neither, so both lists are disabled
    // after each load.
    for (int32_t id : {C::IDC_CAMERA_TYPE, C::IDC_CAMERA_PORT})
        EnableControl(id, FALSE);
    // Video Follow Audio only where every unit's camera hardware has the same version of it.
    const bool follow = followVersion > 0;
    // A merged version of 0 hides the group too.
    ShowControlGroup(C::IDC_FOLLOW_AUDIO_GROUP, 0, follow, &m_followAudioGroup);
    SetHelpByModel<C>(*this);
}
