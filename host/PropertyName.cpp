// The name of a node: a handle on a shared name, or the node's own copy.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "Core/Interfaces/Property.h"
#include "host/Private/NameTable.h"
#include "host/Private/PropertyNode.h"

namespace Quorin {
namespace Core {

Property::Name::Name(std::string_view text) {
    const std::string* const shared = NameTable::Intern(text);
    m_handle = shared != nullptr ? reinterpret_cast<std::uintptr_t>(shared)
                                 : reinterpret_cast<std::uintptr_t>(new std::string(text)) | kOwned;
}

Property::Name::Name(const Name& other) : m_handle(other.m_handle) {
    if ((other.m_handle & kOwned) != 0)
        m_handle = reinterpret_cast<std::uintptr_t>(new std::string(other.Text())) | kOwned;
}

Property::Name& Property::Name::operator=(Name other) noexcept {
    std::swap(m_handle, other.m_handle);
    return *this;
}

} // namespace Core
} // namespace Quorin
