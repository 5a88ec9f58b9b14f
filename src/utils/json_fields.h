#pragma once
#include "utils/json.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One object's scalar members as a parser hands them over, read as that object would be
// (a key given twice keeps its first place and takes its last value), without building it.
// Cleared and filled again per object, it keeps its keys' and texts' memory.
class JsonFields {
public:
    void clear() { m_count = 0; }
    size_t size() const { return m_count; }

    using Entry = std::pair<std::string, Json>;

    // The member under `key`, its value to be set (a new one holds what an earlier object left).
    Entry &entry(std::string_view key)
    {
        for (size_t i = 0; i < m_count; ++i) {
            if (m_slots[i].first == key)
                return m_slots[i];
        }
        if (m_count == m_slots.size())
            m_slots.emplace_back();
        Entry &added = m_slots[m_count++];
        added.first.assign(key);
        return added;
    }
    // A text into a slot, in the memory it already holds.
    static void setText(Json &slot, const std::string &text)
    {
        if (auto *held = slot.get_ptr<Json::string_t *>())
            held->assign(text);
        else
            slot = text;
    }

    // The value under `key`, or nullptr.
    const Json *find(std::string_view key) const
    {
        for (size_t i = 0; i < m_count; ++i) {
            if (m_slots[i].first == key)
                return &m_slots[i].second;
        }
        return nullptr;
    }

    template <typename Visit>
    void forEach(Visit &&visit) const
    {
        for (size_t i = 0; i < m_count; ++i)
            visit(m_slots[i].first, m_slots[i].second);
    }

private:
    std::vector<Entry> m_slots;
    size_t m_count = 0;
};
