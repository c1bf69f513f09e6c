#include "kernel/status/StatusChangeMask.h"

CStatusChangeMask::CStatusChangeMask() : m_owned(std::make_unique<CBitArray>()), m_bits(m_owned.get()) {}

CStatusChangeMask::CStatusChangeMask(CBitArray* bits) : m_bits(bits) {}

void CStatusChangeMask::SetBit(long index, bool value)
{
    // Negative indexes come from negative set ids; they name no bit.
    if (index >= 0 && index <= long(UINT16_MAX))
        m_bits->SetBit(unsigned(index), value);
}

void CStatusChangeMask::SetRecordChanged(int16_t r, bool value) { SetBit(kGroupBits * r, value); }

void CStatusChangeMask::SetFieldChanged(int16_t r, int16_t f, bool value)
{
    if (f >= 0)
        SetBit(kGroupBits * r + 1 + f, value);
}

bool CStatusChangeMask::IsRecordChanged(long r) const { return r >= 0 && m_bits->GetBit(kGroupBits * r); }

bool CStatusChangeMask::IsFieldChanged(long r, long f) const
{
    return r >= 0 && f >= 0 && m_bits->GetBit(kGroupBits * r + 1 + f);
}

void CStatusChangeMask::ClearRecord(int16_t r, int16_t fieldCount)
{
    if (r < 0)
        return;
    SetBit(kGroupBits * r, false);
    for (long f = 0; f < fieldCount; ++f)
        SetBit(kGroupBits * r + 1 + f, false);
}

void CStatusChangeMask::SetRecordCount(int16_t n)
{
    // 48 bits per set; a count past what 16 bits can number is cut to whole groups.
    long bits = n > 0 ? kGroupBits * n : 0;
    if (bits > long(UINT16_MAX))
        bits = (long(UINT16_MAX) / kGroupBits) * kGroupBits;
    m_bits->Resize(uint16_t(bits));
}
