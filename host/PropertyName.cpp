// The name of a node: the id of a shared name, or one of the node's own.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "Core/Interfaces/Property.h"
#include "host/Private/NameTable.h"
#include "host/Private/PropertyNode.h"

namespace Quorin {
namespace Core {

Property::Name::Name(std::string_view text) : m_id(NameTable::Intern(text)) {
    if (m_id == NameTable::NOT_SHARED)
        m_id = NameTable::Own(text);
}

Property::Name::Name(const Name& other) : m_id(other.IsShared() ? other.m_id : NameTable::Own(other.Text())) {}

Property::Name& Property::Name::operator=(Name other) noexcept {
    std::swap(m_id, other.m_id);
    return *this;
}

} // namespace Core
} // namespace Quorin
