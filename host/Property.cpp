// A node's own content: its construction from a value, the value it holds,
// the assignment of another value, and the release of what it holds. Its
// children are found in PropertyChildLookup.cpp, added and removed in
// PropertyChildEditing.cpp, held in the blocks of PropertyChildBlocks.cpp;
// whole trees are copied and compared in PropertyCopy.cpp.

#include "Core/Interfaces/Property.h"

#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/CallStack.h"
#include "host/Private/NodeAllocator.h"
#include "host/Private/PropertyNode.h"
#include "host/Ratio.h"

namespace Quorin {
namespace Core {

using PropertyNode::kRecursionDepth;

static_assert(sizeof(void*) != 8 || sizeof(Property) == 32, "a node is four words on a 64-bit machine");
static_assert(std::is_trivially_copyable_v<boost::rational<long long>>, "a ratio is copied as bytes");
static_assert(alignof(Property) <= NodeAllocator::ALIGNMENT, "nodes and blocks fit the allocator's slots");

Property::Property() = default;

Property::Property(const std::string& name) : Property(Name(name)) {}

Property::Property(const std::string& name, const std::string& value) : m_name(name) { SetText(value); }

Property::Property(const std::string& name, std::string&& value) : m_name(name) { SetText(value); }

Property::Property(const std::string& name, const char* value) : m_name(name) { SetText(value); }

Property::Property(const std::string& name, bool value) : Property(Name(name), value) {}

Property::Property(const std::string& name, double value) : Property(Name(name), value) {}

Property::Property(const std::string& name, long long value) : Property(Name(name), value) {}

Property::Property(const std::string& name, const boost::rational<long long>& value) : Property(Name(name), value) {}

Property::~Property() { DestroyContent(); }

// The name stays: a parent's lookups by name still find the moved-from child.
Property::Property(Property&& other) noexcept : m_name(other.m_name) { TakeContent(other); }

// The value of `other`, without its children; this node holds nothing yet.
void Property::CopyValue(const Property& other) {
    switch (other.m_type) {
    case PROPERTY_TYPE_STRING:
        SetText(other.StoredText());
        return;
    case PROPERTY_TYPE_EMPTY:
    case PROPERTY_TYPE_NODE:
        m_value.children = Children{nullptr, 0, 0};
        break;
    default:
        m_value = other.m_value;
    }
    m_type = other.m_type;
}

// Takes the value or children of `other`, which becomes an empty node; this
// node holds nothing yet.
void Property::TakeContent(Property& other) noexcept {
    m_value = other.m_value;
    m_type = other.m_type;
    m_inlineSize = other.m_inlineSize;
    m_childNames = other.m_childNames;
    other.m_value.children = Children{nullptr, 0, 0};
    other.m_type = PROPERTY_TYPE_EMPTY;
    other.m_inlineSize = 0;
    other.m_childNames = 0;
}

void Property::DestroyContent() noexcept {
    if (HoldsLongText())
        ::operator delete(m_value.longText.data);
    else if (HasChildren())
        DeleteChildren(*this, 0);
    m_value.children = Children{nullptr, 0, 0};
    m_type = PROPERTY_TYPE_EMPTY;
    m_inlineSize = 0;
    m_childNames = 0;
}

// Deletes the children of `node` and their block, and leaves the node to
// forget them. Children go by recursion to a fixed depth, which is fast;
// below that they are taken apart from a worklist, since a host may build a
// tree deeper than the stack could follow.
void Property::DeleteChildren(const Property& node, int depth) noexcept {
    if (depth >= kRecursionDepth) {
        DeleteFromWorklist(node);
        return;
    }
    Property* const* const items = node.FirstChild();
    const int count = node.Count();
    // The children of a node were mostly cut one after another, but are
    // reached through pointers: asking for all of them first overlaps
    // their cache misses.
    for (int i = 0; i < count; ++i)
        __builtin_prefetch(items[i]);
    for (int i = 0; i < count; ++i) {
        Property* const child = items[i];
        if (child->HasChildren())
            DeleteChildren(*child, depth + 1);
        else if (child->HoldsLongText())
            ::operator delete(child->m_value.longText.data);
        DropNode(child);
    }
    FreeChildBlock(node, true);
    if (depth == 0)
        NodeAllocator::EndFrees();
}

// Children are made by this class alone, never of a derived one, so their
// destructor needs no virtual call.
void Property::DeleteChild(Property* child) noexcept {
    child->Property::~Property();
    NodeAllocator::FreeOfMany(child, sizeof(Property));
}

// Ends a child whose content is gone already: of what its destructor does,
// only the name is left, and the node's other fields are not written again
// just before its room goes.
void Property::DropNode(Property* child) noexcept {
    child->m_name.~Name();
    NodeAllocator::FreeOfMany(child, sizeof(Property));
}

// Should the worklist not grow, a node goes with its subtree by recursion
// all the same.
void Property::DeleteFromWorklist(const Property& node) noexcept {
    std::vector<Property*> pending;
    try {
        pending.assign(node.FirstChild(), node.FirstChild() + node.Count());
    } catch (const std::bad_alloc&) {
        DeleteChildren(node, 0);
        return;
    }
    FreeChildBlock(node, true);
    while (!pending.empty()) {
        Property* const next = pending.back();
        pending.pop_back();
        if (next->HasChildren()) {
            try {
                pending.insert(pending.end(), next->FirstChild(), next->FirstChild() + next->Count());
                FreeChildBlock(*next, true);
                next->ForgetChildren();
            } catch (const std::bad_alloc&) {
            }
        }
        DeleteChild(next);
    }
    NodeAllocator::EndFrees();
}

Property& Property::operator=(const std::string& value) { return AssignValue(Property(std::string(), value)); }

Property& Property::operator=(const char* value) { return *this = std::string(value); }

Property& Property::operator=(bool value) { return AssignValue(Property(std::string(), value)); }

Property& Property::operator=(double value) { return AssignValue(Property(std::string(), value)); }

Property& Property::operator=(long long value) { return AssignValue(Property(std::string(), value)); }

Property& Property::operator=(const boost::rational<long long>& value) {
    return AssignValue(Property(std::string(), value));
}

// `value` is made before the old content goes, so that it may come from a
// descendant of this node.
Property& Property::AssignValue(Property&& value) {
    DestroyContent();
    TakeContent(value);
    return *this;
}

void Property::Clear() noexcept { DestroyContent(); }

std::string Property::GetString() const {
    switch (GetType()) {
    case PROPERTY_TYPE_EMPTY:
        return std::string();
    case PROPERTY_TYPE_RATIO:
        return RatioToString(m_value.ratio);
    default:
        RequireType(PROPERTY_TYPE_STRING, "GetString");
        return std::string(StoredText());
    }
}

std::string_view Property::GetStringValue() const {
    RequireType(PROPERTY_TYPE_STRING, "GetStringValue");
    return StoredText();
}

bool Property::GetBool() const {
    RequireType(PROPERTY_TYPE_BOOL, "GetBool");
    return m_value.boolean;
}

long long Property::GetInt64() const {
    RequireType(PROPERTY_TYPE_INT64, "GetInt64");
    return m_value.integer;
}

double Property::GetDouble() const {
    RequireType(PROPERTY_TYPE_DOUBLE, "GetDouble");
    return m_value.real;
}

boost::rational<long long> Property::GetRatio() const {
    RequireType(PROPERTY_TYPE_RATIO, "GetRatio");
    return m_value.ratio;
}

MethodIsNotApplicable Property::NotApplicable(const std::string& method) const {
    MethodIsNotApplicable error;
    error << PropertyException::PropertyNameInfo(GetName()) << PropertyException::PropertyTypeInfo(GetType())
          << PropertyException::MethodNameInfo(method);
    error << CallStackInfo(GetCallStack());
    return error;
}

void Property::CheckIndex(unsigned long index, const char* method) const {
    if (index >= static_cast<unsigned long>(Count()))
        BOOST_THROW_EXCEPTION(NotApplicable(method));
}

void Property::RequireType(PropertyTypes type, const char* method) const {
    if (m_type != type)
        BOOST_THROW_EXCEPTION(NotApplicable(method));
}

} // namespace Core
} // namespace Quorin
