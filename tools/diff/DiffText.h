#pragma once

#include <string>

#include "tools/diff/DiffModel.h"

namespace Quorin {
namespace Tool {

/// One line per setting that differs, then one for the tags, each after `indent`.
void PrintChanges(const PresetChanges& changes, const std::string& indent);

/// The presets added, removed, renamed and changed, each changed one with
/// its settings under it, and a line when the order differs.
void PrintFileChanges(const FileChanges& changes);

} // namespace Tool
} // namespace Quorin
