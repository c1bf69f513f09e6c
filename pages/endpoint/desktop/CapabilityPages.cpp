// "Audio" and "Video" of the desktop models' advanced settings: which codecs the unit
// transmits, with which packet size or up to which rate.
#include "pages/endpoint/desktop/SystemPages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/desktop/SystemPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/CommonControls.h"

#include <cstdlib>

namespace {

using A = AudioCapabilitiesPageIds;
using V = VideoCapabilitiesPageIds;
using AA = tables::RPXDeskTopAdvancedAudio;
using AV = tables::RPXDeskTopAdvancedVideo;

// A codec's row: its switch and packet size, the fields the size is written to (the first
// one shown), its largest size, the size a switched-on row proposes and the one Restore
// Defaults puts back.
struct CodecRow {
    int32_t box, edit;
    // Unused entries stay zero, and OnWriteRecord stops at the first one without a table, so the
    // fields must fill the array from the front. A codec with more than four fields needs a larger
    // array.
    AnyField fields[4];
    // onValue and restored are separate because they can differ: switching G.728 on proposes 60,
    // while Restore Defaults puts back 150.
    int32_t max, onValue, restored;
    uint32_t touched;
};
// The touched bits must be distinct, as OnWriteRecord decides by them which rows to write. They
// need not follow the order of the rows: G.729 has 0x20 and stands before G.722.1 with 0x10.
const CodecRow kCodecs[] = {
    {A::IDC_G711,
     A::IDC_G711_SIZE,
     {AA::TransAudioPacketSizeG711ALAW, AA::TransAudioPacketSizeG711ULAW},
     255,
     60,
     60,
     0x1},
    {A::IDC_G728, A::IDC_G728_SIZE, {AA::TransAudioPacketSizeG728}, 255, 60, 150, 0x2},
    {A::IDC_G723, A::IDC_G723_SIZE, {AA::TransAudioPacketSizeG723}, 180, 60, 60, 0x4},
    {A::IDC_G722, A::IDC_G722_SIZE, {AA::TransAudioPacketSizeG722}, 255, 60, 60, 0x8},
    {A::IDC_G729,
     A::IDC_G729_SIZE,
     {AA::TransAudioPacketSizeG729, AA::TransAudioPacketSizeG729AnnexA, AA::TransAudioPacketSizeG729AnnexD,
      AA::TransAudioPacketSizeG729AnnexE},
     255,
     60,
     60,
     0x20},
    {A::IDC_G722_1,
     A::IDC_G722_1_SIZE,
     {AA::TransAudioPacketSizeG722_1_24K, AA::TransAudioPacketSizeG722_1_32K},
     255,
     60,
     60,
     0x10},
    {A::IDC_AAC_LD_64, A::IDC_AAC_LD_64_SIZE, {AA::TransAudioPacketSizeAAC_LD_64}, 255, 10, 10, 0x40},
    {A::IDC_AAC_LD_128, A::IDC_AAC_LD_128_SIZE, {AA::TransAudioPacketSizeAAC_LD_128}, 255, 10, 10, 0x80},
};

// Binds the switch and the edit to the first field only; OnWriteRecord copies the size to the
// others. The size is unsigned because the limit of 255 would not fit a signed byte.
constexpr binding::Binding CodecBinding(const CodecRow& row)
{
    return binding::Limited(row.box, row.edit, row.fields[0], 0)
        .Range(0, row.max)
        .Unsigned()
        .OnValue(row.onValue)
        .Touched(row.touched);
}
const binding::Binding kAudioBindings[] = {
    CodecBinding(kCodecs[0]), CodecBinding(kCodecs[1]), CodecBinding(kCodecs[2]), CodecBinding(kCodecs[3]),
    CodecBinding(kCodecs[4]), CodecBinding(kCodecs[5]), CodecBinding(kCodecs[6]), CodecBinding(kCodecs[7]),
};
// Catches a codec row added without its binding. It compares only the counts, so a row index used
// twice above would still compile.
static_assert(std::size(kAudioBindings) == std::size(kCodecs));

// The number an edit holds; false for a text that is no number.
bool EditNumber(const CWnd* edit, int64_t& value)
{
    // A missing control reads as an empty text and is refused like one.
    const std::string text = edit ? edit->GetWindowText() : std::string();
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be used up: "60" passes, while "60x" stops at the x and fails, although
    // value already holds 60 by then. Callers must therefore go by the result, not by value. Only
    // the form is judged here, not the range.
    return !text.empty() && end && *end == '\0';
}

// Shows a switch on with its value, as a load shows one.
void ShowSwitchedOn(CDialog& page, int32_t box, int32_t edit, int32_t value)
{
    if (auto* b = page.GetDlgItemAs<CButton>(box))
        b->SetCheck(BST_CHECKED);
    page.SetDlgItemText(edit, std::to_string(value));
}

} // namespace

// ---------------------------------------------------------------- Audio

const PageClass CConversationAudioCapabilitiesPage::kClass =
    MakePageClass<CConversationAudioCapabilitiesPage>("CConversationAudioCapabilitiesPage");
const PageRegistration registeredAudio(CConversationAudioCapabilitiesPage::kClass);

CConversationAudioCapabilitiesPage::CConversationAudioCapabilitiesPage()
    : CBaseDesktopPage(A::IDD, A::kHelpId, kAudioBindings)
{
    // The unit's audio settings change what it can send.
    WatchTable(tables::RPXDeskTopAudio::kId);
}

BOOL CConversationAudioCapabilitiesPage::OnInitDialog()
{
    // The positions are taken before the base class initialises the page, so they are those of the
    // untouched layout, before OnLoad shows or hides the newer codec rows.
    RememberControlPositions();
    return CNodePropertyPage::OnInitDialog();
}

void CConversationAudioCapabilitiesPage::OnLoad()
{
    // Without a sheet there is no selection to ask, and the newer codecs stay hidden.
    const bool newer = m_pSheet && IsVersionInRange(&m_pSheet->GetSelection(), kNewerCodecsVersion, kNoVersionCeiling);
    ShowControlGroup(A::IDC_G729, A::IDC_RESTORE, newer, &m_newerRows);
    SetHelpByModel<A>(*this);
}

BOOL CConversationAudioCapabilitiesPage::OnPageNotify(int32_t id, int32_t code)
{
    // Clicks during a load are ignored, so that filling the controls cannot mark the page as
    // modified. FALSE leaves the notification unhandled.
    if (id != A::IDC_RESTORE || code != BN_CLICKED || IsLoading())
        return FALSE;
    // Every row, the hidden ones too: they are written as they are shown.
    uint32_t touched = 0;
    for (const CodecRow& row : kCodecs) {
        ShowSwitchedOn(*this, row.box, row.edit, row.restored);
        touched |= row.touched;
    }
    // Setting a check mark from code sends no click, so the edits beside the boxes must be enabled
    // here; otherwise a row that was off would show its size in a disabled edit.
    Bindings().ApplyEnables();
    Touch(touched);
    return TRUE;
}

// Completes the records of codecs that have several size fields. With G.729 set to 60, the binding
// covers the plain field and this loop gives the same 60 to Annex A, D and E. The result says
// whether one of these further fields changed.
bool CConversationAudioCapabilitiesPage::OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
{
    if (tableId != AA::kId)
        return false;
    bool changed = false;
    for (const CodecRow& row : kCodecs) {
        auto* box = GetDlgItemAs<CButton>(row.box);
        // An untouched row is left alone, and so is one whose box is indeterminate: the selected
        // records differ there, and each keeps its own sizes.
        if (!(m_nModifiedGroups & row.touched) || !box || box->GetCheck() == BST_INDETERMINATE)
            continue;
        // Zero is the stored form of a codec that is switched off. An unchecked box therefore
        // writes 0 without looking at the edit, while a checked one with an unreadable size writes
        // nothing.
        int64_t value = 0;
        if (box->GetCheck() == BST_CHECKED && !EditNumber(GetDlgItem(row.edit), value))
            continue;
        // The first field is the binding's; the codec's others take the same size.
        for (size_t f = 1; f < std::size(row.fields) && row.fields[f].table; ++f) {
            int64_t now = 0;
            // Only the low bytes are compared, as a size above 127 may be read back negative: a
            // stored 200 read as -56 gives 200 again under the mask, and no needless change is
            // recorded.
            if (CBindingEngine::ReadInt(changeTable, copy, row.fields[f], now) && (now & 0xFF) != (value & 0xFF)) {
                CBindingEngine::WriteInt(changeTable, copy, row.fields[f], value);
                changed = true;
            }
        }
    }
    return changed;
}

// ---------------------------------------------------------------- Video

namespace {

using VC = CConversationVideoCapabilitiesPage;

// The rate limits here are those of the desktops; UnitOf replaces the upper one for the models
// that allow more.
const binding::Binding kVideoBindings[] = {
    binding::Limited(V::IDC_H261, V::IDC_H261_RATE, AV::TransH261MaxBitrate, 0)
        .Range(0, VC::kDesktopRate)
        .OnValue(VC::kDesktopRate)
        .Touched(VC::T_H261),
    binding::Check(V::IDC_H261_CIF, AV::TransH261CIFCapability).Touched(VC::T_H261_CIF),
    binding::Check(V::IDC_H261_QCIF, AV::TransH261QCIFCapability).Touched(VC::T_H261_QCIF),
    binding::Limited(V::IDC_H263, V::IDC_H263_RATE, AV::TransH263MaxBitrate, 0)
        .Range(0, VC::kDesktopRate)
        .OnValue(VC::kDesktopRate)
        .Touched(VC::T_H263),
    binding::Check(V::IDC_H263_CIF, AV::TransH263CIFCapability).Touched(VC::T_H263_CIF),
    binding::Check(V::IDC_H263_QCIF, AV::TransH263QCIFCapability).Touched(VC::T_H263_QCIF),
    binding::Int(V::IDC_PACKET_SIZE, AV::TransVideoMaxPacketSize)
        .Spin(V::IDC_PACKET_SIZE_SPIN)
        .Range(100, 3000)
        .Touched(VC::T_PACKET_SIZE),
};

} // namespace

const PageClass CConversationVideoCapabilitiesPage::kClass =
    MakePageClass<CConversationVideoCapabilitiesPage>("CConversationVideoCapabilitiesPage");
const PageRegistration registeredVideo(CConversationVideoCapabilitiesPage::kClass);

CConversationVideoCapabilitiesPage::CConversationVideoCapabilitiesPage()
    : CBaseDesktopPage(V::IDD, V::kHelpId, kVideoBindings)
{
}

void CConversationVideoCapabilitiesPage::TakeModels()
{
    m_corsa = m_kivoHd = m_softwareModel = false;
    // Starts true and can only be cleared, so one hardware desktop anywhere in the selection is
    // enough to make it false.
    m_noHardwareDesktop = true;
    if (!m_pSheet)
        return;
    for (const SelectionInfo::Item& item : m_pSheet->GetSelection().GetItems()) {
        uint64_t kind = item.kind;
        // A template's kind does not tell which model it is for, so the model is looked up by its
        // key in the server's cache.
        if (kind == NODE_KIND_TEMPLATE && item.server && item.server->GetCache())
            kind = GetNodeKindMaskByKey(item.server->GetCache(), item.key.c_str());
        if (kind & NODE_KIND_KIVO_HD) {
            m_kivoHd = true;
        } else if (kind & NODE_KIND_CORSA) {
            m_corsa = true;
        } else {
            m_corsa = m_kivoHd = false;
            if (kind & (NODE_KIND_PALO | NODE_KIND_KIVO_PALO | NODE_KIND_KIVO | NODE_KIND_SOFTWARE_ONLY))
                m_softwareModel = true;
            else
                m_noHardwareDesktop = false;
        }
    }
}

void CConversationVideoCapabilitiesPage::LoadData()
{
    // The limits are the selection's before its values are shown.
    TakeModels();
    CBaseDesktopPage::LoadData();
}

binding::UnitScale CConversationVideoCapabilitiesPage::UnitOf(const binding::Binding& binding) const
{
    binding::UnitScale unit = binding::UnitScale::Of(binding);
    const bool h261 = binding.id == V::IDC_H261_RATE, h263 = binding.id == V::IDC_H263_RATE;
    if (!h261 && !h263)
        return unit;
    // Only the upper limit of the two rate edits changes. A Corsa has a limit of its own for H.261
    // and the high one for H.263, a Kivo HD the high one for both; with neither flag the limit
    // from the binding table stands.
    if (m_corsa)
        unit.max = h261 ? kCorsaH261Rate : kHighRate;
    else if (m_kivoHd)
        unit.max = kHighRate;
    return unit;
}

void CConversationVideoCapabilitiesPage::OnLoad()
{
    SetHelpByModel<V>(*this);
}

// Works in layers: the desktop rates are shown first, and the Corsa and Kivo HD blocks then
// overwrite them. The order of the blocks therefore decides which value stays.
void CConversationVideoCapabilitiesPage::RestoreDefaults()
{
    ShowSwitchedOn(*this, V::IDC_H261, V::IDC_H261_RATE, kDesktopRate);
    // With a hardware desktop in the selection the H.263 row is not reset here.
    if (m_noHardwareDesktop)
        ShowSwitchedOn(*this, V::IDC_H263, V::IDC_H263_RATE, kDesktopRate);
    if (m_corsa) {
        ShowSwitchedOn(*this, V::IDC_H261, V::IDC_H261_RATE, kCorsaH261Rate);
        ShowSwitchedOn(*this, V::IDC_H263, V::IDC_H263_RATE, kHighRate);
    }
    if (m_kivoHd) {
        ShowSwitchedOn(*this, V::IDC_H261, V::IDC_H261_RATE, kHighRate);
        ShowSwitchedOn(*this, V::IDC_H263, V::IDC_H263_RATE, kHighRate);
    }
    // The edit and its spin button are set together so that both hold the same packet size.
    SetDlgItemText(V::IDC_PACKET_SIZE, std::to_string(kPacketSize));
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(V::IDC_PACKET_SIZE_SPIN))
        spin->SetPos32(kPacketSize);
    for (int32_t id : {V::IDC_H261_CIF, V::IDC_H261_QCIF, V::IDC_H263_CIF, V::IDC_H263_QCIF})
        if (auto* box = GetDlgItemAs<CButton>(id))
            box->SetCheck(BST_CHECKED);
    Bindings().ApplyEnables();
    // A hardware desktop keeps the H.263 rate it shows, and writes it as shown.
    const bool keepH263 = m_softwareModel && !m_noHardwareDesktop && !m_corsa && !m_kivoHd;
    // The H.263 rate is left unmarked only when software models and hardware desktops are selected
    // together without a Corsa or Kivo HD. With hardware desktops alone m_softwareModel is false,
    // so the rate is marked and the value on show is written.
    Touch(T_H261_CIF | T_H261 | T_H261_QCIF | T_H263_CIF | T_H263_QCIF | T_PACKET_SIZE |
          (keepH263 ? 0u : uint32_t(T_H263)));
}

BOOL CConversationVideoCapabilitiesPage::OnPageNotify(int32_t id, int32_t code)
{
    if (id != V::IDC_RESTORE || code != BN_CLICKED || IsLoading())
        return FALSE;
    RestoreDefaults();
    return TRUE;
}
