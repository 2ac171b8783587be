#pragma once

#include <list>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "Conf/Presets/IPreset.h"
#include "quorin_presets_export.h"

namespace Quorin {
namespace Conf {

// The selections of TagSelector over preset handles, so that what is
// selected can be edited and saved without a cast: the same arguments in the
// same order, and the same outcome. `output` is emptied before `input` is
// read (one vector as both ends empty), then holds the selected presets of
// `input` in its order, duplicates kept. Each preset is asked only HasTag; an
// exception from it passes on, with `output` holding what was selected before.

/// The presets that have `tag`.
QUORIN_PRESETS_EXPORT void SelectPresetsWithTag(std::string tag,
                                                const std::vector<boost::intrusive_ptr<IPreset>>& input,
                                                std::vector<boost::intrusive_ptr<IPreset>>& output);
/// The presets that lack `tag`.
QUORIN_PRESETS_EXPORT void SelectPresetsWithoutTag(std::string tag,
                                                   const std::vector<boost::intrusive_ptr<IPreset>>& input,
                                                   std::vector<boost::intrusive_ptr<IPreset>>& output);
/// The presets that have every tag of `tags`; each is asked up to the first tag it lacks.
QUORIN_PRESETS_EXPORT void SelectPresetsWithTags(std::list<std::string> tags,
                                                 const std::vector<boost::intrusive_ptr<IPreset>>& input,
                                                 std::vector<boost::intrusive_ptr<IPreset>>& output);
/// The presets that have none of `tags`; each is asked up to the first tag it has.
QUORIN_PRESETS_EXPORT void SelectPresetsWithoutTags(std::list<std::string> tags,
                                                    const std::vector<boost::intrusive_ptr<IPreset>>& input,
                                                    std::vector<boost::intrusive_ptr<IPreset>>& output);

} // namespace Conf
} // namespace Quorin
