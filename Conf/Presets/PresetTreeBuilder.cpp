/*
 * Turns a stream of JSON events directly into children of a property tree. Objects push the node
 * they fill onto a stack, Key remembers the name for the value that follows, and scalars go to the
 * innermost open node. Handlers return true because false would stop the parser.
 */
#include "Conf/Presets/PresetTreeBuilder.h"

#include <limits>

#include "host/Ratio.h"

namespace Quorin {
namespace Conf {

PresetTreeBuilder::PresetTreeBuilder(Core::Property& node, const std::string& name) : m_root(node), m_key(name) {}

Core::Property* PresetTreeBuilder::Target() {
    if (m_arrayDepth > 0)
        return nullptr;
    // With no object open, the value is a bare scalar and goes to the root under the constructor's
    // name.
    return m_open.empty() ? &m_root : m_open.back();
}

bool PresetTreeBuilder::Bool(bool value) {
    if (Core::Property* node = Target())
        node->SetChildT<bool>(m_key, value);
    return true;
}

bool PresetTreeBuilder::Int64(std::int64_t value) {
    if (Core::Property* node = Target())
        node->SetChildT<long long>(m_key, value);
    return true;
}

bool PresetTreeBuilder::Uint64(std::uint64_t value) {
    // 9223372036854775807 is still stored; 9223372036854775808 is dropped instead of wrapping to a
    // negative number.
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
        return Int64(static_cast<std::int64_t>(value));
    return true;
}

bool PresetTreeBuilder::Double(double value) {
    if (Core::Property* node = Target())
        node->SetChildT<double>(m_key, value);
    return true;
}

bool PresetTreeBuilder::String(const char* text, rapidjson::SizeType length, bool) {
    Core::Property* node = Target();
    if (node == nullptr)
        return true;
    std::string value(text, length);
    boost::rational<long long> ratio(0, 1);
    if (Core::RatioFromString(value, ratio))
        node->SetChildT<boost::rational<long long>>(m_key, ratio);
    else
        node->SetChildValue(m_key, std::move(value));
    return true;
}

bool PresetTreeBuilder::StartObject() {
    // The outermost object fills the root itself. Objects inside arrays only count: [{"a":[1]}]
    // takes the depth through 1, 2, 3 and back to 0, so none of it reaches the tree.
    if (m_arrayDepth > 0)
        ++m_arrayDepth;
    else
        m_open.push_back(m_open.empty() ? &m_root : &m_open.back()->SetChild(m_key));
    return true;
}

bool PresetTreeBuilder::Key(const char* text, rapidjson::SizeType length, bool) {
    if (m_arrayDepth == 0)
        m_key.assign(text, length);
    return true;
}

bool PresetTreeBuilder::EndObject(rapidjson::SizeType) {
    if (m_arrayDepth > 0)
        --m_arrayDepth;
    else
        m_open.pop_back();
    return true;
}

bool PresetTreeBuilder::StartArray() {
    ++m_arrayDepth;
    return true;
}

bool PresetTreeBuilder::EndArray(rapidjson::SizeType) {
    --m_arrayDepth;
    return true;
}

} // namespace Conf
} // namespace Quorin
