#include "Core/Interfaces/Property.h"

#include <algorithm>
#include <new>
#include <utility>

#include "host/CallStack.h"
#include "host/NameIndex.h"
#include "host/Ratio.h"

namespace Quorin {
namespace Core {

namespace {

// Nodes with fewer children are searched in order.
constexpr std::size_t kIndexedChildCount = 16;
// Subtrees up to this deep are released by recursion.
constexpr int kRecursionDepth = 256;
// Room taken at the first child: most nodes with children have a few.
constexpr std::size_t kFirstChildrenCapacity = 4;

const Property& SharedEmptyNode() {
    static const Property empty;
    return empty;
}

} // namespace

Property::Property() = default;

Property::Property(const std::string& name) : m_name(name), m_value(Branch{}) {}

Property::Property(const std::string& name, const std::string& value)
    : m_name(name), m_value(value) {}

Property::Property(const std::string& name, std::string&& value) : m_name(name), m_value(std::move(value)) {}

Property::Property(const std::string& name, const char* value)
    : m_name(name), m_value(std::string(value)) {}

Property::Property(const std::string& name, bool value) : m_name(name), m_value(value) {}

Property::Property(const std::string& name, double value) : m_name(name), m_value(value) {}

Property::Property(const std::string& name, long long value) : m_name(name), m_value(value) {}

Property::Property(const std::string& name, const boost::rational<long long>& value)
    : m_name(name), m_value(value) {}

Property::Property(const Property& other) : m_name(other.m_name), m_value(other.m_value) {
    if (other.m_children.empty())
        return;
    // Level by level from a worklist: a host may build a tree deeper than
    // the stack could follow by recursion.
    std::vector<std::pair<const Property*, Property*>> pending{{&other, this}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        to->m_children.reserve(from->m_children.size());
        for (const auto& child : from->m_children) {
            to->m_children.push_back(std::unique_ptr<Property>(new Property(child->m_name, child->m_value)));
            pending.emplace_back(child.get(), to->m_children.back().get());
        }
        to->ReindexChildren();
    }
}

Property::Property(const std::string& name, const Value& value) : m_name(name), m_value(value) {}

// The name stays: a parent's lookups by name still find the moved-from child.
Property::Property(Property&& other) noexcept
    : m_name(other.m_name), m_value(std::move(other.m_value)), m_children(std::move(other.m_children)),
      m_index(std::move(other.m_index)) {
    other.Clear();
}

Property::~Property() {
    if (!m_children.empty())
        ReleaseChildren(m_children, 0);
}

// Children go by recursion to a fixed depth, which is fast; below that they
// are taken apart from a worklist, since a host may build a tree deeper than
// the stack could follow. Should the worklist not grow, a node goes with its
// subtree by recursion all the same.
void Property::ReleaseChildren(Children& children, int depth) noexcept {
    if (depth < kRecursionDepth) {
        for (const auto& child : children)
            if (!child->m_children.empty())
                ReleaseChildren(child->m_children, depth + 1);
        children.clear();
        return;
    }
    Children pending = std::move(children);
    while (!pending.empty()) {
        const std::unique_ptr<Property> node = std::move(pending.back());
        pending.pop_back();
        try {
            pending.reserve(pending.size() + node->m_children.size());
        } catch (const std::bad_alloc&) {
            continue;
        }
        for (auto& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

Property& Property::operator=(const Property& other) {
    if (this == &other)
        return *this;
    Property copy(other);
    m_value = std::move(copy.m_value);
    m_children = std::move(copy.m_children);
    m_index = std::move(copy.m_index);
    return *this;
}

Property& Property::operator=(Property&& other) {
    if (this == &other)
        return *this;
    if (other.IsAncestorOf(*this))
        BOOST_THROW_EXCEPTION(NotApplicable("operator="));
    // `other` may be one of this node's descendants, which the old children
    // take with them: move its content out before they go.
    Value value = std::move(other.m_value);
    Children children = std::move(other.m_children);
    auto index = std::move(other.m_index);
    other.Clear();
    m_value = std::move(value);
    m_children = std::move(children);
    m_index = std::move(index);
    return *this;
}

Property& Property::operator=(const std::string& value) { return AssignValue(value); }

Property& Property::operator=(const char* value) { return *this = std::string(value); }

Property& Property::operator=(bool value) { return AssignValue(value); }

Property& Property::operator=(double value) { return AssignValue(value); }

Property& Property::operator=(long long value) { return AssignValue(value); }

Property& Property::operator=(const boost::rational<long long>& value) { return AssignValue(value); }

bool Property::operator==(const Property& other) const {
    std::vector<std::pair<const Property*, const Property*>> pending{{this, &other}};
    while (!pending.empty()) {
        const auto [left, right] = pending.back();
        pending.pop_back();
        if (left->m_name != right->m_name || left->m_value != right->m_value ||
            left->m_children.size() != right->m_children.size())
            return false;
        for (std::size_t i = 0; i < left->m_children.size(); ++i)
            pending.emplace_back(left->m_children[i].get(), right->m_children[i].get());
    }
    return true;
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
    return Append(std::make_unique<Property>(name));
}

const Property& Property::operator[](unsigned long index) const {
    CheckIndex(index, "operator[]");
    return *m_children[index];
}

Property& Property::operator[](unsigned long index) {
    CheckIndex(index, "operator[]");
    return *m_children[index];
}

Property::iterator Property::FindChild(const std::string& name) {
    const auto found = static_cast<const Property&>(*this).FindChild(name);
    return begin() + (found - const_iterator(m_children.begin()));
}

Property::const_iterator Property::FindChild(const std::string& name) const {
    if (!m_index)
        return std::find_if(begin(), end(), [&](const Property& p) { return p.m_name == name; });
    const std::size_t found = m_index->Find(name);
    return found == NameIndex::NOT_FOUND ? end() : begin() + static_cast<std::ptrdiff_t>(found);
}

Property& Property::SetChild(const std::string& name) {
    RequireBranch("SetChild");
    const auto child = FindChild(name);
    return child == end() ? Append(std::make_unique<Property>(name)) : *child;
}

Property& Property::SetChild(const std::string& name, const Property& node) {
    RequireBranch("SetChild");
    const auto child = FindChild(name);
    if (child != end())
        return *child = node;
    auto added = std::make_unique<Property>(node);
    added->m_name = name;
    return Append(std::move(added));
}

Property& Property::SetChildValue(const std::string& name, std::string&& value) {
    if (GetType() != PROPERTY_TYPE_NODE)
        BOOST_THROW_EXCEPTION(NotApplicable("SetChildT"));
    const auto child = FindChild(name);
    if (child == end())
        return Append(std::make_unique<Property>(name, std::move(value)));
    return child->AssignValue(std::move(value));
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
    const std::unique_ptr<Property> removed = std::move(m_children[index]);
    m_children.erase(m_children.begin() + static_cast<Children::difference_type>(index));
    if (m_index)
        Unindex(removed->m_name, index);
}

// Mends the name index after the child at `index`, named `name`, went: the
// next child of that name, if any, may become the first.
void Property::Unindex(const std::string& name, std::size_t index) {
    if (m_children.size() < kIndexedChildCount) {
        m_index.reset();
        return;
    }
    if (!m_index->Remove(name, index))
        return;
    const auto next = std::find_if(m_children.begin() + static_cast<Children::difference_type>(index),
                                   m_children.end(), [&](const auto& child) { return child->m_name == name; });
    m_index->SetFirst(name, static_cast<std::size_t>(next - m_children.begin()));
}

void Property::RemoveAll() {
    m_children.clear();
    m_index.reset();
}

void Property::Clear() {
    m_value = std::monostate();
    RemoveAll();
}

bool Property::IsAncestorOf(const Property& node) const {
    std::vector<const Property*> pending{this};
    while (!pending.empty()) {
        const Property* next = pending.back();
        pending.pop_back();
        for (const auto& child : next->m_children) {
            if (child.get() == &node)
                return true;
            if (!child->m_children.empty())
                pending.push_back(child.get());
        }
    }
    return false;
}

std::string Property::GetString() const {
    switch (GetType()) {
    case PROPERTY_TYPE_EMPTY:
        return std::string();
    case PROPERTY_TYPE_RATIO:
        return RatioToString(std::get<boost::rational<long long>>(m_value));
    default:
        return ValueAs<std::string>("GetString");
    }
}

const std::string& Property::GetStringValue() const { return ValueAs<std::string>("GetStringValue"); }

bool Property::GetBool() const { return ValueAs<bool>("GetBool"); }

long long Property::GetInt64() const { return ValueAs<long long>("GetInt64"); }

double Property::GetDouble() const { return ValueAs<double>("GetDouble"); }

boost::rational<long long> Property::GetRatio() const {
    return ValueAs<boost::rational<long long>>("GetRatio");
}

MethodIsNotApplicable Property::NotApplicable(const std::string& method) const {
    MethodIsNotApplicable error;
    error << PropertyException::PropertyNameInfo(m_name)
          << PropertyException::PropertyTypeInfo(GetType())
          << PropertyException::MethodNameInfo(method);
    error << CallStackInfo(GetCallStack());
    return error;
}

Property& Property::AssignValue(Value value) {
    m_value = std::move(value);
    RemoveAll();
    return *this;
}

Property& Property::Append(const Property& node) { return Append(std::make_unique<Property>(node)); }

Property& Property::Append(std::unique_ptr<Property> node) {
    if (m_children.empty())
        m_children.reserve(kFirstChildrenCapacity);
    m_children.push_back(std::move(node));
    if (m_index)
        m_index->Add(m_children.back()->m_name, m_children.size() - 1);
    else if (m_children.size() >= kIndexedChildCount)
        ReindexChildren();
    return *m_children.back();
}

void Property::ReindexChildren() {
    if (m_children.size() < kIndexedChildCount) {
        m_index.reset();
        return;
    }
    m_index = std::make_unique<NameIndex>(m_children.size());
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_index->Add(m_children[i]->m_name, i);
}

void Property::RequireBranch(const char* method) {
    if (GetType() == PROPERTY_TYPE_EMPTY)
        m_value = Branch{};
    else if (GetType() != PROPERTY_TYPE_NODE)
        BOOST_THROW_EXCEPTION(NotApplicable(method));
}

void Property::CheckIndex(unsigned long index, const char* method) const {
    if (index >= m_children.size())
        BOOST_THROW_EXCEPTION(NotApplicable(method));
}

template <typename T>
const T& Property::ValueAs(const char* method) const {
    const T* value = std::get_if<T>(&m_value);
    if (value == nullptr)
        BOOST_THROW_EXCEPTION(NotApplicable(method));
    return *value;
}

} // namespace Core
} // namespace Quorin
