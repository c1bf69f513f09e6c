// A packed NodeBase row built field by field for tests, in an exact-size heap buffer
// so that a read past the row is caught by the address sanitizer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/tables/TableCatalogue.h"

namespace corvane::test {

// Starts as an all-zero row and writes each value at the offset the NodeBase description gives for
// its field, so a field left unset reads as zero. Integers go through SetLE and texts through
// SetText.
class NodeRecord {
public:
    explicit NodeRecord(uint64_t type, const std::string& number = "node")
        : m_row(tables::NodeBase::kRowBytes, 0)
    {
        SetType(type);
        SetText(tables::NodeBase::Number, number);
    }

    const uint8_t* data() const { return m_row.data(); }
    std::vector<uint8_t>& bytes() { return m_row; }

    void SetType(uint64_t type) { SetLE(tables::NodeBase::NodeTypeMask.offset, type, 8); }
    void SetUniqueId(int32_t id) { SetLE(tables::NodeBase::UniqueID.offset, uint32_t(id), 4); }
    void SetParent(int32_t id) { SetLE(tables::NodeBase::ParentUniqueID.offset, uint32_t(id), 4); }
    void SetBuildNumber(const std::string& text) { SetText(tables::NodeBase::BuildNumber, text); }
    void SetDescription(const std::string& text) { SetText(tables::NodeBase::Description, text); }
    void SetMac(const std::string& text) { SetText(tables::NodeBase::MACAddress, text); }
    // Overwrites even the last byte, which SetText keeps at zero, so a reader has to stop at the
    // field size.
    void FillBuildNumberUnterminated(char c)
    {
        std::memset(&m_row[tables::NodeBase::BuildNumber.offset], c, tables::NodeBase::BuildNumber.size);
    }

    // Clearing first keeps a shorter text from leaving the tail of a longer one; a 4-byte field
    // given "12345" holds "123" and a zero.
    template <class Field> void SetText(const Field& field, const std::string& text)
    {
        std::memset(&m_row[field.offset], 0, field.size);
        SetText(field.offset, text.c_str(), std::min<size_t>(text.size(), field.size - 1u));
    }
    void SetText(size_t offset, const char* text, size_t n) { std::memcpy(&m_row[offset], text, n); }

private:
    // Low byte first on any host: 0x11223344 with n = 4 gives 44 33 22 11. n must not exceed 8,
    // the width of v.
    void SetLE(size_t offset, uint64_t v, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            m_row[offset + i] = uint8_t(v >> (8 * i));
    }
    std::vector<uint8_t> m_row;
};

}  // namespace corvane::test
