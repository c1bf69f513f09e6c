// The change mask of a status message: one group of 48 bits per record set, indexed by
// the set's table id. Bit 48*r says that set r changed; bit 48*r + 1 + f that its field
// f changed (f from 0, the key field, up to 46).
#pragma once

#include "kernel/status/BitArray.h"

#include <memory>

class CStatusChangeMask {
public:
    static constexpr long kGroupBits = 48;

    // Creates and owns an empty array.
    CStatusChangeMask();
    // Wraps an array it never deletes.
    explicit CStatusChangeMask(CBitArray* bits);
    virtual ~CStatusChangeMask() = default;
    CStatusChangeMask(const CStatusChangeMask&) = delete;
    CStatusChangeMask& operator=(const CStatusChangeMask&) = delete;

    void CopyFrom(const CBitArray& other) { m_bits->Assign(other.GetBitCount(), other.GetBits()); }
    CBitArray* GetBits() const { return m_bits; }

    void SetRecordChanged(int16_t r, bool value);
    void SetFieldChanged(int16_t r, int16_t f, bool value);
    bool IsRecordChanged(long r) const;
    bool IsFieldChanged(long r, long f) const;
    void SetAll(bool value) { m_bits->Fill(value ? 0xFF : 0x00); }
    void ClearRecord(int16_t r, int16_t fieldCount);
    void SetRecordCount(int16_t n);
    long GetRecordCount() const { return long(m_bits->GetBitCount()) / kGroupBits; }

private:
    void SetBit(long index, bool value);

    std::unique_ptr<CBitArray> m_owned;
    CBitArray* m_bits;
};
