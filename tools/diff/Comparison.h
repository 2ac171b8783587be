#pragma once

#include "Conf/Presets/IPreset.h"
#include "tools/diff/DiffModel.h"
#include "tools/diff/IndexedFile.h"

namespace Quorin {
namespace Tool {

/// How `b` differs from `a`: the settings of their trees without the tags,
/// then the tag lists. `skipIdentity` leaves out the identity ("id",
/// "baseId", "name") that a rename changes as a matter of course.
PresetChanges ComparePresets(const Conf::IPreset& a, const Conf::IPreset& b, bool skipIdentity = false);

/// How `b` differs from `a`: the presets added and removed, those renamed
/// (a removed preset and an added one whose base id is its id), those changed
/// under one id, and whether the presets both hold stand in another order.
FileChanges CompareFiles(const IndexedFile& a, const IndexedFile& b);

} // namespace Tool
} // namespace Quorin
