// Builders of the two status messages for a given state, for the simulated kernel and
// the tests: the node status message (id 24) and the status message (id 76) with its
// endpoint record sets.
#pragma once

#include "kernel/status/BitArray.h"

#include <cstdint>
#include <string>
#include <vector>

class CDataSet;

struct NodeStatusValues {
    std::string node;
    uint32_t stateLow = 0, stateHigh = 0;
    uint32_t valueLow = 0, valueHigh = 0;
    int32_t callId = 0;
    int32_t oldCallId = 0;
    std::string text;
    int32_t callType = 0; // 0 PBX call, 1 endpoint call
};

// The 148 bytes of a message 24.
std::vector<uint8_t> BuildNodeStatusMessage(const NodeStatusValues& values);

// A change mask with a group for every set id up to the highest in the sets, marking
// each set held and all of its fields as changed.
CBitArray MakeChangeMask(CDataSet& sets);

// A message 76 for a node; without a mask, MakeChangeMask of the sets. Empty on failure
// (a set too large for one message).
std::vector<uint8_t> BuildStatusMessage(const std::string& node, CDataSet& sets, const CBitArray* mask = nullptr,
                                        int32_t value = 0);

// Add one record to the matching set of a data set, creating the set when absent.
bool AddConversationRecord(CDataSet& sets, int32_t convId, int8_t state, int8_t direction, int32_t bandwidth,
                           const std::string& audioCodec, const std::string& videoCodec);
bool AddBRIRecord(CDataSet& sets, int32_t briId, int8_t state);
bool AddLineRecord(CDataSet& sets, int32_t lineId, const std::string& phone, int8_t state,
                   const std::string& remotePhone);
