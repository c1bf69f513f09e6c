// Expected wire bytes written out by hand: hex runs, fills and NUL-padded texts.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace corvane::test {

class Golden {
public:
    // Hex digits; spaces are ignored ("12 4B010000").
    Golden& hex(const char* digits)
    {
        std::string h;
        for (const char* p = digits; *p; ++p)
            if (*p != ' ')
                h += *p;
        for (size_t i = 0; i + 1 < h.size(); i += 2)
            m_bytes.push_back(uint8_t(std::stoul(h.substr(i, 2), nullptr, 16)));
        return *this;
    }
    Golden& fill(uint8_t value, size_t n)
    {
        m_bytes.insert(m_bytes.end(), n, value);
        return *this;
    }
    // The text's bytes, then NULs up to the field size.
    Golden& text(const char* s, size_t fieldSize)
    {
        size_t n = std::strlen(s);
        m_bytes.insert(m_bytes.end(), s, s + n);
        return fill(0, fieldSize - n);
    }
    Golden& bytes(const std::vector<uint8_t>& b)
    {
        m_bytes.insert(m_bytes.end(), b.begin(), b.end());
        return *this;
    }
    const std::vector<uint8_t>& get() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace corvane::test
