/*
 * Builds and searches a string of length-prefixed tags. Searches walk from the front with Next,
 * which steps over a whole tag at a time, so bytes inside one tag are never mistaken for the start
 * of another.
 */
#include "Conf/Presets/Private/PackedTags.h"

namespace Quorin {
namespace Conf {
namespace PackedTags {

std::size_t PackedSize(std::size_t size) {
    std::size_t bytes = 1;
    // One more length byte for each further seven bits: a tag of 300 bytes needs two, 302 in all.
    for (std::size_t rest = size >> 7; rest != 0; rest >>= 7)
        ++bytes;
    return bytes + size;
}

void Append(std::string& packed, std::string_view tag) {
    // A length of 300 is written as 0xAC, 0x02; an empty tag still gets one zero byte.
    for (std::size_t rest = tag.size();; rest >>= 7) {
        const auto low = static_cast<unsigned char>(rest & 0x7Fu);
        if (rest < 0x80u) {
            packed.push_back(static_cast<char>(low));
            break;
        }
        packed.push_back(static_cast<char>(low | 0x80u));
    }
    packed.append(tag.data(), tag.size());
}

bool Contains(const std::string& packed, std::string_view tag) {
    for (std::size_t at = 0; at < packed.size();)
        if (Next(packed, at) == tag)
            return true;
    return false;
}

void Remove(std::string& packed, std::string_view tag) noexcept {
    for (std::size_t at = 0; at < packed.size();) {
        const std::size_t start = at;
        if (Next(packed, at) == tag) {
            // Erasing shrinks the string in place: it does not allocate.
            packed.erase(start, at - start);
            return;
        }
    }
}

} // namespace PackedTags
} // namespace Conf
} // namespace Quorin
