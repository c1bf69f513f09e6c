// What the pages of the Zephra room system and of the HD clients share beyond their
// tables: the languages every selected unit offers, and an address that a box turns on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CComboBox;
class CDataExchange;
class CItemPropertyPage;

// The languages of the first ","-separated list that every later list holds too (exact
// comparison), in the first list's order. A language longer than maxChars cannot be
// stored whole and is left out.
std::vector<std::string> CommonLanguages(const std::vector<std::string>& lists, size_t maxChars);

// The combo lists the languages that are not blank; the one equal to merged without regard
// to case is selected, else an "N/A" entry at the top (which writes nothing).
void FillLanguageCombo(CComboBox* combo, const std::vector<std::string>& languages, const std::string& merged);
// The language chosen; false for none or "N/A".
bool ChosenLanguage(CComboBox* combo, std::string* language);

// An address edit that a box turns on: the engine checks the address when it was typed
// into; the box turned on over an address left as it was must find a valid one there
// too, else 25500 with the focus on the edit. Units whose addresses differ can thus apply
// anything else as long as neither the box nor the address is touched.
void CheckAddressOfTouchedBox(CItemPropertyPage& page, CDataExchange* pDX, uint32_t boxBit, uint32_t addressBit,
                              int32_t addressId);
