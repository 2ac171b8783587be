/*
 * Turns the current stack into text by way of Boost.Stacktrace.
 */
#include "host/CallStack.h"

#include <boost/stacktrace.hpp>

namespace Quorin {

std::string GetCallStack() { return boost::stacktrace::to_string(boost::stacktrace::stacktrace()); }

} // namespace Quorin
