#pragma once

// What a command's registration hands back to main: the action that a
// parsed subcommand leaves behind, run once parsing has finished.

#include <functional>

namespace Quorin {
namespace Tool {

/// A subcommand ready to run; returns the process exit status.
using Action = std::function<int()>;

} // namespace Tool
} // namespace Quorin
