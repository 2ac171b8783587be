// The blocks that hold a node's children once more than two: one pointer a
// child, then, in a block of room for many, the name index's; from the node
// allocator but for the few too large for it, and grown when full.

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

#include "Core/Interfaces/Property.h"
#include "host/Private/NameIndex.h"
#include "host/Private/NodeAllocator.h"
#include "host/Private/PropertyNode.h"

namespace Quorin {
namespace Core {

using PropertyNode::kIndexedChildCount;
using PropertyNode::kInPlaceChildren;
using PropertyNode::kStepwiseCapacity;

Property::Children Property::NewBlock(std::uint32_t capacity) {
    const std::size_t bytes = BlockBytes(capacity);
    void* memory = bytes <= NodeAllocator::MAX_SLOT ? NodeAllocator::Allocate(bytes) : std::malloc(bytes);
    if (memory == nullptr)
        throw std::bad_alloc();
    auto* const items = static_cast<Property**>(memory);
    if (capacity >= kIndexedChildCount)
        new (items + capacity) NameIndex*(nullptr);
    return Children{items, 0, capacity};
}

void Property::FreeBlock(Children block, bool ofMany) noexcept {
    if (NameIndex** const slot = IndexSlot(block))
        delete *slot;
    FreeBlockMemory(block, ofMany);
}

void Property::FreeBlockMemory(Children block, bool ofMany) noexcept {
    const std::size_t bytes = BlockBytes(block.capacity);
    if (bytes <= NodeAllocator::MAX_SLOT && ofMany)
        NodeAllocator::FreeOfMany(block.items, bytes);
    else if (bytes <= NodeAllocator::MAX_SLOT)
        NodeAllocator::Free(block.items, bytes);
    else
        std::free(block.items);
}

std::size_t Property::BlockBytes(std::uint32_t capacity) {
    const std::size_t slots = std::size_t{capacity} + (capacity >= kIndexedChildCount ? 1 : 0);
    return slots * sizeof(void*);
}

// Called when the children fill their room: those held in the node move
// to a block, a full block to a larger one.
void Property::MakeRoom() {
    if (m_inlineSize != 0) {
        Children block = NewBlock(kInPlaceChildren + 1);
        std::copy(m_value.inPlace, m_value.inPlace + m_inlineSize, block.items);
        block.size = m_inlineSize;
        m_value.children = block;
        m_inlineSize = 0;
        return;
    }
    Children& block = m_value.children;
    if (block.capacity > std::numeric_limits<std::uint32_t>::max() / 2)
        throw std::length_error("Property: too many children");
    Children grown = NewBlock(block.capacity < kStepwiseCapacity ? block.capacity + 1 : block.capacity * 2);
    std::copy(block.items, block.items + block.size, grown.items);
    grown.size = block.size;
    if (NameIndex** const slot = IndexSlot(block))
        *IndexSlot(grown) = *slot;
    FreeBlockMemory(block);
    block = grown;
}

void Property::FreeChildBlock(const Property& node, bool ofMany) noexcept {
    if (node.m_inlineSize == 0 && node.m_value.children.items != nullptr)
        FreeBlock(node.m_value.children, ofMany);
}

} // namespace Core
} // namespace Quorin
