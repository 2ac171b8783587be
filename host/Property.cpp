#include "Core/Interfaces/Property.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/CallStack.h"
#include "host/NameIndex.h"
#include "host/NameTable.h"
#include "host/NodeAllocator.h"
#include "host/Ratio.h"

namespace Quorin {
namespace Core {

static_assert(sizeof(void*) != 8 || sizeof(Property) == 40, "a node is five words on a 64-bit machine");
static_assert(std::is_trivially_copyable_v<boost::rational<long long>>, "a ratio is copied as bytes");
static_assert(alignof(std::string) > 1, "the low bit of a name's handle is free");
static_assert(alignof(Property) <= NodeAllocator::ALIGNMENT, "nodes and blocks fit the allocator's slots");

namespace {

// Nodes with fewer children are searched in order; a block with room for
// this many or more has a slot for the name index after its children.
constexpr std::uint32_t kIndexedChildCount = 16;
// Subtrees up to this deep are released by recursion.
constexpr int kRecursionDepth = 256;
// Room taken at the first child. Most nodes with children have two, and a
// larger first block would cost more than the few growths it saves.
constexpr std::uint32_t kFirstChildrenCapacity = 2;
// Strings up to this size are held in the node.
constexpr std::size_t kShortText = 15;
// m_textSize of a string held in a block of its own.
constexpr std::uint8_t kLongTextSize = 0xFF;

// Siblings' names mostly differ in size, and shared names are the same
// text in memory: both settle a comparison without a call.
bool SameName(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    return left.data() == right.data() || NameTable::Same(left, right);
}

// The bit of a name in a node's m_childNames. Removed children keep their
// bits: a stale bit costs a search, never a miss.
std::uint16_t NameBit(std::string_view name) {
    if (name.empty())
        return 1;
    const auto first = static_cast<unsigned char>(name.front());
    const auto last = static_cast<unsigned char>(name.back());
    return static_cast<std::uint16_t>(1u << ((first * 31u + last + name.size()) & 15u));
}

const Property& SharedEmptyNode() {
    static const Property empty;
    return empty;
}

} // namespace

Property::Name::Name() noexcept : m_handle(reinterpret_cast<std::uintptr_t>(&NameTable::Empty())) {}

Property::Name::Name(std::string_view text) {
    const std::string* const shared = NameTable::Intern(text);
    m_handle = shared != nullptr ? reinterpret_cast<std::uintptr_t>(shared)
                                 : reinterpret_cast<std::uintptr_t>(new std::string(text)) | kOwned;
}

Property::Name::Name(const Name& other) : m_handle(other.m_handle) {
    if ((other.m_handle & kOwned) != 0)
        m_handle = reinterpret_cast<std::uintptr_t>(new std::string(other.Text())) | kOwned;
}

Property::Name::Name(Name&& other) noexcept : m_handle(other.m_handle) {
    other.m_handle = reinterpret_cast<std::uintptr_t>(&NameTable::Empty());
}

Property::Name& Property::Name::operator=(Name other) noexcept {
    std::swap(m_handle, other.m_handle);
    return *this;
}

Property::Name::~Name() {
    if ((m_handle & kOwned) != 0)
        delete &Text();
}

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

Property::Property(const std::string& name) : Property(Name(name)) {}

Property::Property(const std::string& name, const std::string& value) : m_name(name) { SetText(value); }

Property::Property(const std::string& name, std::string&& value) : m_name(name) { SetText(value); }

Property::Property(const std::string& name, const char* value) : m_name(name) { SetText(value); }

Property::Property(const std::string& name, bool value) : Property(Name(name), value) {}

Property::Property(const std::string& name, double value) : Property(Name(name), value) {}

Property::Property(const std::string& name, long long value) : Property(Name(name), value) {}

Property::Property(const std::string& name, const boost::rational<long long>& value) : Property(Name(name), value) {}

Property::Property(const Name& name, const Property& content) : m_name(name) { CopyValue(content); }

Property::Property(Name&& name) noexcept : m_name(std::move(name)), m_type(PROPERTY_TYPE_NODE) {}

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
            const Children& source = from->m_value.children;
            Children& block = to->m_value.children = NewBlock(source.size);
            for (std::uint32_t i = 0; i < source.size; ++i) {
                const Property& child = *source.items[i];
                Property* const copy = block.items[block.size] = new Property(child.m_name, child);
                ++block.size;
                to->m_childNames |= NameBit(child.GetName());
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

// Makes this node, which holds nothing yet, a string node holding `text`.
void Property::SetText(std::string_view text) {
    if (text.size() <= kShortText) {
        m_value.shortText = ShortText{};
        if (!text.empty())
            std::memcpy(m_value.shortText.data, text.data(), text.size());
        m_textSize = static_cast<std::uint8_t>(text.size());
    } else {
        char* const data = static_cast<char*>(::operator new(text.size()));
        std::memcpy(data, text.data(), text.size());
        m_value.longText = LongText{data, text.size()};
        m_textSize = kLongTextSize;
    }
    m_type = PROPERTY_TYPE_STRING;
}

std::string_view Property::StoredText() const noexcept {
    if (m_textSize == kLongTextSize)
        return {m_value.longText.data, m_value.longText.size};
    return {m_value.shortText.data, m_textSize};
}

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
    m_textSize = other.m_textSize;
    m_childNames = other.m_childNames;
    other.m_value.children = Children{nullptr, 0, 0};
    other.m_type = PROPERTY_TYPE_EMPTY;
    other.m_textSize = 0;
    other.m_childNames = 0;
}

void Property::DestroyContent() noexcept {
    if (m_type == PROPERTY_TYPE_STRING && m_textSize == kLongTextSize)
        ::operator delete(m_value.longText.data);
    else if (HasChildren())
        DeleteChildren(m_value.children, 0);
    m_value.children = Children{nullptr, 0, 0};
    m_type = PROPERTY_TYPE_EMPTY;
    m_textSize = 0;
    m_childNames = 0;
}

// Children go by recursion to a fixed depth, which is fast; below that they
// are taken apart from a worklist, since a host may build a tree deeper than
// the stack could follow.
void Property::DeleteChildren(Children block, int depth) noexcept {
    if (depth >= kRecursionDepth) {
        DeleteFromWorklist(block);
        return;
    }
    for (std::uint32_t i = 0; i < block.size; ++i) {
        Property* const child = block.items[i];
        if (child->HasChildren()) {
            DeleteChildren(child->m_value.children, depth + 1);
            child->m_value.children = Children{nullptr, 0, 0};
        }
        DeleteChild(child);
    }
    FreeBlock(block, true);
    if (depth == 0)
        NodeAllocator::EndFrees();
}

// Children are made by this class alone, never of a derived one, so their
// destructor needs no virtual call.
void Property::DeleteChild(Property* child) noexcept {
    child->Property::~Property();
    NodeAllocator::FreeOfMany(child, sizeof(Property));
}

// Should the worklist not grow, a node goes with its subtree by recursion
// all the same.
void Property::DeleteFromWorklist(Children block) noexcept {
    std::vector<Property*> pending;
    try {
        pending.assign(block.items, block.items + block.size);
        block.size = 0;
    } catch (const std::bad_alloc&) {
    }
    DeleteChildren(block, 0); // the block alone, or with its children when they could not be listed
    while (!pending.empty()) {
        Property* const node = pending.back();
        pending.pop_back();
        if (node->HasChildren()) {
            const Children children = node->m_value.children;
            try {
                pending.insert(pending.end(), children.items, children.items + children.size);
                node->m_value.children = Children{nullptr, 0, 0};
                FreeBlock(children, true);
            } catch (const std::bad_alloc&) {
            }
        }
        DeleteChild(node);
    }
    NodeAllocator::EndFrees();
}

// Blocks come from the node allocator too, but for the few too large for it.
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

// A block is one pointer a child, then the name index's for a large one.
std::size_t Property::BlockBytes(std::uint32_t capacity) {
    const std::size_t slots = std::size_t{capacity} + (capacity >= kIndexedChildCount ? 1 : 0);
    return slots * sizeof(void*);
}

// The slot of the name index in a block that has room for one, else null.
NameIndex** Property::IndexSlot(const Children& block) {
    if (block.capacity < kIndexedChildCount)
        return nullptr;
    return std::launder(reinterpret_cast<NameIndex**>(block.items + block.capacity));
}

NameIndex* Property::Index() const {
    NameIndex** const slot = IndexSlot(m_value.children);
    return slot == nullptr ? nullptr : *slot;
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
        if (!SameName(left->GetName(), right->GetName()) || !left->SameValue(*right) || left->Count() != right->Count())
            return false;
        for (int i = 0; i < left->Count(); ++i)
            pending.emplace_back(left->m_value.children.items[i], right->m_value.children.items[i]);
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

bool Property::ChildExists(const std::string& name) const { return Find(name) != nullptr; }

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
    return *m_value.children.items[index];
}

Property& Property::operator[](unsigned long index) {
    CheckIndex(index, "operator[]");
    return *m_value.children.items[index];
}

Property::iterator Property::FindChild(const std::string& name) {
    return iterator(static_cast<const Property&>(*this).FindChild(name).base());
}

Property::const_iterator Property::FindChild(const std::string& name) const {
    Property* const* const slot = Find(name);
    return slot != nullptr ? const_iterator(slot) : end();
}

Property* const* Property::Find(std::string_view name) const {
    if (!HasChildren() || (m_childNames & NameBit(name)) == 0)
        return nullptr;
    if (const NameIndex* const index = Index())
        return FoundInIndex(*index, name);
    Property* const* const items = m_value.children.items;
    Property* const* const last = items + m_value.children.size;
    Property* const* const found =
        std::find_if(items, last, [&](const Property* p) { return SameName(p->GetName(), name); });
    return found != last ? found : nullptr;
}

// A name made for a new child is looked up by its handle alone when shared:
// one load a sibling, and no text compared.
Property* const* Property::Find(const Name& name) const {
    if (!name.IsShared())
        return Find(std::string_view(name.Text()));
    if (!HasChildren() || (m_childNames & NameBit(name.Text())) == 0)
        return nullptr;
    if (const NameIndex* const index = Index())
        return FoundInIndex(*index, name.Text());
    Property* const* const items = m_value.children.items;
    Property* const* const last = items + m_value.children.size;
    Property* const* const found =
        std::find_if(items, last, [&](const Property* p) { return p->m_name.SameHandle(name); });
    return found != last ? found : nullptr;
}

Property* const* Property::FoundInIndex(const NameIndex& index, std::string_view name) const {
    const std::size_t found = index.Find(std::string(name));
    return found == NameIndex::NOT_FOUND ? nullptr : m_value.children.items + found;
}

Property& Property::SetChild(const std::string& name) { return SetChild(std::string_view(name)); }

Property& Property::SetChild(std::string_view name) {
    RequireBranch("SetChild");
    Name made(name);
    if (Property* const* const slot = Find(made))
        return **slot;
    return Append(new Property(std::move(made)));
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
    return Append(new Property(std::move(made), value));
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
    Children& block = m_value.children;
    const std::unique_ptr<Property> removed(block.items[index]);
    std::copy(block.items + index + 1, block.items + block.size, block.items + index);
    --block.size;
    if (Index() != nullptr)
        Unindex(removed->GetName(), index);
    if (block.size == 0) {
        FreeBlock(block);
        block = Children{nullptr, 0, 0};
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
                                   [&](const Property& child) { return SameName(child.GetName(), name); });
    (*slot)->SetFirst(name, static_cast<std::size_t>(next - begin()));
}

void Property::RemoveAll() {
    if (!HasChildren())
        return;
    DeleteChildren(m_value.children, 0);
    m_value.children = Children{nullptr, 0, 0};
    m_childNames = 0;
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

// `value` is made before the old content goes, so that it may come from a
// descendant of this node.
Property& Property::AssignValue(Property&& value) {
    DestroyContent();
    TakeContent(value);
    return *this;
}

Property& Property::Append(const Property& node) { return Append(new Property(node)); }

// Takes `node` over. Should the name index fail to take it, the node goes
// again, so that the children stay as they were.
Property& Property::Append(Property* node) {
    std::unique_ptr<Property> added(node);
    Children& block = m_value.children;
    if (block.size == block.capacity)
        MakeRoom();
    // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): a block has items whenever size < capacity.
    block.items[block.size++] = node;
    try {
        if (NameIndex* const index = Index())
            index->Add(node->GetName(), block.size - 1);
        else if (block.size >= kIndexedChildCount)
            ReindexChildren();
    } catch (...) {
        --block.size;
        throw;
    }
    m_childNames |= NameBit(node->GetName());
    return *added.release();
}

// Called when the block is full; a node without children has a block of
// no room.
void Property::MakeRoom() {
    Children& block = m_value.children;
    if (block.items == nullptr) {
        block = NewBlock(kFirstChildrenCapacity);
        return;
    }
    if (block.capacity > std::numeric_limits<std::uint32_t>::max() / 2)
        throw std::length_error("Property: too many children");
    Children grown = NewBlock(std::max(block.capacity * 2, kFirstChildrenCapacity));
    std::copy(block.items, block.items + block.size, grown.items);
    grown.size = block.size;
    if (NameIndex** const slot = IndexSlot(block))
        *IndexSlot(grown) = *slot;
    FreeBlockMemory(block);
    block = grown;
}

void Property::ReindexChildren() {
    Children& block = m_value.children;
    if (block.size < kIndexedChildCount)
        return;
    auto index = std::make_unique<NameIndex>(block.size);
    for (std::uint32_t i = 0; i < block.size; ++i)
        index->Add(block.items[i]->GetName(), i);
    NameIndex** const slot = IndexSlot(block);
    delete *slot;
    *slot = index.release();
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
