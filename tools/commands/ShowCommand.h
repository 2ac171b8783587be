#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "show": one preset's whole tree, or its element as the file stores it.
void AddShowCommand(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
