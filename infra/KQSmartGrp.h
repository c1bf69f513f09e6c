// A lookup group of the socket manager: items in insertion order plus a map from key
// to item. Each item remembers its last known position; positions shift when an
// earlier item leaves, so a lookup checks the remembered one and searches only when
// it went stale. The group does not own the objects; it owns its items and key copies.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

template <class TYPE, class KEY>
class CKQSmartGrp {
public:
    // False (and no change) when the key is already present.
    bool Add(const KEY& key, TYPE* object)
    {
        if (m_map.count(key))
            return false;
        auto item = std::make_unique<CKQGrpItem>();
        item->object = object;
        item->key = std::make_unique<KEY>(key);
        item->position = int(m_items.size());
        m_map.emplace(key, item.get());
        m_items.push_back(std::move(item));
        return true;
    }

    TYPE* Lookup(const KEY& key)
    {
        int pos = Find(key);
        return pos < 0 ? nullptr : m_items[size_t(pos)]->object;
    }

    // Position of the key's item, or -1.
    int Find(const KEY& key)
    {
        auto it = m_map.find(key);
        if (it == m_map.end())
            return -1;
        CKQGrpItem* item = it->second;
        int pos = item->position;
        if (pos >= 0 && size_t(pos) < m_items.size() && m_items[size_t(pos)]->object == item->object)
            return pos;
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i]->object == item->object) {
                item->position = int(i);
                return int(i);
            }
        return -1;
    }

    // Takes the key's item out; returns its object or null.
    TYPE* Remove(const KEY& key)
    {
        int pos = Find(key);
        if (pos < 0)
            return nullptr;
        TYPE* object = m_items[size_t(pos)]->object;
        m_map.erase(key);
        m_items.erase(m_items.begin() + pos);
        return object;
    }

    TYPE* At(int position) const
    {
        return position >= 0 && size_t(position) < m_items.size() ? m_items[size_t(position)]->object : nullptr;
    }
    const KEY* KeyAt(int position) const
    {
        return position >= 0 && size_t(position) < m_items.size() ? m_items[size_t(position)]->key.get() : nullptr;
    }

    int GetSize() const { return int(m_items.size()); }
    void RemoveAll()
    {
        m_map.clear();
        m_items.clear();
    }

private:
    struct CKQGrpItem {
        TYPE* object = nullptr;
        std::unique_ptr<KEY> key;
        int position = 0;
    };
    std::vector<std::unique_ptr<CKQGrpItem>> m_items;
    std::unordered_map<KEY, CKQGrpItem*> m_map;
};
