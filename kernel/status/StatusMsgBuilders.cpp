/*
 * Turns plain values into the bytes of status messages. The record functions fetch or create their
 * table in a CDataSet and append one row to it; BuildStatusMessage then serializes the data set
 * with a change mask through CStatusNetMsg. Add the records before the mask is made, because
 * MakeChangeMask marks just the tables present at that moment.
 */
#include "kernel/status/StatusMsgBuilders.h"

#include "kernel/tables/DataSet.h"
#include "kernel/status/DistributionStatusMessage.h"
#include "kernel/status/EndpointRecordSets.h"
#include "kernel/status/StatusChangeMask.h"
#include "kernel/status/StatusNetMsg.h"

#include <algorithm>
#include <functional>

namespace {

using MakeTable = std::unique_ptr<CBaseData> (*)();

// An existing table is reused, so records added one after another land in the same set; make runs
// only when the id is absent.
CBaseData* SetOf(CDataSet& sets, int16_t id, MakeTable make)
{
    if (CBaseData* t = sets.GetTable(id))
        return t;
    return sets.AddTable(make());
}

bool SetNumber(CBaseData& t, const char* name, int64_t v) { return WriteRecordNumber(t, t.GetFieldIndex(name), v); }

bool SetText(CBaseData& t, const char* name, const std::string& text)
{
    // The size includes the terminating NUL: a text of 5 characters is passed as 6 bytes.
    return t.SetField(name, text.c_str(), text.size() + 1);
}

// Appends a zero row, fills it, then takes its saved keys from the filled row.
bool AddRecord(CBaseData* t, const std::function<bool(CBaseData&)>& fill)
{
    if (!t || !t->AddRow())
        return false;
    // A row that could not be filled completely is taken out again, so no partial record stays in
    // the set.
    if (!fill(*t)) {
        t->DeleteCurrentRow();
        return false;
    }
    t->SaveKeys(true);
    return true;
}

} // namespace

std::vector<uint8_t> BuildNodeStatusMessage(const NodeStatusValues& v)
{
    DISTRIBUTION_STATUS_MESSAGE m;
    m.NodeNumber = v.node;
    m.NodeStateLow = v.stateLow;
    m.NodeStateHigh = v.stateHigh;
    m.CallValueLow = v.valueLow;
    m.CallValueHigh = v.valueHigh;
    m.lCallID = v.callId;
    m.lOldCallID = v.oldCallId;
    m.Text = v.text;
    m.CallType = v.callType;
    return m.Build();
}

CBitArray MakeChangeMask(CDataSet& walk)
{
    // Starting at -1 makes an empty data set give zero groups. A highest id of 2 gives 3 groups,
    // or 144 bits, with set 2 starting at bit 96.
    int16_t highest = -1;
    for (bool more = walk.MoveFirstTable(); more; more = walk.MoveNextTable())
        highest = std::max(highest, walk.GetCurrentTable()->GetTypeId());
    CBitArray bits;
    CStatusChangeMask mask(&bits);
    mask.SetRecordCount(int16_t(highest + 1));
    for (bool more = walk.MoveFirstTable(); more; more = walk.MoveNextTable()) {
        const CBaseData* t = walk.GetCurrentTable();
        mask.SetRecordChanged(t->GetTypeId(), true);
        // Fields past 46 have no bit of their own: for set 2, field 46 is bit 143 and field 47
        // would already mark set 3.
        for (int f = 0; f < t->GetFieldCount() && f < CStatusChangeMask::kGroupBits - 1; ++f)
            mask.SetFieldChanged(t->GetTypeId(), int16_t(f), true);
    }
    return bits;
}

std::vector<uint8_t> BuildStatusMessage(const std::string& node, CDataSet& sets, const CBitArray* mask, int32_t value)
{
    // Declared outside the branch because mask may point to it until the message is built.
    CBitArray made;
    if (!mask) {
        made = MakeChangeMask(sets);
        mask = &made;
    }
    // CStatusNetMsg takes a pointer to a mask it may change, so it gets a copy and the caller's
    // const mask stays as it is.
    CBitArray copy(*mask);
    CStatusNetMsg msg(&copy, &sets, value, node);
    if (!msg.ToBuffer() || !msg.GetBuffer())
        return {};
    return *msg.GetBuffer();
}

bool AddConversationRecord(CDataSet& sets, int32_t convId, int8_t state, int8_t direction, int32_t bandwidth,
                           const std::string& audioCodec, const std::string& videoCodec)
{
    // The chain stops at the first field that cannot be written, and AddRecord then drops the row.
    // Each codec name is used for both directions.
    return AddRecord(SetOf(sets, ENDPOINT_SET_CONVERSATIONS, MakeConversationTable), [&](CBaseData& t) {
        return SetNumber(t, kConvIdField, convId) && SetNumber(t, "F_CONV_STATE", state) &&
               SetNumber(t, "F_CONV_DIRECTION", direction) && SetNumber(t, "F_CONV_BANDWIDTH", bandwidth) &&
               SetText(t, "F_CONV_AUDIO_CODEC_IN", audioCodec) && SetText(t, "F_CONV_AUDIO_CODEC_OUT", audioCodec) &&
               SetText(t, "F_CONV_VIDEO_CODEC_IN", videoCodec) && SetText(t, "F_CONV_VIDEO_CODEC_OUT", videoCodec);
    });
}

bool AddBRIRecord(CDataSet& sets, int32_t briId, int8_t state)
{
    // The state is written by name here, but GetBRIState reads it by position as field 1, so this
    // field must stay right after the key in the table's schema.
    return AddRecord(SetOf(sets, ENDPOINT_SET_BRI, MakeBRITable), [&](CBaseData& t) {
        return SetNumber(t, kBriIdField, briId) && SetNumber(t, "F_CABLES_STATE", state);
    });
}

bool AddLineRecord(CDataSet& sets, int32_t lineId, const std::string& phone, int8_t state,
                   const std::string& remotePhone)
{
    return AddRecord(SetOf(sets, ENDPOINT_SET_LINES, MakeLineTable), [&](CBaseData& t) {
        return SetNumber(t, kLineIdField, lineId) && SetText(t, "F_LINES_PHONE", phone) &&
               SetNumber(t, "F_LINES_STATE", state) && SetText(t, "F_LINES_REMOTE_PHONE", remotePhone);
    });
}
