#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "remove": presets taken out of the file, in one edit.
void AddRemoveCommand(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
