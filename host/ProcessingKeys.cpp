/*
 * Holds the one definition of each string and ratio the classes share, built during static
 * initialization, so another unit's static initializers cannot count on them.
 */
#include "host/ProcessingKeys.h"

namespace Quorin {
namespace Proc {

const std::string IFilterResample::CLASS_ID = "filterResample";
const std::string IResample::CLASS_ID = "resample";
const std::string IFilterResize::CLASS_ID = "filterResize";
const std::string IResize::CLASS_ID = "resize";
const std::string IResize::MODE = "mode";
const std::string IResize::FRAME_SIZE_MODE = "frameSizeMode";
const std::string IResize::MODE_UP_TO = "upTo";
const std::string IResize::FRAME_SIZE_ORIGINAL = "original";
const std::string SettingsFilterFrameRate::CLASS_ID = "filterFrameRate";
// Any zero ratio compares equal to this, since boost::rational reduces 0/25 to 0/1.
const boost::rational<long long> SettingsFilterFrameRate::MARK_USE_ORIGINAL_FRAMERATE(0, 1);

} // namespace Proc
} // namespace Quorin
