// "Audio" and "Video" of the set-top units.
#include "pages/endpoint/brisa/BrisaSystemPages.h"

#include "document/SelectionInfo.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/MixOptionRadios.h"
#include "pages/endpoint/brisa/BrisaSystemPagesIds.h"
#include "sheet/MultiPropertySheet.h"

namespace {

using A = BrisaAudioPageIds;
using V = BrisaVideoPageIds;
using BA = tables::BrisaAudio;
using U = tables::BrisaUser;
using T = tables::TARN;
using PA = CBrisaAudioPage;
using PV = CBrisaVideoPage;

// The mix radios have no row here, because two groups share one field; kMix shows and writes them
// instead.
const binding::Binding kAudioBindings[] = {
    binding::Check(A::IDC_AEC, BA::AEC).Touched(PA::T_AEC),
    binding::Check(A::IDC_AGC, BA::AGC).Touched(PA::T_AGC),
    binding::Check(A::IDC_ANS, BA::ANS).Touched(PA::T_ANS),
    binding::Slider(A::IDC_MIC_GAIN, BA::MicGain, A::IDC_MIC_VALUE).Range(0, PA::kGainMax).Touched(PA::T_MIC),
    binding::Slider(A::IDC_LINE_IN_GAIN, BA::LineInGain, A::IDC_LINE_IN_VALUE)
        .Range(0, PA::kGainMax)
        .Touched(PA::T_LINE_IN),
};

// The rows draw on three tables, BrisaVideo, BrisaUser and TARN, so one page edits several records
// of a unit. RecordsPair below guards against units that have only some of them.
const binding::Binding kVideoBindings[] = {
    binding::Check(V::IDC_DUAL_MONITOR, tables::BrisaVideo::DualMonitor).Touched(PV::T_DUAL),
    binding::Check(V::IDC_CAMERA_CONTROL, U::CameraCtrl).Touched(PV::T_CAMERA),
    binding::Int(V::IDC_MIN_INTRA, T::MinIntraTime)
        .Spin(V::IDC_MIN_INTRA_SPIN)
        .Range(1, PV::kMinIntraMax)
        .Accel(10)
        .Touched(PV::T_INTRA),
    binding::Check(V::IDC_ANNEX_Q, T::EnableAnnexQ).Touched(PV::T_ANNEX_Q),
};

// Unset, mixed or a code the unit does not know: neither group shows a choice; nor is the
// line level with the VCR playback a code.
constexpr CMixOptionRadios kMix(A::IDC_TABLE_TOP_MIC, A::IDC_LINE_LEVEL, A::IDC_NO_MIX, A::IDC_VCR_PLAYBACK,
                                PA::kMixCodes);

// Every selected item is a set-top unit (or its template), all on one server.
bool OnlySetTopUnits(const CItemPropertyPage& page)
{
    // Without a sheet there is no selection to judge and the answer is false, which hides the
    // controls that depend on it.
    return page.m_pSheet && CheckSelection(&page.m_pSheet->GetSelection(), MaskLow(NODE_KIND_BRISA),
                                           MaskHigh(NODE_KIND_BRISA), true, false, 0, true);
}

} // namespace

// ---- Audio

const PageClass CBrisaAudioPage::kClass = MakePageClass<CBrisaAudioPage>("CBrisaAudioPage");
// Must stay below kClass: objects in one source file are initialised in the order they are
// defined, and this one uses it.
const PageRegistration registeredAudio(CBrisaAudioPage::kClass);

CBrisaAudioPage::CBrisaAudioPage() : CBaseBrisaPage(A::IDD, A::kHelpId, kAudioBindings)
{
}

void CBrisaAudioPage::OnLoad()
{
    // The bindings know nothing of the mix, so its radios are set from the records here, on each
    // load.
    kMix.Show(*this);
    ShowControlGroup(A::IDC_AGC, 0, OnlySetTopUnits(*this), &m_optionsShown);
}

void CBrisaAudioPage::ApplyControlKinds()
{
    CBaseBrisaPage::ApplyControlKinds();
    // The mix radios and the two gain labels are not in the binding table either, so their enabled
    // state is set here, by whether any audio record is bound.
    kMix.Enable(*this);
    std::vector<uint8_t*> records;
    GetBoundRecords(BA::kId, records);
    for (int32_t id : {A::IDC_MIC_LABEL, A::IDC_LINE_IN_LABEL})
        EnableControl(id, !records.empty());
}

BOOL CBrisaAudioPage::OnPageNotify(int32_t id, int32_t code)
{
    // OnClick sets T_MIX on the page, and OnWriteRecord later looks for that bit. Notifications
    // from other controls come back as FALSE.
    return kMix.OnClick(*this, id, code, T_MIX) ? TRUE : FALSE;
}

bool CBrisaAudioPage::OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
{
    // The tests run from left to right, so Write is reached only for the audio table and only
    // after a mix radio was clicked. The result tells whether the copy was changed; an unchanged
    // or incomplete pair gives false.
    return tableId == BA::kId && (m_nModifiedGroups & T_MIX) && kMix.Write(changeTable, copy, *this);
}

// ---- Video

const PageClass CBrisaVideoPage::kClass = MakePageClass<CBrisaVideoPage>("CBrisaVideoPage");
const PageRegistration registeredVideo(CBrisaVideoPage::kClass);

CBrisaVideoPage::CBrisaVideoPage() : CBaseBrisaPage(V::IDD, V::kHelpId, kVideoBindings)
{
}

// Compares record counts over the selection: three user records against two TARN records give
// false. It has to fetch them with GetRecordsByKeys, because the GetBoundRecords override calls
// this function and would otherwise recurse without end.
bool CBrisaVideoPage::RecordsPair()
{
    std::vector<uint8_t*> user, tarn;
    GetRecordsByKeys(GetSelectionKeys(), U::kId, user);
    GetRecordsByKeys(GetSelectionKeys(), T::kId, tarn);
    return user.size() == tarn.size();
}

// Applies to whichever table is asked for, so a mismatch between user and TARN records also leaves
// the dual monitor box without records. In that case out is not touched.
void CBrisaVideoPage::GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out)
{
    // Records that do not pair up per unit show nothing and take no edit: the unit that
    // lacks one could not receive it.
    if (RecordsPair())
        CBaseBrisaPage::GetBoundRecords(tableId, out);
}

void CBrisaVideoPage::OnLoad()
{
    std::vector<uint8_t*> tarn;
    // Goes through the override above, so the label and the unit text are disabled as well when
    // the records do not pair up.
    GetBoundRecords(T::kId, tarn);
    for (int32_t id : {V::IDC_MIN_INTRA_LABEL, V::IDC_MIN_INTRA_UNIT})
        EnableControl(id, !tarn.empty());
    // Asked once and used for both groups, so the Annex Q box and the monitor and camera boxes
    // appear or disappear together.
    const bool setTop = OnlySetTopUnits(*this);
    ShowControlGroup(V::IDC_ANNEX_Q, 0, setTop, &m_annexShown);
    ShowControlGroup(V::IDC_DUAL_MONITOR, V::IDC_CAMERA_CONTROL, setTop, &m_dualShown);
}
