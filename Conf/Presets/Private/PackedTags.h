#pragma once

// Private to the library: a preset's tags in one string, each as its length
// (seven bits a byte, low bits first, the high bit set on all but the last)
// followed by its bytes. Two short tags fit in the string's own room, where a
// vector of strings takes a block of 32 bytes a tag.

#include <cstddef>
#include <string>
#include <string_view>

namespace Quorin {
namespace Conf {
namespace PackedTags {

/// The tag that starts at `at`; moves `at` past it. `at` must be before the end.
inline std::string_view Next(const std::string& packed, std::size_t& at) {
    std::size_t size = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(packed[at++]);
        size |= std::size_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80u) == 0)
            break;
    }
    const std::string_view tag(packed.data() + at, size);
    at += size;
    return tag;
}

/// Calls `visit` with each tag, in order.
template <typename Visit>
void ForEach(const std::string& packed, Visit&& visit) {
    for (std::size_t at = 0; at < packed.size();)
        visit(Next(packed, at));
}

/// The bytes that Append adds for a tag of `size` bytes.
std::size_t PackedSize(std::size_t size);
/// Adds `tag` after the others; it must not be among them.
void Append(std::string& packed, std::string_view tag);
bool Contains(const std::string& packed, std::string_view tag);
/// Takes `tag` out, if it is there; the others keep their order.
void Remove(std::string& packed, std::string_view tag) noexcept;

} // namespace PackedTags
} // namespace Conf
} // namespace Quorin
