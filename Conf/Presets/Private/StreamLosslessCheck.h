#pragma once

// Private to the preset library: the one test sequence behind both
// Preset::IsStreamLossless and ExplainStreamLossless, so that they cannot disagree.

#include <string>

#include "Conf/Presets/IPreset.h"
#include "Conf/Presets/StreamLosslessExplanation.h"
#include "Core/Interfaces/Property.h"

namespace Quorin {
namespace Conf {

/// Runs the tests of the lossless check on stream `index` of `preset` in their
/// fixed order and returns the first that fails, or LosslessTest::None. The
/// stream is looked up only after the image container test has passed.
/// When `reason` is not null it receives the sentence for the failed test;
/// with null no sentence is built.
/// @throw whatever GetStream and the property tree's lookups and reads raise.
LosslessTest CheckStreamLossless(const IPreset& preset, Index index, const Core::Property& source, std::string* reason);

} // namespace Conf
} // namespace Quorin
