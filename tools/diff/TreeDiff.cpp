/*
 * Walks two property trees side by side and collects the settings that differ, then offers the
 * tests and texts that describe one difference. DiffTrees starts at both roots; Compare goes down
 * wherever either side has children and otherwise compares the two values, with a null pointer
 * standing for a side that is missing. The path grows by one step at each level and also decides
 * how children are matched. Each finding goes into one list, which is taken out at the end.
 */
#include "tools/diff/TreeDiff.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

#include "Conf/Presets/IPreset.h"
#include "host/FormatKeys.h"
#include "tools/output/PropertyText.h"

namespace Quorin {
namespace Tool {

namespace {

const char* const kMissing = "(none)";

// Holds the findings of one walk. Take moves them out, so it comes last, after Compare has
// returned.
class TreeDiff {
public:
    void Compare(const Core::Property* a, const Core::Property* b, const std::string& path);
    std::vector<Difference> Take() { return std::move(m_differences); }

private:
    void CompareChildren(const Core::Property* a, const Core::Property* b, const std::string& path);
    void CompareByName(const Core::Property* a, const Core::Property* b, const std::string& path);
    void CompareByIndex(const Core::Property* a, const Core::Property* b, const std::string& path);
    void CompareNames(const Core::Property* a, const Core::Property* b, const std::string& path);
    void Add(const std::string& path, const Core::Property* a, const Core::Property* b);

    std::vector<Difference> m_differences;
};

bool HasChildren(const Core::Property* node) { return node != nullptr && node->Count() > 0; }

// The path of `step` below `path`: "container/streams".
std::string ChildPath(const std::string& path, const std::string& step) {
    return path.empty() ? step : path + "/" + step;
}

bool IsStreamList(const std::string& path) {
    return path == Conf::IFormatFile::TAG_CONTAINER + "/" + Conf::IPreset::KEY_STREAMS;
}

// Null for a missing parent as well as a missing child, which lets the walk go on below a node
// that only one tree has.
const Core::Property* Child(const Core::Property* node, const std::string& name) {
    return node != nullptr && node->ChildExists(name) ? &(*node)[name] : nullptr;
}

const Core::Property* Child(const Core::Property* node, int index) {
    return node != nullptr && index < node->Count() ? &(*node)[static_cast<unsigned long>(index)] : nullptr;
}

void TreeDiff::Compare(const Core::Property* a, const Core::Property* b, const std::string& path) {
    // One side with children is enough to go down. An empty node facing a full one thus has the
    // full one's settings listed, while an empty node facing nothing is itself one difference.
    if (HasChildren(a) || HasChildren(b)) {
        CompareChildren(a, b, path);
        return;
    }
    if (a == nullptr || b == nullptr || !SameValue(*a, *b))
        Add(path, a, b);
}

// A value on one side and a node with children on the other is one
// difference; the node's settings are not listed one by one.
void TreeDiff::CompareChildren(const Core::Property* a, const Core::Property* b, const std::string& path) {
    const bool valueA = a != nullptr && a->GetType() != PROPERTY_TYPE_NODE;
    const bool valueB = b != nullptr && b->GetType() != PROPERTY_TYPE_NODE;
    if (valueA || valueB)
        Add(path, a, b);
    else if (IsStreamList(path))
        CompareByIndex(a, b, path);
    else
        CompareByName(a, b, path);
}

void TreeDiff::CompareByName(const Core::Property* a, const Core::Property* b, const std::string& path) {
    if (a != nullptr)
        for (const Core::Property& child : *a)
            Compare(&child, Child(b, child.GetName()), ChildPath(path, child.GetName()));
    // The first loop has already compared the names that both sides hold, so only those that `a`
    // lacks are left.
    if (b != nullptr)
        for (const Core::Property& child : *b)
            if (Child(a, child.GetName()) == nullptr)
                Compare(nullptr, &child, ChildPath(path, child.GetName()));
}

void TreeDiff::CompareByIndex(const Core::Property* a, const Core::Property* b, const std::string& path) {
    // The longer list sets the count: with 3 streams against 2, the stream at index 2 is compared
    // with null and its settings are listed as missing on the other side.
    const int count = std::max(a != nullptr ? a->Count() : 0, b != nullptr ? b->Count() : 0);
    for (int i = 0; i < count; ++i) {
        const std::string streamPath = ChildPath(path, std::to_string(i));
        CompareNames(Child(a, i), Child(b, i), streamPath);
        Compare(Child(a, i), Child(b, i), streamPath);
    }
}

// Streams matched by index may carry different names in the two trees.
void TreeDiff::CompareNames(const Core::Property* a, const Core::Property* b, const std::string& path) {
    // A stream that only one side has gets no name entry.
    if (a != nullptr && b != nullptr && a->GetName() != b->GetName())
        m_differences.push_back(
            {path + " (name)", Core::Property("name", a->GetName()), Core::Property("name", b->GetName())});
}

std::optional<Core::Property> Copy(const Core::Property* node) {
    return node != nullptr ? std::optional<Core::Property>(*node) : std::nullopt;
}

void TreeDiff::Add(const std::string& path, const Core::Property* a, const Core::Property* b) {
    // The result holds its own Property objects, not pointers to the nodes being walked.
    m_differences.push_back({path, Copy(a), Copy(b)});
}

std::string LongerDoubleText(double value, int digits) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // With showpoint the text keeps a decimal point, so a whole double does not read like an
    // integer.
    text << std::showpoint << std::setprecision(digits) << value;
    std::string result = text.str();
    // A value of exactly that many integer digits ends in its point: "1234567."
    return result.back() == '.' ? result + "0" : result;
}

bool ReadsBackAs(const std::string& text, double value) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double read = 0;
    // Equality is exact, with no tolerance. NaN equals nothing, itself included, so it never
    // passes.
    return static_cast<bool>(in >> read) && read == value;
}

// The library's six digits first; they hide a change in the seventh
// (1.23457e+06 -> 1.23457e+06).
std::string ExactDoubleText(double value) {
    const std::string text = DoubleText(value);
    if (ReadsBackAs(text, value))
        return text;
    // For 1234567.0 six digits read back as 1234570, and seven give "1234567.0", which matches. 17
    // digits identify any finite double, so the last text needs no check; NaN ends up there too.
    for (int digits = 7; digits < 17; ++digits) {
        const std::string longer = LongerDoubleText(value, digits);
        if (ReadsBackAs(longer, value))
            return longer;
    }
    return LongerDoubleText(value, 17);
}

// An integer and a double of one value; a conversion of the integer to a
// double could round it, so the double is converted, when it is whole and
// within the integers' range.
bool SameNumber(long long integer, double value) {
    // The upper bound is excluded because the largest integer is 2^63 - 1. The range test must
    // come before the cast, which is undefined for a value outside it, and NaN fails it. Integer
    // 9007199254740993 against double 9007199254740992 is unequal here, though as doubles they
    // would match.
    const double limit = 9223372036854775808.0; // 2^63
    return value >= -limit && value < limit && std::trunc(value) == value && static_cast<long long>(value) == integer;
}

bool SameNumberOfTwoKinds(const Core::Property& a, const Core::Property& b) {
    if (a.GetType() == PROPERTY_TYPE_INT64 && b.GetType() == PROPERTY_TYPE_DOUBLE)
        return SameNumber(a.GetInt64(), b.GetDouble());
    if (a.GetType() == PROPERTY_TYPE_DOUBLE && b.GetType() == PROPERTY_TYPE_INT64)
        return SameNumber(b.GetInt64(), a.GetDouble());
    return false;
}

} // namespace

std::vector<Difference> DiffTrees(const Core::Property& a, const Core::Property& b) {
    TreeDiff diff;
    // The empty root path keeps a leading "/" out of the paths below it.
    diff.Compare(&a, &b, "");
    return diff.Take();
}

std::string DiffValueText(const std::optional<Core::Property>& node) {
    if (!node)
        return kMissing;
    if (node->GetType() == PROPERTY_TYPE_DOUBLE)
        return ExactDoubleText(node->GetDouble());
    return ValueText(*node);
}

bool OnlyKindChanged(const Difference& difference) {
    const auto& a = difference.before;
    const auto& b = difference.after;
    if (!a || !b || a->GetType() == b->GetType() || a->Count() > 0 || b->Count() > 0)
        return false;
    // Numbers are compared by value first, since an integer and a double can be equal and still be
    // written differently; the text comparison covers pairs such as a string and an integer.
    return SameNumberOfTwoKinds(*a, *b) || ValueText(*a) == ValueText(*b);
}

} // namespace Tool
} // namespace Quorin
