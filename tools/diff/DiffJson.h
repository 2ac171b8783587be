#pragma once

#include "tools/diff/DiffModel.h"

namespace Quorin {
namespace Tool {

/// {"same", "added", "removed", "renamed", "changed", "reordered"}: each
/// preset with "id", "name" and "occurrence", each change with "path",
/// "before", "after", their kinds and "onlyKindChanged".
void PrintFileChangesJson(const FileChanges& changes);

/// {"same", "changes"}, the changes as PrintFileChangesJson writes them.
void PrintPresetChangesJson(const PresetChanges& changes);

} // namespace Tool
} // namespace Quorin
