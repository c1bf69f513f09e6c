/*
 * Fills in the configuration rows of two demo units and builds the request that flips a unit's
 * conversation flag. Both jobs start from MacOf, which turns a node's number into the hardware id
 * that keys the BrisaGeneral, BrisaAudio and BrisaVideo rows; BrisaUser and HDProperties go by the
 * number itself. The node rows must therefore be in the set before AddDemoZephraRows runs, and the
 * unit's BrisaGeneral row before UnitConversationRequest can find it. The first function writes
 * into the set it is given, the second puts a changed copy of one row into a separate request.
 */
#include "simkernel/DemoZephra.h"

#include "kernel/tables/DataSet.h"
#include "simkernel/RowImage.h"

#include <string>
#include <vector>

namespace {

using N = tables::NodeBase;

struct ZephraUnit {
    const char* number;
    int mixOption; // 3 x audio input + VCR mix
    int dualMonitor;
    int answerMode;
    int maxCalls;
    int mainCamera, camera1; // 0 Canon, 1 Sony, 2 none
    const char* vgaModes;    // ";"-separated, as the unit reports them
};

// A mixOption of 4 is 3 x 1 + 1: audio input 1 with VCR mix 1.
constexpr ZephraUnit kUnits[] = {
    {"10005", 4, 0, 1, 4, 1, 2, "800x600@60Hz;1024x768@60Hz;1280x1024@60Hz"},
    {"10013", 0, 1, 0, 1, 0, 2, "1024x768@60Hz;1280x720@60Hz;1280x1024@60Hz"},
};

template <class Table, class Fill>
void AddRow(CDataSet& set, Fill&& fill)
{
    // The row starts zeroed, so a field that fill leaves alone holds zeros. No search for an
    // existing row comes first: call once per key, on a set that already has the table.
    std::vector<uint8_t> row(Table::kRowBytes, 0);
    fill(row.data());
    set.GetTable(Table::kId)->AddRow(row.data());
}

// The hardware id of a node of the set (its MACAddress); empty when it has none.
std::string MacOf(CDataSet& set, const std::string& number)
{
    // A missing table, an unknown number and a node without an id all give the same empty text, so
    // callers need one test.
    const CBaseData* nodes = set.GetTable(N::kId);
    for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r)
        if (simrow::GetText(nodes->GetRow(r), N::Number) == number)
            return simrow::GetText(nodes->GetRow(r), N::MACAddress);
    return {};
}

} // namespace

void AddDemoZephraRows(CDataSet& set)
{
    for (const ZephraUnit& u : kUnits) {
        const std::string mac = MacOf(set, u.number);
        // Without a hardware id three of the rows would have an empty key, so the unit is skipped
        // before any of its five rows is added.
        if (mac.empty())
            continue;
        AddRow<tables::BrisaGeneral>(set, [&](uint8_t* row) {
            simrow::PutText(row, tables::BrisaGeneral::HWUniqueID, mac);
            simrow::PutText(row, tables::BrisaGeneral::SoftwareVersion, "2.1.14");
            simrow::PutText(row, tables::BrisaGeneral::HardwareVersion, "B");
            simrow::PutText(row, tables::BrisaGeneral::HardwareSerial, std::string("ZP-") + u.number);
        });
        AddRow<tables::BrisaAudio>(set, [&](uint8_t* row) {
            simrow::PutText(row, tables::BrisaAudio::HWUniqueID, mac);
            simrow::PutInt(row, tables::BrisaAudio::MixOption, u.mixOption);
            simrow::PutInt(row, tables::BrisaAudio::AEC, 1);
            simrow::PutInt(row, tables::BrisaAudio::MicGain, 1);
        });
        AddRow<tables::BrisaVideo>(set, [&](uint8_t* row) {
            simrow::PutText(row, tables::BrisaVideo::HWUniqueID, mac);
            simrow::PutInt(row, tables::BrisaVideo::DualMonitor, u.dualMonitor);
        });
        AddRow<tables::BrisaUser>(set, [&](uint8_t* row) {
            simrow::PutText(row, tables::BrisaUser::Number, u.number);
            simrow::PutInt(row, tables::BrisaUser::CameraCtrl, 1);
        });
        using HD = tables::HDProperties;
        // AddDemoZephraSystemRows edits the HDProperties and BrisaUser rows of these numbers and
        // passes over missing ones, so they have to be added before it runs.
        AddRow<HD>(set, [&](uint8_t* row) {
            simrow::PutText(row, HD::Number, u.number);
            simrow::PutInt(row, HD::PointToPointAnswerMode, u.answerMode);
            simrow::PutInt(row, HD::MultiPointAnswerMode, 0);
            simrow::PutInt(row, HD::DualVideoMode, 3);
            simrow::PutInt(row, HD::EnableCallLogger, 1);
            simrow::PutInt(row, HD::MaxPossibleNumberOfCalls, u.maxCalls);
            simrow::PutInt(row, HD::MaxPossibleBandwidth, 2048000);
            simrow::PutInt(row, HD::EnableMCUChairControl, 1);
            simrow::PutInt(row, HD::EnableMainPTZCameraConfig, 1);
            simrow::PutInt(row, HD::MainPTZCameraType, u.mainCamera);
            simrow::PutInt(row, HD::EnableCam1PTZCameraConfig, 1);
            simrow::PutInt(row, HD::Cam1PTZCameraType, u.camera1);
            simrow::PutInt(row, HD::UseVGA, 0);
            simrow::PutText(row, HD::VGAPossibleModes, u.vgaModes);
            // The selected mode has to be in the unit's own list; 1024x768@60Hz is in both.
            simrow::PutText(row, HD::VGAMode, "1024x768@60Hz");
            simrow::PutInt(row, HD::EnableDualVideoConfig, 1);
        });
    }
}

bool UnitConversationRequest(CDataSet& tables, const std::string& number, bool inConversation, CDataSet& request)
{
    using G = tables::BrisaGeneral;
    const std::string mac = MacOf(tables, number);
    CBaseData* units = tables.GetTable(G::kId);
    // An empty id ends the search at once; otherwise it would match a record whose own id is
    // empty.
    for (uint32_t r = 0; units && !mac.empty() && r < units->GetRowCount(); ++r) {
        const uint8_t* row = units->GetRow(r);
        if (simrow::GetText(row, G::HWUniqueID) != mac)
            continue;
        // The stored number is compared as a bool: with 1 stored and true asked for, nothing would
        // change, so the request stays untouched.
        if (bool(simrow::GetInt(row, G::InConversation)) == inConversation)
            return false;
        // The whole record is copied so that the other fields go out as they are and the row in
        // the set keeps its old flag.
        std::vector<uint8_t> changed(row, row + G::kRowBytes);
        simrow::PutInt(changed.data(), G::InConversation, inConversation ? 1 : 0);
        request.AddTableSchema(*units)->AddRow(changed.data(), units->GetKeyRow(r));
        return true;
    }
    return false;
}
