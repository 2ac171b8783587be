#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "format": a file rewritten in the library's layout, in place or to
/// OUT; with --check, the files that a format would change.
void AddFormatCommand(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
