#include "Core/Interfaces/Property.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/CallStack.h"
#include "host/NameIndex.h"
#include "host/NodeAllocator.h"
#include "host/Ratio.h"

namespace Quorin {
namespace Core {

namespace {

// Nodes with fewer children are searched in order.
constexpr std::size_t kIndexedChildCount = 16;
// Subtrees up to this deep are released by recursion.
constexpr int kRecursionDepth = 256;
// Room taken at the first child: most nodes with children have a few.
constexpr std::uint32_t kFirstChildrenCapacity = 4;

// Siblings' names often have the same length: the first byte settles most
// comparisons without a call.
bool SameName(const std::string& left, const std::string& right) {
    return left.size() == right.size() &&
           (left.empty() || (left[0] == right[0] && std::memcmp(left.data(), right.data(), left.size()) == 0));
}

// The bit of a name in a block's `names`. Removed children keep their bits:
// a stale bit costs a search, never a miss.
std::uint64_t NameBit(const std::string& name) {
    if (name.empty())
        return 1;
    const auto first = static_cast<unsigned char>(name.front());
    const auto last = static_cast<unsigned char>(name.back());
    return std::uint64_t{1} << ((first * 31u + last + name.size()) & 63u);
}

const Property& SharedEmptyNode() {
    static const Property empty;
    return empty;
}

} // namespace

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

Property::Property() = default;

Property::Property(const std::string& name) : m_name(name), m_type(PROPERTY_TYPE_NODE) {}

Property::Property(const std::string& name, const std::string& value) : m_name(name) {
    new (&m_value.text) std::string(value);
    m_type = PROPERTY_TYPE_STRING;
}

Property::Property(const std::string& name, std::string&& value) : m_name(name) {
    new (&m_value.text) std::string(std::move(value));
    m_type = PROPERTY_TYPE_STRING;
}

Property::Property(const std::string& name, const char* value) : Property(name, std::string(value)) {}

Property::Property(const std::string& name, bool value) : m_name(name), m_type(PROPERTY_TYPE_BOOL) {
    m_value.boolean = value;
}

Property::Property(const std::string& name, double value) : m_name(name), m_type(PROPERTY_TYPE_DOUBLE) {
    m_value.real = value;
}

Property::Property(const std::string& name, long long value) : m_name(name), m_type(PROPERTY_TYPE_INT64) {
    m_value.integer = value;
}

Property::Property(const std::string& name, const boost::rational<long long>& value)
    : m_name(name), m_type(PROPERTY_TYPE_RATIO) {
    new (&m_value.ratio) boost::rational<long long>(value);
}

Property::Property(const Property& other) : m_name(other.m_name) {
    CopyValue(other);
    if (!other.HasChildren())
        return;
    // Level by level from a worklist: a host may build a tree deeper than
    // the stack could follow by recursion. A constructor that raises runs no
    // destructor, so the children made so far are released here.
    try {
        std::vector<std::pair<const Property*, Property*>> pending{{&other, this}};
        while (!pending.empty()) {
            const auto [from, to] = pending.back();
            pending.pop_back();
            ChildBlock* const source = from->m_value.children;
            ChildBlock* const block = to->m_value.children = NewBlock(source->size);
            for (std::uint32_t i = 0; i < source->size; ++i) {
                const Property& child = *source->Items()[i];
                Property* const copy = block->Items()[block->size++] = new Property();
                copy->m_name = child.m_name;
                block->names |= NameBit(child.m_name);
                copy->CopyValue(child);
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

// The name stays: a parent's lookups by name still find the moved-from child.
Property::Property(Property&& other) noexcept : m_name(other.m_name) { TakeContent(other); }

Property::~Property() { DestroyContent(); }

// The value of `other`, without its children; this node holds nothing yet.
void Property::CopyValue(const Property& other) {
    switch (other.m_type) {
    case PROPERTY_TYPE_BOOL:
        m_value.boolean = other.m_value.boolean;
        break;
    case PROPERTY_TYPE_INT64:
        m_value.integer = other.m_value.integer;
        break;
    case PROPERTY_TYPE_DOUBLE:
        m_value.real = other.m_value.real;
        break;
    case PROPERTY_TYPE_STRING:
        new (&m_value.text) std::string(other.m_value.text);
        break;
    case PROPERTY_TYPE_RATIO:
        new (&m_value.ratio) boost::rational<long long>(other.m_value.ratio);
        break;
    default:
        m_value.children = nullptr;
    }
    m_type = other.m_type;
}

// Takes the value or children of `other`, which becomes an empty node; this
// node holds nothing yet.
void Property::TakeContent(Property& other) noexcept {
    switch (other.m_type) {
    case PROPERTY_TYPE_STRING:
        new (&m_value.text) std::string(std::move(other.m_value.text));
        std::destroy_at(&other.m_value.text);
        break;
    case PROPERTY_TYPE_NODE:
        m_value.children = other.m_value.children;
        break;
    default:
        CopyValue(other);
    }
    m_type = other.m_type;
    other.m_value.children = nullptr;
    other.m_type = PROPERTY_TYPE_EMPTY;
}

void Property::DestroyContent() noexcept {
    if (m_type == PROPERTY_TYPE_STRING)
        std::destroy_at(&m_value.text);
    else if (HasChildren())
        DeleteChildren(m_value.children, 0);
    m_value.children = nullptr;
    m_type = PROPERTY_TYPE_EMPTY;
}

// Children go by recursion to a fixed depth, which is fast; below that they
// are taken apart from a worklist, since a host may build a tree deeper than
// the stack could follow.
void Property::DeleteChildren(ChildBlock* block, int depth) noexcept {
    if (depth >= kRecursionDepth) {
        DeleteFromWorklist(block);
        return;
    }
    for (std::uint32_t i = 0; i < block->size; ++i) {
        Property* const child = block->Items()[i];
        if (child->HasChildren()) {
            DeleteChildren(child->m_value.children, depth + 1);
            child->m_value.children = nullptr;
        }
        DeleteChild(child);
    }
    FreeBlock(block);
}

// Children are made by this class alone, never of a derived one, so their
// destructor needs no virtual call.
void Property::DeleteChild(Property* child) noexcept {
    child->Property::~Property();
    operator delete(child, sizeof(Property));
}

// Should the worklist not grow, a node goes with its subtree by recursion
// all the same.
void Property::DeleteFromWorklist(ChildBlock* block) noexcept {
    std::vector<Property*> pending;
    try {
        pending.assign(block->Items(), block->Items() + block->size);
        block->size = 0;
    } catch (const std::bad_alloc&) {
    }
    DeleteChildren(block, 0); // the block alone, or with its children when they could not be listed
    while (!pending.empty()) {
        Property* const node = pending.back();
        pending.pop_back();
        if (node->HasChildren()) {
            ChildBlock* const children = node->m_value.children;
            try {
                pending.insert(pending.end(), children->Items(), children->Items() + children->size);
                node->m_value.children = nullptr;
                FreeBlock(children);
            } catch (const std::bad_alloc&) {
            }
        }
        delete node;
    }
}

// Blocks come from the node allocator too, but for the few too large for it.
Property::ChildBlock* Property::NewBlock(std::uint32_t capacity) {
    const std::size_t bytes = BlockBytes(capacity);
    void* memory = bytes <= NodeAllocator::MAX_SLOT ? NodeAllocator::Allocate(bytes) : std::malloc(bytes);
    if (memory == nullptr)
        throw std::bad_alloc();
    return new (memory) ChildBlock{0, capacity, nullptr, 0};
}

void Property::FreeBlock(ChildBlock* block) noexcept {
    delete block->index;
    FreeBlockMemory(block);
}

void Property::FreeBlockMemory(ChildBlock* block) noexcept {
    const std::size_t bytes = BlockBytes(block->capacity);
    if (bytes <= NodeAllocator::MAX_SLOT)
        NodeAllocator::Free(block, bytes);
    else
        std::free(block);
}

// A block is its header and then one pointer a child.
std::size_t Property::BlockBytes(std::uint32_t capacity) {
    return sizeof(ChildBlock) + capacity * sizeof(Property*); // NOLINT(bugprone-sizeof-expression)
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

Property& Property::operator=(const std::string& value) { return AssignValue(Property(std::string(), value)); }

Property& Property::operator=(const char* value) { return *this = std::string(value); }

Property& Property::operator=(bool value) { return AssignValue(Property(std::string(), value)); }

Property& Property::operator=(double value) { return AssignValue(Property(std::string(), value)); }

Property& Property::operator=(long long value) { return AssignValue(Property(std::string(), value)); }

Property& Property::operator=(const boost::rational<long long>& value) {
    return AssignValue(Property(std::string(), value));
}

bool Property::operator==(const Property& other) const {
    std::vector<std::pair<const Property*, const Property*>> pending{{this, &other}};
    while (!pending.empty()) {
        const auto [left, right] = pending.back();
        pending.pop_back();
        if (left->m_name != right->m_name || !left->SameValue(*right) || left->Count() != right->Count())
            return false;
        for (int i = 0; i < left->Count(); ++i)
            pending.emplace_back(left->m_value.children->Items()[i], right->m_value.children->Items()[i]);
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
        return m_value.text == other.m_value.text;
    case PROPERTY_TYPE_RATIO:
        return m_value.ratio == other.m_value.ratio;
    default:
        return true;
    }
}

bool Property::ChildExists(const std::string& name) const { return FindChild(name) != end(); }

bool Property::ChildExistsByPath(const std::string& path) const {
    const Property* node = this;
    std::string::size_type start = 0;
    for (;;) {
        const auto slash = path.find('/', start);
        const auto step = path.substr(start, slash == std::string::npos ? slash : slash - start);
        const auto child = node->FindChild(step);
        if (child == node->end())
            return false;
        if (slash == std::string::npos)
            return true;
        node = &*child;
        start = slash + 1;
    }
}

const Property& Property::operator[](const std::string& name) const {
    const auto child = FindChild(name);
    return child == end() ? SharedEmptyNode() : *child;
}

Property& Property::operator[](const std::string& name) {
    const auto child = FindChild(name);
    if (child != end())
        return *child;
    RequireBranch("operator[]");
    return Append(new Property(name));
}

const Property& Property::operator[](unsigned long index) const {
    CheckIndex(index, "operator[]");
    return *m_value.children->Items()[index];
}

Property& Property::operator[](unsigned long index) {
    CheckIndex(index, "operator[]");
    return *m_value.children->Items()[index];
}

Property::iterator Property::FindChild(const std::string& name) {
    return iterator(static_cast<const Property&>(*this).FindChild(name).base());
}

Property::const_iterator Property::FindChild(const std::string& name) const {
    if (!HasChildren() || (m_value.children->names & NameBit(name)) == 0)
        return end();
    if (m_value.children->index == nullptr)
        return std::find_if(begin(), end(), [&](const Property& p) { return SameName(p.m_name, name); });
    const std::size_t found = m_value.children->index->Find(name);
    return found == NameIndex::NOT_FOUND ? end() : begin() + static_cast<std::ptrdiff_t>(found);
}

Property& Property::SetChild(const std::string& name) {
    RequireBranch("SetChild");
    const auto child = FindChild(name);
    return child == end() ? Append(new Property(name)) : *child;
}

Property& Property::SetChild(const std::string& name, const Property& node) {
    RequireBranch("SetChild");
    const auto child = FindChild(name);
    if (child != end())
        return *child = node;
    auto added = std::make_unique<Property>(node);
    added->m_name = name;
    return Append(added.release());
}

Property& Property::SetChildValue(const std::string& name, std::string&& value) {
    if (GetType() != PROPERTY_TYPE_NODE)
        BOOST_THROW_EXCEPTION(NotApplicable("SetChildT"));
    const auto child = FindChild(name);
    if (child == end())
        return Append(new Property(name, std::move(value)));
    return child->AssignValue(Property(std::string(), std::move(value)));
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
    ChildBlock* const block = m_value.children;
    const std::unique_ptr<Property> removed(block->Items()[index]);
    std::copy(block->Items() + index + 1, block->Items() + block->size, block->Items() + index);
    --block->size;
    if (block->index != nullptr)
        Unindex(removed->m_name, index);
    if (block->size == 0) {
        FreeBlock(block);
        m_value.children = nullptr;
    }
}

// Mends the name index after the child at `index`, named `name`, went: the
// next child of that name, if any, may become the first.
void Property::Unindex(const std::string& name, std::size_t index) {
    ChildBlock* const block = m_value.children;
    if (block->size < kIndexedChildCount) {
        delete block->index;
        block->index = nullptr;
        return;
    }
    if (!block->index->Remove(name, index))
        return;
    const auto next = std::find_if(begin() + static_cast<std::ptrdiff_t>(index), end(),
                                   [&](const Property& child) { return child.m_name == name; });
    block->index->SetFirst(name, static_cast<std::size_t>(next - begin()));
}

void Property::RemoveAll() {
    if (!HasChildren())
        return;
    DeleteChildren(m_value.children, 0);
    m_value.children = nullptr;
}

void Property::Clear() noexcept { DestroyContent(); }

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

std::string Property::GetString() const {
    switch (GetType()) {
    case PROPERTY_TYPE_EMPTY:
        return std::string();
    case PROPERTY_TYPE_RATIO:
        return RatioToString(m_value.ratio);
    default:
        return GetStringValue();
    }
}

const std::string& Property::GetStringValue() const {
    RequireType(PROPERTY_TYPE_STRING, "GetStringValue");
    return m_value.text;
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
    error << PropertyException::PropertyNameInfo(m_name) << PropertyException::PropertyTypeInfo(GetType())
          << PropertyException::MethodNameInfo(method);
    error << CallStackInfo(GetCallStack());
    return error;
}

// `value` is made before the old content goes, so that it may come from a
// descendant of this node.
Property& Property::AssignValue(Property&& value) {
    if (m_type == PROPERTY_TYPE_STRING && value.m_type == PROPERTY_TYPE_STRING) {
        m_value.text = std::move(value.m_value.text);
        return *this;
    }
    DestroyContent();
    TakeContent(value);
    return *this;
}

Property& Property::Append(const Property& node) { return Append(new Property(node)); }

// Takes `node` over. Should the name index fail to take it, the node goes
// again, so that the children stay as they were.
Property& Property::Append(Property* node) {
    std::unique_ptr<Property> added(node);
    MakeRoom();
    ChildBlock* const block = m_value.children;
    block->Items()[block->size++] = node;
    try {
        if (block->index != nullptr)
            block->index->Add(node->m_name, block->size - 1);
        else if (block->size >= kIndexedChildCount)
            ReindexChildren();
    } catch (...) {
        --block->size;
        throw;
    }
    block->names |= NameBit(node->m_name);
    return *added.release();
}

void Property::MakeRoom() {
    ChildBlock* const block = m_value.children;
    if (block == nullptr) {
        m_value.children = NewBlock(kFirstChildrenCapacity);
        return;
    }
    if (block->size < block->capacity)
        return;
    if (block->capacity > std::numeric_limits<std::uint32_t>::max() / 2)
        throw std::length_error("Property: too many children");
    ChildBlock* const grown = NewBlock(block->capacity * 2);
    std::copy(block->Items(), block->Items() + block->size, grown->Items());
    grown->size = block->size;
    grown->index = block->index;
    grown->names = block->names;
    FreeBlockMemory(block);
    m_value.children = grown;
}

void Property::ReindexChildren() {
    ChildBlock* const block = m_value.children;
    if (block->size < kIndexedChildCount)
        return;
    auto index = std::make_unique<NameIndex>(block->size);
    for (std::uint32_t i = 0; i < block->size; ++i)
        index->Add(block->Items()[i]->m_name, i);
    delete block->index;
    block->index = index.release();
}

void Property::RequireBranch(const char* method) {
    if (GetType() == PROPERTY_TYPE_EMPTY)
        m_type = PROPERTY_TYPE_NODE;
    else if (GetType() != PROPERTY_TYPE_NODE)
        BOOST_THROW_EXCEPTION(NotApplicable(method));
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
