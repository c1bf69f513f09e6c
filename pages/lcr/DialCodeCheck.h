// A location's country and area code go into every node of it together: neither may be
// left without a value (a country of -1, or the nodes' area codes wiped).
#pragma once

#include "ui/Dialog.h"

#include <cstdint>

class CDataExchange;

// Fails the exchange on the first of the two left empty, with its control focused.
void CheckDialCodesGiven(const CDialog& page, CDataExchange* pDX, int32_t countryId, int32_t areaId);
