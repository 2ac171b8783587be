/*
 * Turns an exception into user text by handing it to Describe.
 */
#include "tools/ErrorText.h"

#include "Conf/Presets/ExceptionText.h"

namespace Quorin {
namespace Tool {

std::string ErrorText(const Quorin::Exception& error) { return Describe(error); }

} // namespace Tool
} // namespace Quorin
