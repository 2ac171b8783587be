#include "Conf/Presets/PresetSelection.h"

#include <utility>

#include "Conf/Presets/TagSelector.h"

namespace Quorin {
namespace Conf {

namespace {

using Presets = std::vector<boost::intrusive_ptr<IPreset>>;
using Items = ITagSelector::Items;

// Appends the presets of `input` that `selected` holds: a subsequence of
// `input`'s items in order, so each is found by pointer after the last one.
void AppendSelected(const Presets& input, const Items& selected, Presets& output) {
    auto next = input.begin();
    for (const auto& item : selected) {
        while (static_cast<const ITagMarkable*>(next->get()) != item.get())
            ++next;
        output.push_back(*next++);
    }
}

// Runs one selection of a TagSelector over `input`, so that both agree.
template <class Selection>
void Select(const Presets& input, Presets& output, Selection selection) {
    output.clear(); // before `input` is read, as the selector does
    const Items items(input.begin(), input.end());
    Items selected;
    try {
        selection(*TagSelector::Create(), items, selected);
    } catch (...) {
        AppendSelected(input, selected, output);
        throw;
    }
    AppendSelected(input, selected, output);
}

} // namespace

void SelectPresetsWithTag(std::string tag, const Presets& input, Presets& output) {
    Select(input, output, [&](ITagSelector& selector, const Items& items, Items& selected) {
        selector.SelectItemsWithTag(std::move(tag), items, selected);
    });
}

void SelectPresetsWithoutTag(std::string tag, const Presets& input, Presets& output) {
    Select(input, output, [&](ITagSelector& selector, const Items& items, Items& selected) {
        selector.SelectItemsWithoutTag(std::move(tag), items, selected);
    });
}

void SelectPresetsWithTags(std::list<std::string> tags, const Presets& input, Presets& output) {
    Select(input, output, [&](ITagSelector& selector, const Items& items, Items& selected) {
        selector.SelectItemsWithTags(std::move(tags), items, selected);
    });
}

void SelectPresetsWithoutTags(std::list<std::string> tags, const Presets& input, Presets& output) {
    Select(input, output, [&](ITagSelector& selector, const Items& items, Items& selected) {
        selector.SelectItemsWithoutTags(std::move(tags), items, selected);
    });
}

} // namespace Conf
} // namespace Quorin
