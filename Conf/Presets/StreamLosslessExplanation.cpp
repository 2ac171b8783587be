/*
 * Turns the result of CheckStreamLossless into a LosslessExplanation; passing the address of
 * reason makes the check build its sentence, and a pass leaves it empty.
 */
#include "Conf/Presets/StreamLosslessExplanation.h"

#include "Conf/Presets/Private/StreamLosslessCheck.h"

namespace Quorin {
namespace Conf {

LosslessExplanation ExplainStreamLossless(const IPreset& preset, Index index, const Core::Property& source) {
    LosslessExplanation explanation;
    explanation.failedTest = CheckStreamLossless(preset, index, source, &explanation.reason);
    explanation.lossless = explanation.failedTest == LosslessTest::None;
    return explanation;
}

} // namespace Conf
} // namespace Quorin
