/*
 * Walks two property trees side by side and lists each place where they differ, with the value on
 * either side as text. Compare and CompareChildren call each other down the trees, pairing
 * children by name except in the preset's stream list, where position decides. A null pointer
 * stands for a node absent on one side, and the path grows by one step per level. Differences
 * gather in one list in the order of the walk.
 */
#include "tools/TreeDiff.h"

#include <algorithm>

#include "Conf/Presets/IPreset.h"
#include "host/FormatKeys.h"
#include "tools/PropertyText.h"

namespace Quorin {
namespace Tool {

namespace {

const char* const kMissing = "(none)";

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

std::string Join(const std::string& path, const std::string& step) { return path.empty() ? step : path + "/" + step; }

bool IsStreamList(const std::string& path) {
    // Matches the full path from the root, so a node of the same name elsewhere is still compared
    // by name.
    return path == Conf::IFormatFile::TAG_CONTAINER + "/" + Conf::IPreset::KEY_STREAMS;
}

const Core::Property* Child(const Core::Property* node, const std::string& name) {
    return node != nullptr && node->ChildExists(name) ? &(*node)[name] : nullptr;
}

// An index past the last child gives null, which lets CompareByIndex run over the longer of two
// lists.
const Core::Property* Child(const Core::Property* node, int index) {
    return node != nullptr && index < node->Count() ? &(*node)[static_cast<unsigned long>(index)] : nullptr;
}

void TreeDiff::Compare(const Core::Property* a, const Core::Property* b, const std::string& path) {
    if (HasChildren(a) || HasChildren(b)) {
        CompareChildren(a, b, path);
        return;
    }
    // Callers pass at least one node that is not null, so a difference has a value on one side at
    // least.
    if (a == nullptr || b == nullptr || !SameValue(*a, *b))
        Add(path, a, b);
}

// A value on one side and a node with children on the other is one
// difference; the node's settings are not listed one by one.
void TreeDiff::CompareChildren(const Core::Property* a, const Core::Property* b, const std::string& path) {
    // An absent node counts as no value, so a subtree found on one side only is still walked, and
    // each of its leaves is listed against "(none)".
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
            Compare(&child, Child(b, child.GetName()), Join(path, child.GetName()));
    // The first loop has already compared the names both sides share; this one adds only those
    // missing from `a`, so no shared child is listed twice.
    if (b != nullptr)
        for (const Core::Property& child : *b)
            if (Child(a, child.GetName()) == nullptr)
                Compare(nullptr, &child, Join(path, child.GetName()));
}

void TreeDiff::CompareByIndex(const Core::Property* a, const Core::Property* b, const std::string& path) {
    // With two streams against three, index 2 is compared with null and its settings show as
    // present on one side only.
    const int count = std::max(a != nullptr ? a->Count() : 0, b != nullptr ? b->Count() : 0);
    for (int i = 0; i < count; ++i) {
        const std::string streamPath = Join(path, std::to_string(i));
        CompareNames(Child(a, i), Child(b, i), streamPath);
        Compare(Child(a, i), Child(b, i), streamPath);
    }
}

// Streams matched by index may carry different names in the two trees.
void TreeDiff::CompareNames(const Core::Property* a, const Core::Property* b, const std::string& path) {
    if (a != nullptr && b != nullptr && a->GetName() != b->GetName())
        m_differences.push_back({path + " (name)", a->GetName(), b->GetName()});
}

// Values of different kinds can read alike (the integer 1, the string "1").
void TreeDiff::Add(const std::string& path, const Core::Property* a, const Core::Property* b) {
    std::string before = a != nullptr ? ValueText(*a) : kMissing;
    std::string after = b != nullptr ? ValueText(*b) : kMissing;
    // Adds the kinds only when the texts match, so the integer 1 and the string "1" read as "1
    // (integer)" and "1 (string)".
    if (before == after && a != nullptr && b != nullptr) {
        before += " (" + TypeName(a->GetType()) + ")";
        after += " (" + TypeName(b->GetType()) + ")";
    }
    m_differences.push_back({path, before, after});
}

} // namespace

// The root has an empty path, which Join leaves out, so paths begin with the name of a top-level
// child.
std::vector<Difference> DiffTrees(const Core::Property& a, const Core::Property& b) {
    TreeDiff diff;
    diff.Compare(&a, &b, "");
    return diff.Take();
}

} // namespace Tool
} // namespace Quorin
