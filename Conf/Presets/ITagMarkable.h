#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "host/RefCountable.h"
#include "quorin_presets_export.h"

namespace Quorin {
namespace Conf {

/// An item that carries free-form tags, compared byte for byte.
class QUORIN_PRESETS_EXPORT ITagMarkable : public virtual IRefCountable {
public:
    ~ITagMarkable() override {}

    /// Appends `tag` unless the item has it already.
    virtual void AddTag(const std::string& tag) = 0;
    /// Replaces the content of `tags` with the item's tags in the order they were added.
    /// @return the number of tags.
    virtual std::int32_t GetTags(std::list<std::string>& tags) const noexcept = 0;
    /// True when the item carries exactly this tag (case and spaces count).
    virtual bool HasTag(const std::string& tag) const = 0;
    /// Removes `tag`; an absent tag is no error.
    virtual void RemoveTag(const std::string& tag) noexcept = 0;
};

} // namespace Conf
} // namespace Quorin
