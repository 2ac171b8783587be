/*
 * Filters lists of tagged items by whether they carry given tags. The four selection methods
 * differ only in the predicate they hand to one shared loop, which keeps the input order and any
 * duplicates. No selection state outlives a call; the reference count is the object's only field.
 */
#include "Conf/Presets/TagSelector.h"

#include <algorithm>

namespace Quorin {
namespace Conf {

namespace {

// Empties `output`, then appends each item of `input` that `selected` picks.
// Items go by pointer: a null handle is fine where no tag is asked about.
template <typename Predicate>
void Select(const ITagSelector::Items& input, ITagSelector::Items& output, Predicate selected) {
    // `input` and `output` must be different containers: clearing a shared one would leave nothing
    // to loop over.
    output.clear();
    for (boost::intrusive_ptr<const ITagMarkable> item : input) // a counted copy
        if (selected(item.get()))
            output.push_back(item);
}

} // namespace

boost::intrusive_ptr<ITagSelector> TagSelector::Create() {
    return boost::intrusive_ptr<ITagSelector>(new TagSelector());
}

TagSelector::TagSelector() = default;

TagSelector::~TagSelector() = default;

int TagSelector::AddRef() const { return m_refCount.AddRefImpl(); }

int TagSelector::GetRefCount() const { return m_refCount.GetRefCountImpl(); }

int TagSelector::Release() const { return m_refCount.ReleaseOwner(this); }

void TagSelector::SelectItemsWithoutTag(std::string tag, const Items& input, Items& output) {
    // The item is dereferenced untested, so no handle in `input` may be null here.
    Select(input, output, [&](const ITagMarkable* item) { return !item->HasTag(tag); });
}

void TagSelector::SelectItemsWithoutTags(std::list<std::string> tags, const Items& input, Items& output) {
    Select(input, output, [&](const ITagMarkable* item) {
        // An item holding any one of the tags is dropped: with tags a and b, an item tagged only a
        // fails. An empty list picks every item.
        return std::none_of(tags.begin(), tags.end(), [&](const std::string& t) { return item->HasTag(t); });
    });
}

void TagSelector::SelectItemsWithTag(std::string tag, const Items& input, Items& output) {
    Select(input, output, [&](const ITagMarkable* item) { return item->HasTag(tag); });
}

void TagSelector::SelectItemsWithTags(std::list<std::string> tags, const Items& input, Items& output) {
    Select(input, output, [&](const ITagMarkable* item) {
        // Not the complement of SelectItemsWithoutTags: with tags a and b, an item tagged only a
        // is picked by neither, while an empty list makes both pick everything.
        return std::all_of(tags.begin(), tags.end(), [&](const std::string& t) { return item->HasTag(t); });
    });
}

} // namespace Conf
} // namespace Quorin
