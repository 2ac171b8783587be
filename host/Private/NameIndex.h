#pragma once

// Private to the property tree.

#include <cstddef>
#include <string>
#include <unordered_map>

namespace Quorin {
namespace Core {

/// Where the first child of each name stands, and how many children have
/// that name, for nodes with many children. Removing the first child costs
/// nothing but its own entry, since every other position moves down at once.
class NameIndex {
public:
    static constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);

    explicit NameIndex(std::size_t expected);

    /// A child named `name` now stands at `position`, after all others.
    void Add(const std::string& name, std::size_t position);
    /// The position of the first child named `name`, or NOT_FOUND.
    std::size_t Find(const std::string& name) const;
    /// The child at `position`, named `name`, is gone; later ones moved down.
    /// @return true when it was the first of its name and others remain:
    ///     the caller then tells SetFirst where the next one stands.
    bool Remove(const std::string& name, std::size_t position);
    void SetFirst(const std::string& name, std::size_t position);

private:
    struct Entry {
        std::size_t first; // the position plus m_base
        std::size_t count;
    };

    std::unordered_map<std::string, Entry> m_entries;
    std::size_t m_base = 0;
};

} // namespace Core
} // namespace Quorin
