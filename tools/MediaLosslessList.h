#pragma once

#include "tools/MediaFile.h"
#include "tools/PresetFile.h"

namespace Quorin {
namespace Tool {

/// Prints, for every preset of `file`, the lossless verdict of each of its
/// streams against the stream of `media` of the same type and order, and the
/// first reason it does not keep every stream of `media`; the presets that
/// keep them all first. A table for people, or with `json` an array.
/// Returns 0 when at least one preset keeps every stream, 1 when none does.
int PrintLosslessList(const PresetFile& file, const MediaFile& media, bool json);

} // namespace Tool
} // namespace Quorin
