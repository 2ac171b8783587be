#pragma once

// What every group of subcommands shares: the action that a parsed
// subcommand leaves behind for main to run once parsing has finished.

#include <functional>

namespace Quorin {
namespace Tool {

/// A subcommand ready to run; returns the process exit status.
using Action = std::function<int()>;

} // namespace Tool
} // namespace Quorin
