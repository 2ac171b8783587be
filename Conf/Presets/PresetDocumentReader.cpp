/*
 * Follows the parser's events through the root of a preset list in two modes: outside the presets
 * array it tracks the depth and which root member's value comes next, inside it hands events on to
 * m_elements. Opening brackets pass through Nest first in both modes, so m_nesting covers the
 * whole document, while m_depth stands still during the presets array. A false result, from here
 * or from the elements reader, stops the parser.
 */
#include "Conf/Presets/PresetDocumentReader.h"

#include <cmath>
#include <cstring>

namespace Quorin {
namespace Conf {

namespace {

bool Equals(const char* name, const char* text, rapidjson::SizeType length) {
    return std::strlen(name) == length && std::memcmp(name, text, length) == 0;
}

} // namespace

PresetDocumentReader::PresetDocumentReader(const char* versionKey, const char* presetsKey,
                                           PresetElementsReader& elements, int nestingLimit)
    : m_versionKey(versionKey), m_presetsKey(presetsKey), m_elements(elements), m_nestingLimit(nestingLimit) {}

// One more object or array open; false stops the parser at the limit.
bool PresetDocumentReader::Nest() {
    ++m_nesting;
    // With a limit of 2, the third bracket open at once makes m_nesting 3 and stops the parser.
    m_stoppedDeep = m_nestingLimit != 0 && m_nesting > m_nestingLimit;
    return !m_stoppedDeep;
}

bool PresetDocumentReader::Double(double value) {
    if (!std::isfinite(value))
        return false;
    return Scalar(false, [&](PresetElementsReader& e) { return e.Double(value); });
}

// An object or array opens outside the "presets" array.
void PresetDocumentReader::Open(Root root) {
    if (m_depth == 0)
        m_root = root;
    ++m_depth;
}

bool PresetDocumentReader::StartObject() {
    if (!Nest())
        return false;
    if (m_inPresets)
        return m_elements.StartObject();
    Open(Root::Object);
    return true;
}

bool PresetDocumentReader::Key(const char* text, rapidjson::SizeType length, bool copy) {
    if (m_inPresets)
        return m_elements.Key(text, length, copy);
    if (m_depth != 1 || m_root != Root::Object)
        return true;
    // A repeated version or presets name stays Other, so its value cannot change what the first
    // one set.
    m_member = Member::Other;
    if (!m_versionSeen && Equals(m_versionKey, text, length)) {
        m_versionSeen = true;
        m_member = Member::Version;
    } else if (!m_presetsSeen && Equals(m_presetsKey, text, length)) {
        m_presetsSeen = true;
        m_member = Member::Presets;
    }
    return true;
}

bool PresetDocumentReader::EndObject(rapidjson::SizeType count) {
    --m_nesting;
    if (m_inPresets)
        return m_elements.EndObject(count);
    --m_depth;
    return true;
}

bool PresetDocumentReader::StartArray() {
    if (!Nest())
        return false;
    if (m_inPresets)
        return m_elements.StartArray();
    if (m_depth == 1 && m_root == Root::Object && m_member == Member::Presets) {
        m_presetsIsArray = true;
        m_inPresets = true;
        return m_elements.StartArray();
    }
    Open(Root::Array);
    return true;
}

bool PresetDocumentReader::EndArray(rapidjson::SizeType count) {
    --m_nesting;
    if (!m_inPresets) {
        --m_depth;
        return true;
    }
    if (!m_elements.EndArray(count))
        return false;
    // The end of an inner array leaves the elements reader inside. m_depth is still 1 afterwards,
    // because the presets array never went through Open.
    m_inPresets = !m_elements.IsOutside();
    return true;
}

} // namespace Conf
} // namespace Quorin
