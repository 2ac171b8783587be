#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "clone": a copy of a preset under a new name, right after the original.
void AddCloneCommand(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
