// The audio mix of a set-top or Zephra unit: one field, input x mixes + mix, shown as two
// groups of radios (the audio input and the VCR mix), merged over the selected units and
// written only as a whole pair.
#pragma once

#include <cstdint>

class CBaseData;
class CItemPropertyPage;

class CMixOptionRadios {
public:
    // The radios of each group in their ids' order; codes: the field's values, 0 .. codes - 1.
    constexpr CMixOptionRadios(int32_t firstInput, int32_t lastInput, int32_t firstMix, int32_t lastMix, int32_t codes)
        : m_firstInput(firstInput), m_lastInput(lastInput), m_firstMix(firstMix), m_lastMix(lastMix), m_codes(codes)
    {
    }

    // Checks the pair the units' merged value makes; unset, mixed or an unknown code checks none.
    void Show(CItemPropertyPage& page) const;
    // Both groups enabled only while the units have their audio records.
    void Enable(CItemPropertyPage& page) const;
    // A radio of either group clicked on: the page's group touched. True for those radios.
    bool OnClick(CItemPropertyPage& page, int32_t id, int32_t code, uint32_t touched) const;
    // The checked pair's code into the copy where it differs; nothing while a group shows
    // no choice or the pair makes no code.
    bool Write(CBaseData& changeTable, uint8_t* copy, const CItemPropertyPage& page) const;

private:
    int32_t Mixes() const { return m_lastMix - m_firstMix + 1; }

    int32_t m_firstInput, m_lastInput, m_firstMix, m_lastMix, m_codes;
};
