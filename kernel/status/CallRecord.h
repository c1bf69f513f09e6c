// One call of a node as the node status messages describe it: its telephony state,
// bandwidth, codecs and the text of its last status change.
#pragma once

#include "kernel/status/TelState.h"

#include <cstdint>
#include <string>

struct DISTRIBUTION_STATUS_MESSAGE;

struct CallRecord {
    // Update flags: what the last change touched.
    static constexpr uint32_t kStatusChanged = 0x1;
    static constexpr uint32_t kBandwidthChanged = 0x2;
    static constexpr uint32_t kAudioCodecChanged = 0x4;
    static constexpr uint32_t kVideoCodecChanged = 0x8;
    static constexpr uint32_t kVideoCodec2Changed = 0x10;
    // Call types.
    static constexpr int32_t kPbxCall = 0;
    static constexpr int32_t kEndpointCall = 1;

    uint32_t stateLow = TEL_ONHOOK_STATE;
    uint32_t stateHigh = 0;
    int32_t bandwidth = 0; // kbps
    std::string controlText;
    std::string audioCodec;
    std::string videoCodec;
    std::string videoCodec2;
    uint32_t updateFlags = 0;
    int32_t callId = 0;
    int32_t callType = kPbxCall;

    CallRecord() = default;
    CallRecord(int32_t id, int32_t type) : callId(id), callType(type) {}

    bool IsTalking() const { return (stateLow & TEL_STATE_TALKING) != 0; }

    // Applies the call part of a message: exactly one of status, bandwidth or a codec,
    // chosen by the exact call value.
    void ApplyStatus(const DISTRIBUTION_STATUS_MESSAGE& m);

    // Each stores its value and adds its update flag without clearing the others.
    void SetStatus(uint32_t low, uint32_t high);
    void SetBandwidth(int32_t value);
    void SetAudioCodec(const std::string& text);
    void SetVideoCodec(const std::string& text);
    void SetVideoCodec2(const std::string& text);
};

// The decimal number at the start of a text, up to the first non-digit; 0 when none.
int32_t LeadingDecimal(const std::string& text);
