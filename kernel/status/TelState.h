// Telephony state bits of a node and of a call: two 32-bit words, low and high.
#pragma once

#include <cstdint>
#include <string>

// High word.
constexpr uint32_t TEL_NODE_CONNECT_STATE = 0x1;
constexpr uint32_t TEL_NODE_DISCONNECT_STATE = 0x2;
constexpr uint32_t TEL_DND_STATE = 0x4;
constexpr uint32_t TEL_FOLLOWON_STATE = 0x80;
constexpr uint32_t TEL_CREATE_NEW_CALL = 0x100;
constexpr uint32_t TEL_SET_CALL_ID = 0x200;
constexpr uint32_t TEL_DESTROY_CALL = 0x400;
constexpr uint32_t TEL_MULTICAST_MASTER = 0x8000;
constexpr uint32_t TEL_MULTICAST_SLAVE = 0x10000;
constexpr uint32_t TEL_MULTICAST_END = 0x20000;
constexpr uint32_t TEL_DATA_CONNECT_STATE = 0x40000;
constexpr uint32_t TEL_DATA_DISCONNECT_STATE = 0x80000;
constexpr uint32_t TEL_MULTICAST_FLOOR = 0x800000;
// The three call commands carried in a node state's high word.
constexpr uint32_t TEL_CALL_COMMANDS = TEL_CREATE_NEW_CALL | TEL_SET_CALL_ID | TEL_DESTROY_CALL;
// A node state with any of these makes a node a multicast node.
constexpr uint32_t TEL_MULTICAST_BITS = 0x838000;

// Low word.
constexpr uint32_t TEL_ONHOOK_STATE = 0x1;
constexpr uint32_t TEL_OFFHOOK_STATE = 0x2;
constexpr uint32_t TEL_DIALING_STATE = 0x4;
constexpr uint32_t TEL_RINGING_STATE = 0x80;
constexpr uint32_t TEL_CAMP_STATE = 0x100;
constexpr uint32_t TEL_INHOLD_STATE = 0x200;
constexpr uint32_t TEL_STATE_TALKING = 0x400;
constexpr uint32_t TEL_WAIT_IDLE_STATE = 0x8000;
constexpr uint32_t TEL_WAIT_QOS_STATE = 0x10000;
constexpr uint32_t TEL_WAIT_OLC_STATE = 0x20000;
constexpr uint32_t TEL_SET_BW_EVENT = 0x40000;
constexpr uint32_t TEL_WAIT_CLOSE_CHANNELS = 0x800000;
constexpr uint32_t TEL_ORIGIN_WAIT_TRAN_END = 0x1000000;
constexpr uint32_t TEL_DEST_WAIT_TRAN_END = 0x2000000;
constexpr uint32_t TEL_SET_AUDIO_CODEC = 0x4000000;
constexpr uint32_t TEL_SET_VIDEO_CODEC = 0x80000000;

// A call value of high word 0x1000000 and low word 0 makes the text the second video codec.
constexpr uint32_t TEL_SET_VIDEO_CODEC2_HIGH = 0x1000000;

// The names of the set bits joined by " | ", for traces; empty when no named bit is set.
std::string GetTelStateText(uint32_t low, uint32_t high);
