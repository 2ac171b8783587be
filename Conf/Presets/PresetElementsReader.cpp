/*
 * Turns the events of the presets array into one outcome per element, either a preset or the
 * exception that refused it. m_depth steers everything: 0 is outside the array, 1 between
 * elements, 2 directly inside one. An element starts in m_element, its values flow through Build
 * into a tree, and Finish checks that tree, makes the preset and queues the outcome. A bad element
 * does not stop the parser; Deliver later hands out the queue in array order. Places are recorded
 * only if TrackPlaces was called before parsing.
 */
#include "Conf/Presets/PresetElementsReader.h"

#include <algorithm>
#include <cstring>

#include <boost/core/demangle.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/throw_exception.hpp>
#include <glog/logging.h>
#include <rapidjson/stream.h>

#include "Conf/Presets/Preset.h"
#include "Conf/Presets/PresetJsonErrors.h"
#include "host/FormatKeys.h"

namespace Quorin {
namespace Conf {

namespace {

// The length is part of the test, so a longer member name that merely starts with the key does not
// match.
bool Equals(const std::string& key, const char* text, rapidjson::SizeType length) {
    return key.size() == length && key.compare(0, length, text, length) == 0;
}

// A ratio node counts as text too, so an id or name of that type is not refused.
bool IsText(const Core::Property& node) {
    return node.GetType() == PROPERTY_TYPE_STRING || node.GetType() == PROPERTY_TYPE_RATIO;
}

// GetId and GetName read these children as text; a preset whose id or name
// is a number, an object or missing (a null sets nothing) could not be read.
bool HasReadableIdentity(const Core::Property& tree) {
    return IsText(tree[IPreset::KEY_ID]) && IsText(tree[IPreset::KEY_NAME]);
}

// The raised type: BOOST_THROW_EXCEPTION throws it inside boost::wrapexcept<>.
std::string TypeName(const Quorin::Exception& error) {
    // The reference is polymorphic, so typeid gives the type thrown and not the base.
    // "boost::wrapexcept<A>" has 20 characters and the prefix 18, which leaves substr(18, 1), "A".
    std::string name = boost::core::demangle(typeid(error).name());
    const std::string wrapper = "boost::wrapexcept<";
    if (name.compare(0, wrapper.size(), wrapper) == 0 && name.back() == '>')
        name = name.substr(wrapper.size(), name.size() - wrapper.size() - 1);
    return name;
}

// The record that says what failed, without the call stack.
std::string DescriptionOf(const Quorin::Exception& error) {
    using Core::PropertyException;
    // The most specific record wins: missing keys, then a general description, then the property
    // call that failed. For method Get, node id and type 3 the last gives: Get on node "id" (type
    // 3). The result is empty when the error carries none of these.
    if (const auto* keys = boost::get_error_info<PresetBadStructure::KeysNotFoundInfo>(error))
        return *keys;
    if (const auto* description = boost::get_error_info<DescriptionInfo>(error))
        return *description;
    const auto* method = boost::get_error_info<PropertyException::MethodNameInfo>(error);
    if (method == nullptr)
        return std::string();
    std::string text = *method;
    if (const auto* name = boost::get_error_info<PropertyException::PropertyNameInfo>(error))
        text += " on node \"" + *name + "\"";
    if (const auto* type = boost::get_error_info<PropertyException::PropertyTypeInfo>(error))
        text += " (type " + std::to_string(static_cast<int>(*type)) + ")";
    return text;
}

std::string ReasonOf(const Quorin::Exception& error) {
    // A JSON error is reported by its text alone, without the type name that other errors get in
    // front.
    if (dynamic_cast<const Core::JsonException*>(&error) != nullptr) {
        const auto* text = boost::get_error_info<Core::JsonException::ParseErrorInfo>(error);
        return text != nullptr ? *text : std::string();
    }
    const std::string description = DescriptionOf(error);
    return description.empty() ? TypeName(error) : TypeName(error) + ": " + description;
}

} // namespace

PresetElementsReader::PresetElementsReader(int maxDepth, bool explain) : m_maxDepth(maxDepth), m_explain(explain) {}

PresetElementsReader::Element::Element() = default;

// Keeps pointers to both arguments, so the text and the stream must outlive the parse. The text
// has to stay unmodified as well, since ScalarEnd and PlaceAt scan it again while parsing goes on.
void PresetElementsReader::TrackPlaces(const char* text, const rapidjson::StringStream& stream,
                                       bool takesBracketsLate) {
    m_text = text;
    m_stream = &stream;
    m_takesBracketsLate = takesBracketsLate;
}

std::size_t PresetElementsReader::Tell() const { return m_stream != nullptr ? m_stream->Tell() : 0; }

// The offset of the bracket whose event is being handled.
std::size_t PresetElementsReader::BracketOffset() const {
    // A stream that takes brackets late still stands on the bracket; otherwise it is one byte
    // past. Without tracking, Tell gives 0 and the subtraction wraps, which is harmless because
    // PlaceAt and Finish ignore offsets while m_text is null.
    return m_takesBracketsLate ? Tell() : Tell() - 1;
}

// Just past the scalar at `begin`, which the parser has taken. The parser
// moves its own copy of the stream over a scalar, so the stream cannot tell.
std::size_t PresetElementsReader::ScalarEnd(std::size_t begin) const {
    if (m_text == nullptr)
        return 0;
    const char* at = m_text + begin;
    if (*at != '"')
        return begin + std::strcspn(at, " \t\n\r,]");
    // A backslash skips the byte after it, so an escaped quote does not end the string. For "a\"b"
    // at offset 0 the scan goes 1, 2, jumps to 4, stops at the quote at 5 and returns 6.
    for (++at; *at != '"'; ++at)
        at += *at == '\\' ? 1 : 0;
    return static_cast<std::size_t>(at - m_text) + 1;
}

// Lines are counted from the last place taken: places come in text order,
// so the whole text is scanned once at most.
ElementPlace PresetElementsReader::PlaceAt(std::size_t offset) {
    ElementPlace place;
    if (m_text == nullptr)
        return place;
    // Offsets must not decrease from call to call, or the column would be counted from a line
    // start beyond them. With a line break at 1 and a bracket at 4, m_lineStart becomes 2 and the
    // column 3. Columns count bytes, not characters.
    for (const char* at = m_text + m_counted; at < m_text + offset; ++at) {
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(m_text + offset - at)));
        if (at == nullptr)
            break;
        ++m_line;
        m_lineStart = static_cast<std::size_t>(at - m_text) + 1;
    }
    m_counted = offset;
    place.offset = offset;
    place.line = m_line;
    place.column = offset - m_lineStart + 1;
    return place;
}

template <class Event>
void PresetElementsReader::Build(Event event) {
    Element& element = *m_element;
    // Without a builder the element is not an object and its content is dropped. After the first
    // failure, or once too deep, the tree is incomplete, so later events must not reach the
    // builder; the element is refused anyway.
    if (!element.builder || element.tooDeep || element.failure)
        return;
    try {
        event(*element.builder);
    } catch (const Quorin::Exception&) {
        // Held back instead of leaving the handler, so the parser goes on to the next element.
        element.failure = std::current_exception();
    }
}

// A scalar in the array is an element of its own; inside an element, a value.
template <class Event>
bool PresetElementsReader::Scalar(Event event) {
    if (m_depth == 1) {
        m_element.emplace();
        // A scalar's event does not tell where it began, so the start is found from the end of the
        // previous element by skipping blanks and the comma.
        const std::size_t begin =
            m_text != nullptr ? m_previousEnd + std::strspn(m_text + m_previousEnd, " \t\n\r,") : 0;
        Begin(begin);
        Finish(ScalarEnd(begin));
        return true;
    }
    // A number, boolean or null as the first id uses up its turn without giving an id. String
    // passes its text to TakeId instead.
    TakeId(nullptr, 0);
    Build(event);
    return true;
}

bool PresetElementsReader::Null() {
    return Scalar([](PresetTreeBuilder& b) { return b.Null(); });
}

bool PresetElementsReader::Bool(bool value) {
    return Scalar([&](PresetTreeBuilder& b) { return b.Bool(value); });
}

bool PresetElementsReader::Int64(std::int64_t value) {
    return Scalar([&](PresetTreeBuilder& b) { return b.Int64(value); });
}

bool PresetElementsReader::Uint64(std::uint64_t value) {
    return Scalar([&](PresetTreeBuilder& b) { return b.Uint64(value); });
}

bool PresetElementsReader::Double(double value) {
    return Scalar([&](PresetTreeBuilder& b) { return b.Double(value); });
}

bool PresetElementsReader::String(const char* text, rapidjson::SizeType length, bool copy) {
    // The text of a bare string element is not needed: it has no builder and is refused as not
    // being an object.
    if (m_depth == 1)
        return Scalar([](PresetTreeBuilder&) { return true; });
    TakeId(text, length);
    Build([&](PresetTreeBuilder& b) { return b.String(text, length, copy); });
    return true;
}

bool PresetElementsReader::StartObject() {
    if (m_depth != 1) {
        Descend();
        Build([](PresetTreeBuilder& b) { return b.StartObject(); });
        return true;
    }
    m_depth = 2;
    Element& element = m_element.emplace();
    Begin(BracketOffset());
    element.isObject = true;
    // The builder works on the tree held in this same element, so the tree has to be created first
    // and stay in place until Finish moves it out.
    element.builder.emplace(element.tree.emplace("root"), "root");
    Build([](PresetTreeBuilder& b) { return b.StartObject(); });
    return true;
}

bool PresetElementsReader::Key(const char* text, rapidjson::SizeType length, bool copy) {
    Element& element = *m_element;
    // Only the element's own members count; an id or name in a nested object does not satisfy the
    // check for required members.
    if (m_depth == 2) {
        // The first id decides what a report shows: {"id":"a","id":"b"} is reported as "a", and
        // {"id":5,"id":"b"} as having no id.
        const bool firstId = !element.hasIdMember && Equals(IPreset::KEY_ID, text, length);
        element.idIsNext = firstId;
        element.hasIdMember = element.hasIdMember || firstId;
        element.hasNameMember = element.hasNameMember || Equals(IPreset::KEY_NAME, text, length);
        element.hasContainerMember = element.hasContainerMember || Equals(IFormatFile::TAG_CONTAINER, text, length);
    }
    Build([&](PresetTreeBuilder& b) { return b.Key(text, length, copy); });
    return true;
}

bool PresetElementsReader::EndObject(rapidjson::SizeType count) {
    // Lowered before the test, so 1 means the element itself has closed. The builder gets its
    // closing event before Finish uses the tree.
    --m_depth;
    Build([&](PresetTreeBuilder& b) { return b.EndObject(count); });
    if (m_depth == 1)
        Finish(BracketOffset() + 1);
    return true;
}

bool PresetElementsReader::StartArray() {
    if (m_depth == 0) {
        m_depth = 1; // the "presets" array itself
        m_presetsArray = PlaceAt(BracketOffset());
        // The first element is searched for from just past the opening bracket.
        m_previousEnd = m_presetsArray.offset + 1;
    } else if (m_depth == 1) {
        // An array as an element gets no builder and isObject stays false, so its content is
        // parsed but not kept, and Finish refuses it.
        m_depth = 2;
        m_element.emplace();
        Begin(BracketOffset());
    } else {
        Descend();
        Build([](PresetTreeBuilder& b) { return b.StartArray(); });
    }
    return true;
}

bool PresetElementsReader::EndArray(rapidjson::SizeType count) {
    // The depth left tells which array closed: 2 or more is one inside an element, 1 an element
    // that is itself an array, 0 the presets array.
    --m_depth;
    if (m_depth >= 2)
        Build([&](PresetTreeBuilder& b) { return b.EndArray(count); });
    else if (m_depth == 1)
        Finish(BracketOffset() + 1);
    else if (m_text != nullptr)
        m_presetsArray.end = BracketOffset() + 1;
    return true;
}

// A value of the first "id" member is the element's id when it is a string.
void PresetElementsReader::TakeId(const char* text, rapidjson::SizeType length) {
    Element& element = *m_element;
    if (m_depth != 2 || !element.idIsNext)
        return;
    element.idIsNext = false;
    if (text == nullptr)
        return;
    element.outcome.hasId = true;
    element.outcome.id.assign(text, length);
}

// An object or array opens inside the element: one level deeper.
void PresetElementsReader::Descend() {
    // An object or array as the value of the first id also ends the wait for it; otherwise a later
    // scalar could be taken as the id.
    TakeId(nullptr, 0);
    ++m_depth;
    // The element itself is level 1 at m_depth 2. With m_maxDepth 3, m_depth 5 is the first to be
    // refused, since 4 > 3.
    if (m_depth - 1 > m_maxDepth)
        m_element->tooDeep = true;
}

void PresetElementsReader::Begin(std::size_t offset) {
    if (m_text != nullptr)
        m_element->outcome.place = PlaceAt(offset);
}

void PresetElementsReader::Finish(std::size_t end) {
    Element& element = *m_element;
    if (m_text != nullptr) {
        element.outcome.place.end = end;
        // The next element, if a scalar, is located from here, so this is needed for refused
        // elements as well.
        m_previousEnd = end;
    }
    element.outcome.failure = Refusal(element);
    if (!element.outcome.failure) {
        try {
            // Create checks the structure itself and may still throw. The tree is moved from, so
            // nothing may read it afterwards.
            element.outcome.preset = Preset::Create(std::move(*element.tree));
        } catch (const Quorin::Exception&) {
            element.outcome.failure = std::current_exception();
        }
    }
    // Refused elements are queued too, which keeps an outcome's index equal to the element's
    // position in the array.
    m_outcomes.push_back(std::move(element.outcome));
    m_element.reset();
}

// What refuses the element, in the order of the checks; null when nothing
// does. The loader's own refusals are made without a throw, which would
// make a list of many bad elements slow, but carry their place all the same.
std::exception_ptr PresetElementsReader::Refusal(const Element& element) {
    // The location is a parameter so that each refusal carries the line of its own check and not
    // that of this lambda.
    const auto refused = [](const char* text, const boost::source_location& location) {
        return std::make_exception_ptr(boost::wrapexcept<Core::JsonException>(JsonError(text), location));
    };
    // Has to come first: an element that is not an object has no tree, and the identity check
    // below dereferences it.
    if (!element.isObject || !element.hasIdMember || !element.hasNameMember || !element.hasContainerMember)
        return refused("Not all required nodes are found in current preset", BOOST_CURRENT_LOCATION);
    if (element.tooDeep)
        return refused("Preset is nested too deeply", BOOST_CURRENT_LOCATION);
    if (element.failure)
        return element.failure;
    // Comes after the depth and failure checks, because only then is the tree complete. The
    // members were present, but their values may not be text.
    if (!HasReadableIdentity(*element.tree))
        return refused("Not all required nodes are found in current preset", BOOST_CURRENT_LOCATION);
    return nullptr;
}

// Appends to `result` and keeps what it already holds. If the second of three elements is refused,
// two presets are added, two places go to report.loaded in the same order when places are tracked
// and explained, and the skip is reported with index 1.
void PresetElementsReader::Deliver(std::vector<boost::intrusive_ptr<IPreset>>& result, PresetLoadReport& report) {
    // A skip that is neither logged nor reported needs no diagnostic text.
    const bool logged = google::GLOG_ERROR >= FLAGS_minloglevel;
    const bool placed = m_explain && m_text != nullptr;
    if (placed)
        report.presetsArray = m_presetsArray;
    result.reserve(result.size() + m_outcomes.size());
    for (std::size_t i = 0; i < m_outcomes.size(); ++i) {
        Outcome& outcome = m_outcomes[i];
        if (outcome.preset) {
            result.push_back(std::move(outcome.preset));
            if (placed)
                report.loaded.push_back(outcome.place);
            continue;
        }
        if (!logged && !m_explain)
            continue;
        try {
            // Rethrowing is how the stored exception becomes readable again for the log and for
            // ReasonOf.
            std::rethrow_exception(outcome.failure);
        } catch (const Quorin::Exception& e) {
            LOG(ERROR) << boost::diagnostic_information(e);
            if (m_explain)
                report.skipped.push_back({i, outcome.hasId, outcome.id, ReasonOf(e), outcome.place});
        }
    }
    // Each outcome is delivered once; a second call without further parsing adds nothing.
    m_outcomes.clear();
}

} // namespace Conf
} // namespace Quorin
