#pragma once

#include <list>
#include <string>
#include <vector>

#include <boost/core/noncopyable.hpp>
#include <boost/intrusive_ptr.hpp>

#include "Conf/Presets/ITagMarkable.h"
#include "quorin_presets_export.h"

namespace Quorin {
namespace Conf {

/// Filters lists of tag-marked items by their tags. Each selection empties
/// `output` first, then appends the selected items of `input` in input order
/// (duplicates kept), asking each item only HasTag.
class QUORIN_PRESETS_EXPORT ITagSelector : public virtual IRefCountable, private boost::noncopyable {
public:
    using Items = std::vector<boost::intrusive_ptr<const ITagMarkable>>;

    ~ITagSelector() override {}

    /// Selects the items that lack `tag`.
    virtual void SelectItemsWithoutTag(std::string tag, const Items& input, Items& output) = 0;
    /// Selects the items that have none of `tags`; asks up to the first tag an item has.
    virtual void SelectItemsWithoutTags(std::list<std::string> tags, const Items& input, Items& output) = 0;
    /// Selects the items that have `tag`.
    virtual void SelectItemsWithTag(std::string tag, const Items& input, Items& output) = 0;
    /// Selects the items that have every tag of `tags`; asks up to the first tag an item lacks.
    virtual void SelectItemsWithTags(std::list<std::string> tags, const Items& input, Items& output) = 0;
};

} // namespace Conf
} // namespace Quorin
