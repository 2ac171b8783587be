// Whole trees copied and compared, from a worklist rather than by recursion
// since a host may build a tree deeper than the stack could follow, and the
// moves and assignments of a node's content.

#include <utility>
#include <vector>

#include "Core/Interfaces/Property.h"
#include "host/Private/PropertyNode.h"

namespace Quorin {
namespace Core {

using PropertyNode::kInPlaceChildren;
using PropertyNode::NameBit;
using PropertyNode::SameName;

Property::Property(const Name& name, const Property& content) : m_name(name) { CopyValue(content); }

Property::Property(const Property& other) : m_name(other.m_name) {
    CopyValue(other);
    if (!other.HasChildren())
        return;
    // Level by level. A constructor that raises runs no destructor, so the
    // children made so far are released here.
    try {
        std::vector<std::pair<const Property*, Property*>> pending{{&other, this}};
        while (!pending.empty()) {
            const auto [from, to] = pending.back();
            pending.pop_back();
            Property* const* const items = from->FirstChild();
            const int count = from->Count();
            if (count > kInPlaceChildren)
                to->m_value.children = NewBlock(static_cast<std::uint32_t>(count));
            for (int i = 0; i < count; ++i) {
                const Property& child = *items[i];
                Property* const copy = new Property(child.m_name, child);
                to->PlaceChild(copy);
                to->m_childNames |= NameBit(child.m_name.Text());
                if (child.HasChildren())
                    pending.emplace_back(&child, copy);
            }
            to->ReindexChildren();
        }
    } catch (...) {
        DestroyContent();
        throw;
    }
}

Property& Property::operator=(const Property& other) {
    if (this == &other)
        return *this;
    Property copy(other);
    DestroyContent();
    TakeContent(copy);
    return *this;
}

Property& Property::operator=(Property&& other) {
    if (this == &other)
        return *this;
    if (other.IsAncestorOf(*this))
        BOOST_THROW_EXCEPTION(NotApplicable("operator="));
    // `other` may be one of this node's descendants, which the old children
    // take with them: move its content out before they go.
    Property content;
    content.TakeContent(other);
    DestroyContent();
    TakeContent(content);
    return *this;
}

bool Property::operator==(const Property& other) const {
    std::vector<std::pair<const Property*, const Property*>> pending{{this, &other}};
    while (!pending.empty()) {
        const auto [left, right] = pending.back();
        pending.pop_back();
        if (!SameName(left->m_name.Text(), right->m_name.Text()) || !left->SameValue(*right) ||
            left->Count() != right->Count())
            return false;
        for (int i = 0; i < left->Count(); ++i)
            pending.emplace_back(left->FirstChild()[i], right->FirstChild()[i]);
    }
    return true;
}

bool Property::SameValue(const Property& other) const {
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case PROPERTY_TYPE_BOOL:
        return m_value.boolean == other.m_value.boolean;
    case PROPERTY_TYPE_INT64:
        return m_value.integer == other.m_value.integer;
    case PROPERTY_TYPE_DOUBLE:
        return m_value.real == other.m_value.real;
    case PROPERTY_TYPE_STRING:
        return StoredText() == other.StoredText();
    case PROPERTY_TYPE_RATIO:
        return m_value.ratio == other.m_value.ratio;
    default:
        return true;
    }
}

bool Property::IsAncestorOf(const Property& node) const {
    std::vector<const Property*> pending{this};
    while (!pending.empty()) {
        const Property* next = pending.back();
        pending.pop_back();
        for (const Property& child : *next) {
            if (&child == &node)
                return true;
            if (child.HasChildren())
                pending.push_back(&child);
        }
    }
    return false;
}

} // namespace Core
} // namespace Quorin
