/*
 * Finds what would be lost if JSON text were replaced by the library's own rendering of it.
 * ContentLosses parses both texts and lets LossFinder walk the original's members, looking each
 * one up in the rendered object and descending where both sides are objects. DocumentLosses needs
 * no rendering: it checks the root's members against the two names that are kept. Findings come
 * out in the order of the walk, with offsets taken from the parsed original.
 */
#include "tools/ContentLoss.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_map>

#include "Conf/Presets/PresetSerializerJson.h"
#include "tools/PlacedJson.h"

namespace Quorin {
namespace Tool {

namespace {

using Kind = PlacedValue::Kind;

// Gathers losses over one recursive walk: CompareObjects pairs the members, and CompareMember
// either records a loss, hands the pair to CompareScalars or calls CompareObjects again one level
// down.
class LossFinder {
public:
    // Moves the list out, so it is to be called once, after the walk.
    std::vector<ContentLoss> Take() { return std::move(m_losses); }
    void CompareObjects(const PlacedValue& original, const PlacedValue& rendered, const std::string& path);

private:
    void CompareMember(const PlacedMember& member, const std::string& name, bool replacedLater,
                       const PlacedValue* rendered, const std::string& path);
    void CompareScalars(const PlacedMember& member, const PlacedValue& rendered, const std::string& path);
    void Add(const PlacedMember& member, const std::string& path, const std::string& what) {
        m_losses.push_back({member.offset, path, what});
    }

    std::vector<ContentLoss> m_losses;
};

// The reader cuts a member's name at its first zero character.
std::string TreeName(const std::string& name) { return name.substr(0, name.find('\0')); }

// The first member of each name, found in constant time: an object may hold
// as many members as the file has bytes.
std::unordered_map<std::string_view, const PlacedValue*> FirstOfEachName(const PlacedValue& object) {
    // The keys are views of the names inside `object` and the values point at its members, so
    // `object` must outlive the map and stay unchanged. emplace leaves an existing key alone,
    // which is what makes the first member win.
    std::unordered_map<std::string_view, const PlacedValue*> first;
    first.reserve(object.members.size());
    for (const PlacedMember& member : object.members)
        first.emplace(member.name, &member.value);
    return first;
}

// The index of the last member of each name, as the reader cuts names.
std::unordered_map<std::string, std::size_t> LastOfEachTreeName(const std::vector<PlacedMember>& members) {
    // Assignment overwrites, so the highest index stays: members a, b, a give a = 2 and b = 1.
    std::unordered_map<std::string, std::size_t> last;
    last.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i)
        last[TreeName(members[i].name)] = i;
    return last;
}

// Judged by spelling, not by value: 1e3 and 5.0 are not integers here.
bool IsInteger(const std::string& number) { return number.find_first_of(".eE") == std::string::npos; }

template <class Number>
bool Parses(const std::string& text, Number& value) {
    // The whole text has to be consumed: "12.5" read as an integer stops at the point and fails,
    // as does a value out of range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// An integer that the library keeps exactly, as a 64-bit integer.
bool IsInt64(const std::string& number) {
    long long value = 0;
    return IsInteger(number) && Parses(number, value);
}

// Above the signed 64-bit range, within the unsigned one: the library keeps nothing of it.
bool IsAboveInt64(const std::string& number) {
    // 9223372036854775808 is one past the signed maximum and passes. 18446744073709551616 no
    // longer fits the unsigned type and fails, as does a negative number, whose minus sign an
    // unsigned parse rejects.
    unsigned long long value = 0;
    return IsInteger(number) && !IsInt64(number) && Parses(number, value);
}

template <class Number>
Number ValueOf(const std::string& text) {
    Number value = 0;
    Parses(text, value);
    return value;
}

bool SameNumber(const std::string& a, const std::string& b) {
    if (IsInt64(a) != IsInt64(b))
        return false;
    return IsInt64(a) ? ValueOf<long long>(a) == ValueOf<long long>(b) : ValueOf<double>(a) == ValueOf<double>(b);
}

std::string Shown(const PlacedValue& value) {
    switch (value.kind) {
    case Kind::String:
        return "\"" + value.text + "\"";
    case Kind::Object:
        return "an object";
    case Kind::Array:
        return "an array";
    case Kind::Null:
        return "null";
    default:
        return value.text;
    }
}

void LossFinder::CompareObjects(const PlacedValue& original, const PlacedValue& rendered, const std::string& path) {
    const std::vector<PlacedMember>& members = original.members;
    const auto last = LastOfEachTreeName(members);
    const auto first = FirstOfEachName(rendered);
    // The walk follows the original, and `last` was built from the same members, so at() finds
    // every name. A member counts as replaced when a higher index holds its cut name.
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::string name = TreeName(members[i].name);
        const auto found = first.find(name);
        CompareMember(members[i], name, last.at(name) > i, found == first.end() ? nullptr : found->second,
                      path.empty() ? name : path + "/" + name);
    }
}

void LossFinder::CompareMember(const PlacedMember& member, const std::string& name, bool replacedLater,
                               const PlacedValue* rendered, const std::string& path) {
    const Kind kind = member.value.kind;
    // A cut name is recorded on top of whatever the tests below find, so one member can yield two
    // losses.
    if (name != member.name)
        Add(member, path, "a rewrite keeps it under its name cut at the zero character");
    // The first test that matches gives the reason, so the specific ones come before the plain
    // "drops it". A repeated object is not reported as replaced: its members are compared one by
    // one with the rendered object. `rendered` may be null until the test for it has passed.
    if (kind == Kind::Array || kind == Kind::Null)
        Add(member, path, "a rewrite drops it (" + Shown(member.value) + ")");
    else if (replacedLater && kind != Kind::Object)
        Add(member, path, "a rewrite drops it (a later member of the same name replaces it)");
    else if (kind == Kind::Number && IsAboveInt64(member.value.text))
        Add(member, path, "a rewrite drops it (" + member.value.text + " is above the 64-bit integer range)");
    else if (rendered == nullptr)
        Add(member, path, "a rewrite drops it");
    else if (kind == Kind::Object && rendered->kind == Kind::Object)
        CompareObjects(member.value, *rendered, path);
    else
        CompareScalars(member, *rendered, path);
}

// Also receives an object that faces a scalar, or the reverse; the differing kinds alone make that
// a change. Numbers are compared by value, so a different spelling is no loss, and other kinds by
// their text.
void LossFinder::CompareScalars(const PlacedMember& member, const PlacedValue& rendered, const std::string& path) {
    const PlacedValue& original = member.value;
    const bool same =
        original.kind == rendered.kind &&
        (original.kind == Kind::Number ? SameNumber(original.text, rendered.text) : original.text == rendered.text);
    if (!same)
        Add(member, path, "a rewrite changes " + Shown(original) + " to " + Shown(rendered));
}

// Objects deeper than this are not compared.
const std::size_t kDepthCompared = 512;

// True when an object of `value` lies deeper than the depth read; what lies
// in arrays is dropped by a rewrite whatever it holds.
bool HasCutObject(const PlacedValue& value) {
    // Only a cut object counts. A cut array does not matter, since CompareMember reports any array
    // as dropped without looking inside.
    if (value.kind == Kind::Object && value.cut)
        return true;
    return std::any_of(value.members.begin(), value.members.end(),
                       [](const PlacedMember& member) { return HasCutObject(member.value); });
}

} // namespace

std::vector<ContentLoss> ContentLosses(std::string_view element, std::string_view rendered) {
    const std::optional<PlacedValue> original = ReadPlacedJson(element, kDepthCompared);
    const std::optional<PlacedValue> written = ReadPlacedJson(rendered, kDepthCompared);
    // An incomplete comparison must not look like an empty list, which would mean nothing is lost.
    // One entry without a path stands for the whole element instead, also when either text does
    // not parse.
    if (!original || !written || HasCutObject(*original) || HasCutObject(*written))
        return {{0, "", "nested too deeply to compare with what a rewrite keeps"}};
    LossFinder finder;
    if (original->kind == Kind::Object && written->kind == Kind::Object)
        finder.CompareObjects(*original, *written, "");
    return finder.Take();
}

// The writer puts only "schemaVersion" and "presets" in the document, and the
// reader takes the first member of each name.
std::vector<ContentLoss> DocumentLosses(std::string_view document) {
    // Depth 1 is enough, since only the names and offsets of the root's members are used.
    const std::optional<PlacedValue> root = ReadPlacedJson(document, 1);
    std::vector<ContentLoss> losses;
    if (!root)
        return losses;
    std::vector<std::string> kept;
    for (const PlacedMember& member : root->members) {
        const bool frame =
            member.name == Conf::PresetSerializerJson::SCHEMA_VERSION_KEY || member.name == Conf::PRESETS_KEY;
        // For schemaVersion, presets, comment, presets, the first two go into `kept`, while the
        // comment and the second presets are reported.
        if (frame && std::find(kept.begin(), kept.end(), member.name) == kept.end())
            kept.push_back(member.name);
        else
            losses.push_back(
                {member.offset, member.name, "the document's \"" + member.name + "\": a rewrite drops it"});
    }
    return losses;
}

} // namespace Tool
} // namespace Quorin
