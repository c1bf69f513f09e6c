// Checks on the selected nodes of one server that the endpoint pages and the call
// dialogs share: the build of the nodes, the RPX version of their "TARN" records, and
// whether a desktop board type has an ISDN interface.
#pragma once

#include <cstdint>

class CKernelData;
class SelectionInfo;

// TRUE when every selected node that has a NodeBase record, except Zephra (type low
// 0x10000) and Brisa (type high 0x1) units, has a "BuildNumber" whose first four
// characters read as a decimal number of at least the minimum. noneReached (when given)
// starts TRUE and becomes FALSE once a checked node reaches the minimum.
bool CheckMinimumVersion(CKernelData* server, const SelectionInfo& selection, int32_t minimum,
                         bool* noneReached = nullptr);
// TRUE when the "TARN" records of the selected keys are at least as many as the items and
// every one's "RPXVersion" is at least the minimum (signed) and at most the maximum
// (unsigned: 0xFFFFFFFF admits every value). An empty selection passes.
bool CheckVersionRange(CKernelData* server, const SelectionInfo& selection, int32_t minimum, uint32_t maximum);
// FALSE for the board types 0, 4, 9 and 11 to 14 (low byte), TRUE for every other.
bool HasIsdnInterface(int32_t boardType);
