// Adding and removing a node's children, and keeping the name index and the
// bits of the children's names in step. The nodes that join a tree come
// from the node allocator.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Core/Interfaces/Property.h"
#include "host/Private/NameIndex.h"
#include "host/Private/NodeAllocator.h"
#include "host/Private/PropertyNode.h"

namespace Quorin {
namespace Core {

using PropertyNode::kIndexedChildCount;
using PropertyNode::NameBit;
using PropertyNode::SameName;

// A class derived from Property is larger, and comes from the heap.
void* Property::operator new(std::size_t size) {
    return size == sizeof(Property) ? NodeAllocator::Allocate(size) : ::operator new(size);
}

void Property::operator delete(void* node, std::size_t size) noexcept {
    if (size == sizeof(Property))
        NodeAllocator::Free(node, size);
    else
        ::operator delete(node);
}

void Property::RequireBranch(const char* method) {
    if (GetType() == PROPERTY_TYPE_EMPTY)
        m_type = PROPERTY_TYPE_NODE;
    else if (GetType() != PROPERTY_TYPE_NODE)
        BOOST_THROW_EXCEPTION(NotApplicable(method));
}

Property& Property::operator[](const std::string& name) {
    const auto child = FindChild(name);
    if (child != end())
        return *child;
    RequireBranch("operator[]");
    return Append(new Property(name));
}

Property& Property::SetChild(const std::string& name) { return SetChild(std::string_view(name)); }

Property& Property::SetChild(std::string_view name) {
    RequireBranch("SetChild");
    Name made(name);
    if (Property* const* const slot = Find(made))
        return **slot;
    return Append(new Property(std::move(made)), name);
}

Property& Property::SetChild(const std::string& name, const Property& node) {
    RequireBranch("SetChild");
    const auto child = FindChild(name);
    if (child != end())
        return *child = node;
    auto added = std::make_unique<Property>(node);
    added->m_name = Name(name);
    return Append(added.release());
}

// As SetChildT does, for a name held as a view.
template <typename T>
Property& Property::SetChildValueOf(std::string_view name, const T& value) {
    if (GetType() != PROPERTY_TYPE_NODE)
        BOOST_THROW_EXCEPTION(NotApplicable("SetChildT"));
    Name made(name);
    if (Property* const* const slot = Find(made)) {
        if constexpr (std::is_same_v<T, std::string_view>)
            return **slot = std::string(value);
        else
            return **slot = value;
    }
    return Append(new Property(std::move(made), value), name);
}

Property& Property::SetChildValue(std::string_view name, std::string&& value) {
    return SetChildValueOf(name, static_cast<const std::string&>(value));
}

Property& Property::SetChildValue(std::string_view name, std::string_view value) {
    return SetChildValueOf(name, value);
}

Property& Property::SetChildValue(std::string_view name, bool value) { return SetChildValueOf(name, value); }

Property& Property::SetChildValue(std::string_view name, long long value) { return SetChildValueOf(name, value); }

Property& Property::SetChildValue(std::string_view name, double value) { return SetChildValueOf(name, value); }

Property& Property::SetChildValue(std::string_view name, const boost::rational<long long>& value) {
    return SetChildValueOf(name, value);
}

Property& Property::Add(const Property& node) {
    RequireBranch("Add");
    return Append(node);
}

void Property::RemoveChild(const std::string& name) {
    const auto child = FindChild(name);
    if (child != end())
        RemoveChild(static_cast<unsigned long>(child - begin()));
}

void Property::RemoveChild(unsigned long index) {
    CheckIndex(index, "RemoveChild");
    Property** const items = ChildSlots();
    const std::uint32_t count = static_cast<std::uint32_t>(Count());
    const std::unique_ptr<Property> removed(items[index]);
    std::copy(items + index + 1, items + count, items + index);
    if (m_inlineSize != 0) {
        --m_inlineSize;
    } else {
        --m_value.children.size;
        if (Index() != nullptr)
            Unindex(removed->m_name.Text(), index);
        if (count == 1)
            FreeChildBlock(*this, false);
    }
    if (count == 1) {
        ForgetChildren();
        m_childNames = 0;
    }
}

// Mends the name index after the child at `index`, named `name`, went: the
// next child of that name, if any, may become the first.
void Property::Unindex(const std::string& name, std::size_t index) {
    NameIndex** const slot = IndexSlot(m_value.children);
    if (m_value.children.size < kIndexedChildCount) {
        delete *slot;
        *slot = nullptr;
        return;
    }
    if (!(*slot)->Remove(name, index))
        return;
    const auto next = std::find_if(begin() + static_cast<std::ptrdiff_t>(index), end(),
                                   [&](const Property& child) { return SameName(child.m_name.Text(), name); });
    (*slot)->SetFirst(name, static_cast<std::size_t>(next - begin()));
}

void Property::RemoveAll() {
    if (!HasChildren())
        return;
    DeleteChildren(*this, 0);
    ForgetChildren();
    m_childNames = 0;
}

Property& Property::Append(const Property& node) { return Append(new Property(node)); }

Property& Property::Append(Property* node) { return Append(node, node->m_name.Text()); }

// Takes `node`, named `name`, over; the caller's view of the name spares
// the reads that reach the name's text through its id. Should the name
// index fail to take it, the node goes again, so that the children stay as
// they were.
Property& Property::Append(Property* node, std::string_view name) {
    std::unique_ptr<Property> added(node);
    if (!HasRoom())
        MakeRoom();
    PlaceChild(node);
    if (m_inlineSize == 0) {
        Children& block = m_value.children;
        try {
            if (NameIndex* const index = Index())
                index->Add(node->m_name.Text(), block.size - 1);
            else if (block.size >= kIndexedChildCount)
                ReindexChildren();
        } catch (...) {
            --block.size;
            throw;
        }
    }
    m_childNames |= NameBit(name);
    return *added.release();
}

void Property::ReindexChildren() {
    if (m_inlineSize != 0 || m_value.children.size < kIndexedChildCount)
        return;
    Children& block = m_value.children;
    auto index = std::make_unique<NameIndex>(block.size);
    for (std::uint32_t i = 0; i < block.size; ++i)
        index->Add(block.items[i]->m_name.Text(), i);
    NameIndex** const slot = IndexSlot(block);
    delete *slot;
    *slot = index.release();
}

} // namespace Core
} // namespace Quorin
