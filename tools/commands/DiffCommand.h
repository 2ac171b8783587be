#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "diff": two files (ids added, removed, changed, and how), or two
/// presets of one file.
void AddDiffCommand(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
