#pragma once

// Private to the JSON serializer.

#include <cstdint>

#include <rapidjson/rapidjson.h>

#include "Conf/Presets/PresetElementsReader.h"

namespace Quorin {
namespace Conf {

/// Reads the frame of a preset list document from the parser's events: the
/// kind of root, the first "schemaVersion" member and the first "presets"
/// member, whose array goes on to an elements reader. Stops the parser at a
/// number that became an infinity: "1.0e+310" gets past its check of the
/// exponent, and a tree holding an infinity could never be saved again.
class PresetDocumentReader {
public:
    /// With a `nestingLimit` other than 0, the parser is stopped at an
    /// object or array nested deeper than that (StoppedDeep then tells).
    PresetDocumentReader(const char* versionKey, const char* presetsKey, PresetElementsReader& elements,
                         int nestingLimit);

    bool Null() { return Scalar(false, [](PresetElementsReader& e) { return e.Null(); }); }
    bool Bool(bool value) { return Scalar(false, [&](PresetElementsReader& e) { return e.Bool(value); }); }
    bool Int(int value) { return Int64(value); }
    bool Uint(unsigned value) { return Int64(value); }
    bool Int64(std::int64_t value) {
        return Scalar(value == 0, [&](PresetElementsReader& e) { return e.Int64(value); });
    }
    bool Uint64(std::uint64_t value) {
        return Scalar(value == 0, [&](PresetElementsReader& e) { return e.Uint64(value); });
    }
    bool Double(double value);
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return true; }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return Scalar(false, [&](PresetElementsReader& e) { return e.String(text, length, copy); });
    }
    bool StartObject();
    bool Key(const char* text, rapidjson::SizeType length, bool copy);
    bool EndObject(rapidjson::SizeType count);
    bool StartArray();
    bool EndArray(rapidjson::SizeType count);

    /// The root is an object or an array (a lone scalar parses, but is no list).
    bool RootIsContainer() const { return m_root != Root::None && m_root != Root::Scalar; }
    bool RootIsObject() const { return m_root == Root::Object; }
    /// The first "schemaVersion" member holds the integer 0.
    bool HasVersion0() const { return m_versionIsZero; }
    /// The first "presets" member holds an array.
    bool HasPresetsArray() const { return m_presetsIsArray; }
    /// The parser was stopped at the nesting limit.
    bool StoppedDeep() const { return m_stoppedDeep; }

private:
    enum class Root { None, Object, Array, Scalar };
    enum class Member { Other, Version, Presets };

    template <class Event>
    bool Scalar(bool isZero, Event event) {
        if (m_inPresets)
            return event(m_elements);
        if (m_depth == 0)
            m_root = Root::Scalar;
        else if (m_depth == 1 && m_member == Member::Version)
            m_versionIsZero = isZero;
        return true;
    }
    void Open(Root root);
    bool Nest();

    const char* const m_versionKey;
    const char* const m_presetsKey;
    PresetElementsReader& m_elements;
    const int m_nestingLimit;
    int m_nesting = 0; // objects and arrays open, those of "presets" included
    bool m_stoppedDeep = false;
    Root m_root = Root::None;
    int m_depth = 0;
    Member m_member = Member::Other; // the root member whose value comes next
    bool m_versionSeen = false, m_versionIsZero = false;
    bool m_presetsSeen = false, m_presetsIsArray = false;
    bool m_inPresets = false; // events go on to the elements reader
};

} // namespace Conf
} // namespace Quorin
