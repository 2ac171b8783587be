#pragma once

// Private to the property tree: what Property's units share. The members
// defined here are declared inline, so that each unit that builds, searches
// or fills nodes compiles them into its own loops.

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Core/Interfaces/Property.h"
#include "host/Private/NameTable.h"

namespace Quorin {
namespace Core {
namespace PropertyNode {

// Nodes with fewer children are searched in order; a block with room for
// this many or more has a slot for the name index after its children.
constexpr std::uint32_t kIndexedChildCount = 16;
// Subtrees up to this deep are released by recursion.
constexpr int kRecursionDepth = 256;
// Children held in the node itself, before the first block.
constexpr std::uint8_t kInPlaceChildren = 2;
// Room of a block: one more child at a time up to four (most nodes with
// more than two children have three or four), then doubled.
constexpr std::uint32_t kStepwiseCapacity = 4;
// Strings up to this size are held in the node.
constexpr std::size_t kShortText = 15;
// m_inlineSize of a string held in a block of its own.
constexpr std::uint8_t kLongTextSize = 0xFF;

// Siblings' names mostly differ in size, and shared names are the same
// text in memory: both settle a comparison without a call.
inline bool SameName(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    return left.data() == right.data() || NameTable::Same(left, right);
}

// The bit of a name in a node's m_childNames. Removed children keep their
// bits: a stale bit costs a search, never a miss.
inline std::uint16_t NameBit(std::string_view name) {
    if (name.empty())
        return 1;
    const auto first = static_cast<unsigned char>(name.front());
    const auto last = static_cast<unsigned char>(name.back());
    return static_cast<std::uint16_t>(1u << ((first * 31u + last + name.size()) & 15u));
}

} // namespace PropertyNode

inline Property::Name::Name() noexcept : m_id(0) {}

inline bool Property::Name::IsShared() const noexcept { return m_id < NameTable::FIRST_OWNED; }

inline Property::Name::~Name() {
    if (!IsShared())
        NameTable::Release(m_id);
}

inline Property::Name::Name(Name&& other) noexcept : m_id(other.m_id) { other.m_id = 0; }

inline Property::Property(Name&& name) noexcept : m_name(std::move(name)), m_type(PROPERTY_TYPE_NODE) {}

template <typename T>
Property::Property(Name&& name, const T& value) : m_name(std::move(name)) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        SetText(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        m_value.boolean = value;
        m_type = PROPERTY_TYPE_BOOL;
    } else if constexpr (std::is_same_v<T, long long>) {
        m_value.integer = value;
        m_type = PROPERTY_TYPE_INT64;
    } else if constexpr (std::is_same_v<T, double>) {
        m_value.real = value;
        m_type = PROPERTY_TYPE_DOUBLE;
    } else {
        static_assert(std::is_same_v<T, boost::rational<long long>>, "a value type of the tree");
        new (&m_value.ratio) boost::rational<long long>(value);
        m_type = PROPERTY_TYPE_RATIO;
    }
}

// Makes this node, which holds nothing yet, a string node holding `text`.
inline void Property::SetText(std::string_view text) {
    if (text.size() <= PropertyNode::kShortText) {
        m_value.shortText = ShortText{};
        if (!text.empty())
            std::memcpy(m_value.shortText.data, text.data(), text.size());
        m_inlineSize = static_cast<std::uint8_t>(text.size());
    } else {
        char* const data = static_cast<char*>(::operator new(text.size()));
        std::memcpy(data, text.data(), text.size());
        m_value.longText = LongText{data, text.size()};
        m_inlineSize = PropertyNode::kLongTextSize;
    }
    m_type = PROPERTY_TYPE_STRING;
}

// A string in a block of its own, which the node frees.
inline bool Property::HoldsLongText() const noexcept {
    return m_type == PROPERTY_TYPE_STRING && m_inlineSize == PropertyNode::kLongTextSize;
}

inline std::string_view Property::StoredText() const noexcept {
    if (m_inlineSize == PropertyNode::kLongTextSize)
        return {m_value.longText.data, m_value.longText.size};
    return {m_value.shortText.data, m_inlineSize};
}

// The slot of the name index in a block that has room for one, else null.
inline NameIndex** Property::IndexSlot(const Children& block) {
    if (block.capacity < PropertyNode::kIndexedChildCount)
        return nullptr;
    return std::launder(reinterpret_cast<NameIndex**>(block.items + block.capacity));
}

inline NameIndex* Property::Index() const {
    if (m_type != PROPERTY_TYPE_NODE || m_inlineSize != 0)
        return nullptr;
    NameIndex** const slot = IndexSlot(m_value.children);
    return slot == nullptr ? nullptr : *slot;
}

// The slots of this node's children, null when it has none.
inline Property** Property::ChildSlots() noexcept {
    return m_inlineSize != 0 ? m_value.inPlace : m_value.children.items;
}

// Whether PlaceChild has room for one more child.
inline bool Property::HasRoom() const noexcept {
    if (m_inlineSize != 0)
        return m_inlineSize < PropertyNode::kInPlaceChildren;
    return m_value.children.items == nullptr || m_value.children.size < m_value.children.capacity;
}

// Puts `node` after the last child, in room that HasRoom found; names and
// the name index are the caller's.
inline void Property::PlaceChild(Property* node) noexcept {
    if (m_inlineSize != 0 || m_value.children.items == nullptr)
        m_value.inPlace[m_inlineSize++] = node;
    else
        m_value.children.items[m_value.children.size++] = node;
}

// Leaves this node without children, whose nodes and block are someone
// else's to free.
inline void Property::ForgetChildren() noexcept {
    m_value.children = Children{nullptr, 0, 0};
    m_inlineSize = 0;
}

} // namespace Core
} // namespace Quorin
