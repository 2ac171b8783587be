#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Sets up "diff": two files (ids added, removed, changed, and how), or two
/// presets of one file.
void AddDiffOptions(CLI::App& command, Registration& registration);

} // namespace Tool
} // namespace Quorin
