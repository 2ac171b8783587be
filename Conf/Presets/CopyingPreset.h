#pragma once

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/SourceLosslessExplanation.h"
#include "quorin_presets_export.h"

namespace Quorin {
namespace Conf {

/// A copy of `base` (as Clone makes it: same id and name, no tags) whose
/// streams copy the streams of `source` unchanged, paired as
/// ExplainSourceLossless pairs them. Each audio or video stream that takes a
/// source stream gets the source's codec id (its first further id where it
/// names none; the stream's own where it names neither), a bitrate mode and
/// a multipass setting that the check accepts where it has them, and loses
/// its resample, frame-rate and resize filters; a subtitle stream has no
/// setting to change. A video, audio or subtitle stream of `source` that no
/// stream of `base` takes gets a new stream of its type at the end. Nothing
/// else changes: the container, other settings, and the streams that take no
/// source stream stay as they are. What the copy still does not keep (an
/// image container; a subtitle stream whose source names a codec, which no
/// subtitle stream keeps) ExplainSourceLossless tells.
/// @throw whatever the property tree raises for a stream whose codec
/// settings are no node.
QUORIN_PRESETS_EXPORT boost::intrusive_ptr<IPreset> DeriveCopyingPreset(const IPreset& base,
                                                                        const std::vector<SourceStream>& source);

} // namespace Conf
} // namespace Quorin
