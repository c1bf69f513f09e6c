// The demo's set-top units as their audio, video and options pages show them: two units on
// different mixes, gains and intra times, language lists that differ in part, one unit
// locked with a password; and the port ranges of the maker's units, which differ between
// neighbours so that two selected show "N/A".
#include "simkernel/DemoBrisaSystem.h"

#include "kernel/tables/DataSet.h"
#include "kernel/tables/RecordFields.h"
#include "simkernel/DemoRows.h"
#include "simkernel/RowImage.h"

#include <string>
#include <vector>

namespace {

using N = tables::NodeBase;
using T = tables::TARN;
using U = tables::BrisaUser;

struct DemoSetTop {
    const char* number;
    int mix; // MixOption: 3 x input + VCR mix
    bool aec, agc, ans;
    int micGain, lineInGain;
    bool dualMonitor, cameraControl;
    int minIntra; // ms
    bool annexQ;
    const char* languages; // as the unit offers them
    const char* language;
    bool autoAnswer, autoMute;
    const char* password; // the unlock password
    bool locked;
    const char* software;
    const char* serial;
};
constexpr DemoSetTop kSetTops[] = {
    {"10004", 1, true, true, false, 4, 3, true, true, 2000, true, "English,French,German", "English", true, true, "",
     false, "5.2.1", "BR-0004"},
    {"10012", 3, true, false, true, 4, 5, false, true, 4000, false, "English,German", "German", false, false, "1234",
     true, "5.2.1", "BR-0012"},
    {"10020", 2, false, false, false, 2, 2, true, false, 2000, false, "English,German,Spanish", "Spanish", true, false,
     "", false, "5.1.0", "BR-0020"},
};

using demo::FindRow;
using demo::RowOf;

void AddSetTopRows(CDataSet& set, const DemoSetTop& s, const std::string& mac)
{
    using BA = tables::BrisaAudio;
    uint8_t* audio = RowOf(set, BA::kId, BA::kRowBytes, BA::HWUniqueID, mac);
    simrow::PutInt(audio, BA::MixOption, s.mix);
    simrow::PutInt(audio, BA::AEC, s.aec);
    simrow::PutInt(audio, BA::AGC, s.agc);
    simrow::PutInt(audio, BA::ANS, s.ans);
    simrow::PutInt(audio, BA::MicGain, s.micGain);
    simrow::PutInt(audio, BA::LineInGain, s.lineInGain);

    using BV = tables::BrisaVideo;
    simrow::PutInt(RowOf(set, BV::kId, BV::kRowBytes, BV::HWUniqueID, mac), BV::DualMonitor, s.dualMonitor);

    using G = tables::BrisaGeneral;
    uint8_t* general = RowOf(set, G::kId, G::kRowBytes, G::HWUniqueID, mac);
    simrow::PutText(general, G::SoftwareVersion, s.software);
    simrow::PutText(general, G::HardwareVersion, "B");
    simrow::PutText(general, G::HardwareSerial, s.serial);

    uint8_t* user = RowOf(set, U::kId, U::kRowBytes, U::Number, s.number);
    simrow::PutInt(user, U::CameraCtrl, s.cameraControl);
    simrow::PutInt(user, U::AutoAnswer, s.autoAnswer);
    simrow::PutInt(user, U::EnableRemoteAccess, 1);
    simrow::PutInt(user, U::ViewActiveKeys, 1);
    simrow::PutText(user, U::AvailableLanguages, s.languages);
    simrow::PutText(user, U::SelectedLanguage, s.language);
    simrow::PutText(user, U::UIPassword, s.password);

    uint8_t* tarn = RowOf(set, T::kId, T::kRowBytes, T::Number, s.number);
    simrow::PutInt(tarn, T::MinIntraTime, s.minIntra);
    simrow::PutInt(tarn, T::EnableAnnexQ, s.annexQ);
    simrow::PutInt(tarn, T::AutoMute, s.autoMute);
    simrow::PutInt(tarn, T::SystemLocked, s.locked);
}

} // namespace

void AddDemoBrisaSystem(CDataSet& set)
{
    CBaseData* nodes = set.GetTable(N::kId);
    for (const DemoSetTop& s : kSetTops)
        if (const uint8_t* node = FindRow(nodes, N::Number, s.number)) {
            const std::string mac = simrow::GetText(node, N::MACAddress);
            if (!mac.empty())
                AddSetTopRows(set, s, mac);
        }
    // The template's node rows: what a new unit starts from.
    if (FindRow(nodes, N::Number, "Brisa")) {
        RowOf(set, U::kId, U::kRowBytes, U::Number, "Brisa");
        simrow::PutInt(RowOf(set, T::kId, T::kRowBytes, T::Number, "Brisa"), T::MinIntraTime, 2000);
    }
    // Every unit of the maker: media and H.245 ports in ranges of 101, every other unit's
    // a thousand ports higher.
    CBaseData* units = set.GetTable(T::kId);
    for (uint32_t r = 0; units && r < units->GetRowCount(); ++r) {
        uint8_t* row = units->GetRow(r);
        const int64_t base = 5000 + (r % 2) * 1000;
        simrow::PutInt(row, T::RTPLowPort, base);
        simrow::PutInt(row, T::RTPHighPort, base + 100);
        simrow::PutInt(row, T::H245LowPort, base + 200);
        simrow::PutInt(row, T::H245HighPort, base + 300);
        simrow::PutInt(row, T::UseSameRTPPortNumber, 1);
    }
}
