#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "validate": what a load of a file refuses or skips.
void AddValidateCommand(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
