// A text an item of the main view keeps for one of its columns, in 24 bytes: texts of up
// to 22 bytes (a number with its address, a connection state) sit in the item itself, so
// a tree of 100,000 nodes makes no heap block per text; longer ones go to the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class ItemText {
public:
    ItemText() { m_local[kTag] = 0; }
    ItemText(std::string_view text) { Take(text); }
    ItemText(const ItemText& other) { Take(other.View()); }
    ItemText(ItemText&& other) noexcept
    {
        std::memcpy(static_cast<void*>(this), &other, sizeof *this);
        other.m_local[kTag] = 0;
    }
    ItemText& operator=(const ItemText& other)
    {
        if (this != &other)
            Assign(other.View());
        return *this;
    }
    ItemText& operator=(ItemText&& other) noexcept
    {
        if (this != &other) {
            Release();
            std::memcpy(static_cast<void*>(this), &other, sizeof *this);
            other.m_local[kTag] = 0;
        }
        return *this;
    }
    ItemText& operator=(std::string_view text)
    {
        Assign(text);
        return *this;
    }
    ~ItemText() { Release(); }

    std::string_view View() const
    {
        return OnHeap() ? std::string_view(m_heap.data, m_heap.size) : std::string_view(m_local, Length());
    }
    std::string Str() const { return std::string(View()); }
    bool empty() const { return OnHeap() ? m_heap.size == 0 : Length() == 0; }
    bool operator==(std::string_view text) const { return View() == text; }

private:
    static constexpr size_t kLocal = 22;
    static constexpr size_t kTag = kLocal + 1;
    static constexpr uint8_t kHeap = 0xFF;

    // The last byte tells the form: the length of a text in place, or kHeap.
    bool OnHeap() const { return uint8_t(m_local[kTag]) == kHeap; }
    size_t Length() const { return uint8_t(m_local[kTag]); }

    void Take(std::string_view text)
    {
        if (text.size() <= kLocal) {
            if (!text.empty()) // an empty view may have no bytes at all
                std::memmove(m_local, text.data(), text.size());
            m_local[kTag] = char(uint8_t(text.size()));
        } else {
            m_heap.data = new char[text.size()];
            std::memcpy(m_heap.data, text.data(), text.size());
            m_heap.size = text.size();
            m_local[kTag] = char(kHeap);
        }
    }
    void Assign(std::string_view text)
    {
        // The text may be a part of this one: it is copied before this one's is freed.
        if (OnHeap()) {
            ItemText copy(text);
            *this = std::move(copy);
        } else {
            Take(text);
        }
    }
    void Release()
    {
        if (OnHeap())
            delete[] m_heap.data;
        m_local[kTag] = 0;
    }

    struct Heap {
        char* data;
        size_t size;
    };
    union {
        char m_local[kTag + 1];
        Heap m_heap;
    };
};
