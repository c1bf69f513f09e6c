/*
 * Turns the two 32-bit telephony state words into readable text for traces. A fixed table pairs
 * each known bit with its word and its name, and one pass over that table builds the result, so
 * the output order is the table's order and not the numeric order of the bits.
 */
#include "kernel/status/TelState.h"


namespace {
// The word has to be stored with the bit because both words use the same values: 0x1 is
// TEL_NODE_CONNECT_STATE in the high word and TEL_ONHOOK_STATE in the low one.
struct TelBitName {
    bool high;
    uint32_t bit;
    const char* name;
};

// The order in which the traces list the bits.
const TelBitName kTelBitNames[] = {
    {true, TEL_NODE_CONNECT_STATE, "TEL_NODE_CONNECT_STATE"},
    {true, TEL_NODE_DISCONNECT_STATE, "TEL_NODE_DISCONNECT_STATE"},
    {true, TEL_DATA_CONNECT_STATE, "TEL_DATA_CONNECT_STATE"},
    {true, TEL_DATA_DISCONNECT_STATE, "TEL_DATA_DISCONNECT_STATE"},
    {true, TEL_DND_STATE, "TEL_DND_STATE"},
    {true, TEL_FOLLOWON_STATE, "TEL_FOLLOWON_STATE"},
    {true, TEL_CREATE_NEW_CALL, "TEL_CREATE_NEW_CALL"},
    {true, TEL_SET_CALL_ID, "TEL_SET_CALL_ID"},
    {true, TEL_DESTROY_CALL, "TEL_DESTROY_CALL"},
    {false, TEL_ONHOOK_STATE, "TEL_ONHOOK_STATE"},
    {false, TEL_OFFHOOK_STATE, "TEL_OFFHOOK_STATE"},
    {false, TEL_DIALING_STATE, "TEL_DIALING_STATE"},
    {false, TEL_RINGING_STATE, "TEL_RINGING_STATE"},
    {false, TEL_CAMP_STATE, "TEL_CAMP_STATE"},
    {false, TEL_INHOLD_STATE, "TEL_INHOLD_STATE"},
    {false, TEL_STATE_TALKING, "TEL_STATE_TALKING"},
    {false, TEL_WAIT_IDLE_STATE, "TEL_WAIT_IDLE_STATE"},
    {false, TEL_WAIT_QOS_STATE, "TEL_WAIT_QOS_STATE"},
    {false, TEL_WAIT_OLC_STATE, "TEL_WAIT_OLC_STATE"},
    {false, TEL_SET_BW_EVENT, "TEL_SET_BW_EVENT"},
    {false, TEL_WAIT_CLOSE_CHANNELS, "TEL_WAIT_CLOSE_CHANNELS"},
    {false, TEL_ORIGIN_WAIT_TRAN_END, "TEL_ORIGIN_WAIT_TRAN_END"},
    {false, TEL_DEST_WAIT_TRAN_END, "TEL_DEST_WAIT_TRAN_END"},
    {false, TEL_SET_AUDIO_CODEC, "TEL_SET_AUDIO_CODEC"},
    {false, TEL_SET_VIDEO_CODEC, "TEL_SET_VIDEO_CODEC"},
    {true, TEL_MULTICAST_MASTER, "TEL_MULTICAST_MASTER"},
    {true, TEL_MULTICAST_SLAVE, "TEL_MULTICAST_SLAVE"},
    {true, TEL_MULTICAST_END, "TEL_MULTICAST_END"},
    {true, TEL_MULTICAST_FLOOR, "TEL_MULTICAST_FLOOR"},
};
} // namespace

// With low 0x401 and high 0x4 the result is "TEL_DND_STATE | TEL_ONHOOK_STATE |
// TEL_STATE_TALKING". Bits without a table entry are dropped silently, so high 0x1000000 with low
// 0 gives an empty text.
std::string GetTelStateText(uint32_t low, uint32_t high)
{
    std::string text;
    for (const auto& entry : kTelBitNames) {
        if (!((entry.high ? high : low) & entry.bit))
            continue;
        if (!text.empty())
            text += " | ";
        text += entry.name;
    }
    return text;
}
