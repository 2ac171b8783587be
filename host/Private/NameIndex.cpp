/*
 * Stores each name's first position with m_base added, so that raising m_base moves all of them
 * down without touching an entry.
 */
#include "host/Private/NameIndex.h"

namespace Quorin {
namespace Core {

NameIndex::NameIndex(std::size_t expected) { m_entries.reserve(expected); }

void NameIndex::Add(const std::string& name, std::size_t position) {
    const auto [entry, added] = m_entries.try_emplace(name, Entry{position + m_base, 1});
    if (!added)
        ++entry->second.count;
}

std::size_t NameIndex::Find(const std::string& name) const {
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? NOT_FOUND : found->second.first - m_base;
}

bool NameIndex::Remove(const std::string& name, std::size_t position) {
    const auto found = m_entries.find(name);
    // Worked out before the erase and the shift below change what it reads; `name` must have an
    // entry.
    const bool wasFirst = found->second.first - m_base == position;
    const bool othersRemain = --found->second.count > 0;
    if (!othersRemain)
        m_entries.erase(found);
    if (position == 0) {
        // An entry storing 3 under base 0 now reads as position 2.
        ++m_base;
    } else {
        for (auto& entry : m_entries)
            if (entry.second.first - m_base > position)
                --entry.second.first;
    }
    return wasFirst && othersRemain;
}

void NameIndex::SetFirst(const std::string& name, std::size_t position) {
    // Counted after the removal, as m_base has already moved; an absent name throws
    // std::out_of_range.
    m_entries.at(name).first = position + m_base;
}

} // namespace Core
} // namespace Quorin
