// Finding a node's children by name or position: in order among few
// children, through the name index among many, and the bits of the names
// that a node's children were given before either.

#include <algorithm>
#include <string>
#include <string_view>

#include "Core/Interfaces/Property.h"
#include "host/Private/NameIndex.h"
#include "host/Private/PropertyNode.h"

namespace Quorin {
namespace Core {

using PropertyNode::NameBit;
using PropertyNode::SameName;

namespace {

const Property& SharedEmptyNode() {
    static const Property empty;
    return empty;
}

} // namespace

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

const Property& Property::operator[](unsigned long index) const {
    CheckIndex(index, "operator[]");
    return *FirstChild()[index];
}

Property& Property::operator[](unsigned long index) {
    CheckIndex(index, "operator[]");
    return *FirstChild()[index];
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
    Property* const* const items = FirstChild();
    Property* const* const last = items + Count();
    Property* const* const found =
        std::find_if(items, last, [&](const Property* p) { return SameName(p->m_name.Text(), name); });
    return found != last ? found : nullptr;
}

// A name made for a new child is looked up by its id alone when shared:
// one load a sibling, and no text compared.
Property* const* Property::Find(const Name& name) const {
    if (!name.IsShared())
        return Find(std::string_view(name.Text()));
    if (!HasChildren() || (m_childNames & NameBit(name.Text())) == 0)
        return nullptr;
    if (const NameIndex* const index = Index())
        return FoundInIndex(*index, name.Text());
    Property* const* const items = FirstChild();
    Property* const* const last = items + Count();
    Property* const* const found = std::find_if(items, last, [&](const Property* p) { return p->m_name.SameId(name); });
    return found != last ? found : nullptr;
}

Property* const* Property::FoundInIndex(const NameIndex& index, std::string_view name) const {
    const std::size_t found = index.Find(std::string(name));
    return found == NameIndex::NOT_FOUND ? nullptr : m_value.children.items + found;
}

} // namespace Core
} // namespace Quorin
