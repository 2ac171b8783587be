#pragma once

// Private to the JSON serializer.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>
#include <rapidjson/fwd.h>
#include <rapidjson/rapidjson.h>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/PresetLoadReport.h"
#include "Conf/Presets/PresetTreeBuilder.h"

namespace Quorin {
namespace Conf {

/// Reads a "presets" array from the parser's events: each element becomes
/// a preset, or a skip with the exception that refused it. Nothing is
/// logged or handed out until Deliver, so that a document refused later
/// (a parse error after the array, say) leaves no trace.
class PresetElementsReader {
public:
    /// Elements with objects or arrays nested deeper than `maxDepth` levels,
    /// the element being the first, are skipped.
    /// `explain`: Deliver adds the skipped elements to the report.
    PresetElementsReader(int maxDepth, bool explain);

    bool Null();
    bool Bool(bool value);
    bool Int(int value) { return Int64(value); }
    bool Uint(unsigned value) { return Int64(value); }
    bool Int64(std::int64_t value);
    bool Uint64(std::uint64_t value);
    bool Double(double value);
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return true; }
    bool String(const char* text, rapidjson::SizeType length, bool copy);
    bool StartObject();
    bool Key(const char* text, rapidjson::SizeType length, bool copy);
    bool EndObject(rapidjson::SizeType count);
    bool StartArray();
    bool EndArray(rapidjson::SizeType count);

    /// Takes the place of each element in `text` from the parser's `stream`
    /// over it; `takesBracketsLate`: the parser moves past a bracket only
    /// after its event (as the iterative parser does). Deliver then gives
    /// the places to the report.
    void TrackPlaces(const char* text, const rapidjson::StringStream& stream, bool takesBracketsLate);

    /// True before the array and after it.
    bool IsOutside() const { return m_depth == 0; }

    /// Appends the presets to `result` in order, logs each skipped element
    /// at ERROR with its diagnostic text and, when explaining, adds it to `report`.
    void Deliver(std::vector<boost::intrusive_ptr<IPreset>>& result, PresetLoadReport& report);

private:
    struct Outcome {
        boost::intrusive_ptr<IPreset> preset;
        std::exception_ptr failure;
        bool hasId = false; // the first "id" member is a string
        std::string id;
        ElementPlace place;
    };
    // What is known of the element being read; built in place, since the
    // builder refers to the tree beside it.
    struct Element {
        Element();
        bool isObject = false;
        bool hasIdMember = false, hasNameMember = false, hasContainerMember = false;
        bool idIsNext = false; // the next value is that of the first "id" member
        bool tooDeep = false;
        std::exception_ptr failure; // the tree's refusal; building stops there
        Outcome outcome;
        std::optional<Core::Property> tree;
        std::optional<PresetTreeBuilder> builder;
    };

    template <class Event>
    bool Scalar(Event event);
    template <class Event>
    void Build(Event event);
    void TakeId(const char* text, rapidjson::SizeType length);
    void Descend();
    void Begin(std::size_t offset);
    void Finish(std::size_t end);
    std::size_t Tell() const;
    std::size_t BracketOffset() const;
    std::size_t ScalarEnd(std::size_t begin) const;
    ElementPlace PlaceAt(std::size_t offset);
    static std::exception_ptr Refusal(const Element& element);

    const int m_maxDepth;
    const bool m_explain;
    int m_depth = 0; // 1 inside the array, 2 inside an element, and so on
    std::optional<Element> m_element;
    std::vector<Outcome> m_outcomes;

    // Places, when tracked. Lines are counted once, up to the last place taken.
    const char* m_text = nullptr;
    const rapidjson::StringStream* m_stream = nullptr;
    bool m_takesBracketsLate = false;
    std::size_t m_previousEnd = 0; // just past the array's '[' or the last element
    std::size_t m_counted = 0, m_line = 1, m_lineStart = 0;
    ElementPlace m_presetsArray;
};

} // namespace Conf
} // namespace Quorin
