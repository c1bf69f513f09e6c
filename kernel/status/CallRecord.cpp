/*
 * Applies a node status message to a call record. The call value selects one setter, which traces
 * the change, stores the value and raises its update flag, so afterwards the flags tell what that
 * message touched. A repeated value is traced as unnecessary but is still stored and flagged.
 */
#include "kernel/status/CallRecord.h"

#include "infra/Trace.h"
#include "kernel/status/DistributionStatusMessage.h"

namespace {
constexpr unsigned kLevel = 7;

// Lets the status setter skip building the state names when the trace would not be written.
bool Tracing() { return dbg_GetModuleLevel(DBG_MONITORING) >= int(kLevel); }

// The codec setters differ only in their field, flag and trace words.
void SetCodec(CallRecord& call, std::string& field, uint32_t flag, const char* which, const std::string& text)
{
    dbg_Message(DBG_MONITORING, kLevel, "Call %d %s changed to %s\n", call.callId, which, text.c_str());
    // The comparison has to come before the assignment below, which would make the two texts
    // equal.
    if (text == field)
        dbg_Message(DBG_MONITORING, kLevel, "Call %d: unnecessary %s message\n", call.callId, which);
    field = text;
    call.updateFlags |= flag;
}
} // namespace

int32_t LeadingDecimal(const std::string& text)
{
    // The sum is held in 64 bits, so one more digit on a value near INT32_MAX cannot overflow
    // before the clamp. "384 kbps" gives 384, "-5" gives 0 because the sign is not a digit, and
    // "9999999999" gives INT32_MAX.
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return int32_t(value);
}

void CallRecord::SetStatus(uint32_t low, uint32_t high)
{
    if (Tracing()) {
        const std::string names = GetTelStateText(low, high);
        dbg_Message(DBG_MONITORING, kLevel, "Call %d status changed to %s\n", callId, names.c_str());
        if (low == stateLow && high == stateHigh)
            dbg_Message(DBG_MONITORING, kLevel, "Call %d: unnecessary status message %s\n", callId, names.c_str());
    }
    stateLow = low;
    stateHigh = high;
    updateFlags |= kStatusChanged;
}

void CallRecord::SetBandwidth(int32_t value)
{
    dbg_Message(DBG_MONITORING, kLevel, "Call %d bandwidth changed to %d\n", callId, value);
    if (value == bandwidth)
        dbg_Message(DBG_MONITORING, kLevel, "Call %d: unnecessary bandwidth message\n", callId);
    bandwidth = value;
    updateFlags |= kBandwidthChanged;
}

void CallRecord::SetAudioCodec(const std::string& text)
{
    SetCodec(*this, audioCodec, kAudioCodecChanged, "audio codec", text);
}

void CallRecord::SetVideoCodec(const std::string& text)
{
    SetCodec(*this, videoCodec, kVideoCodecChanged, "video codec", text);
}

void CallRecord::SetVideoCodec2(const std::string& text)
{
    SetCodec(*this, videoCodec2, kVideoCodec2Changed, "video codec2", text);
}

void CallRecord::ApplyStatus(const DISTRIBUTION_STATUS_MESSAGE& m)
{
    // The setters only add flags, so clearing here is what limits them to this message.
    updateFlags = 0;
    const uint32_t low = m.CallValueLow;
    const uint32_t high = m.CallValueHigh;
    // Both halves are compared whole, not by bit: a codec or bandwidth value combined with any
    // other bit falls through to the status branch.
    if (high == TEL_SET_VIDEO_CODEC2_HIGH && low == 0)
        SetVideoCodec2(m.Text);
    else if (high == 0 && low == TEL_SET_VIDEO_CODEC)
        SetVideoCodec(m.Text);
    else if (high == 0 && low == TEL_SET_BW_EVENT)
        SetBandwidth(LeadingDecimal(m.Text));
    else if (high == 0 && low == TEL_SET_AUDIO_CODEC)
        SetAudioCodec(m.Text);
    else {
        SetStatus(low, high);
        // Only a status change replaces the control text; in the other branches the text is the
        // codec name or bandwidth, and the earlier control text stays.
        controlText = m.Text;
        dbg_Message(DBG_MONITORING, kLevel, "Control basic_string<TCHAR> for call %d is \"%s\"\n", callId,
                    controlText.c_str());
    }
}
