#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "lossless": would a preset's stream leave a described source stream unchanged?
void AddLosslessCommand(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
