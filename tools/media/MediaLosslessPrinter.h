#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Conf/Presets/IPreset.h"
#include "tools/files/LoadedPresetList.h"
#include "tools/media/MediaFile.h"
#include "tools/media/MediaVerdict.h"
#include "tools/output/JsonOutput.h"

namespace Quorin {
namespace Tool {

/// The members of one preset's object in the JSON output ("id" to
/// "firstReason"), inside an object the caller has started.
void WritePresetVerdictMembers(JsonWriter& writer, const PresetMediaVerdict& verdict);

/// "0 video ffv1 320x240, 1 audio flac": every stream of the file.
std::string MediaStreamsText(const MediaFile& media);

/// Prints, for every preset of `file`, the lossless verdict of each of its
/// streams against the stream of `media` of the same type and order, and the
/// first reason it does not keep every stream of `media`; the presets that
/// keep them all first. A table for people, or with `json` an array.
/// Returns 0 when at least one preset keeps every stream, 1 when none does.
int PrintLosslessList(const LoadedPresetList& file, const MediaFile& media, bool json);

/// Prints what `preset` does to each stream of `media`: a row for each
/// stream of the preset and for each stream of the file it leaves out, and
/// whether it keeps every stream. With `json`, the object of one preset of
/// PrintLosslessList. Returns 0 when it keeps every stream, 1 when not.
int PrintPresetAgainstMedia(const Conf::IPreset& preset, const MediaFile& media, bool json);

} // namespace Tool
} // namespace Quorin
