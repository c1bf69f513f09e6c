// The demo's Zephra room systems: the rows their configuration pages show beyond the TARN
// and machine rows every unit of the maker has.
#pragma once

#include <string>

class CDataSet;

// The demo network's Zephra units 10005 and 10013 (when it has them): their unit records
// (BrisaGeneral, BrisaAudio, BrisaVideo, keyed by their hardware ids) and their node
// records (BrisaUser, HDProperties). The two offer VGA modes that differ in part; the
// second holds one call at a time.
void AddDemoZephraRows(CDataSet& set);

// The request that marks the unit of a node as in a conversation or out of it (its
// BrisaGeneral record, found by the node's hardware id, with InConversation so); false when
// the unit has no such record or the flag is so already.
bool UnitConversationRequest(CDataSet& tables, const std::string& number, bool inConversation, CDataSet& request);
