#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "import": the presets of another file added to FILE, those of ids it
/// holds left out or, with --replace, replaced.
void AddImportCommand(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
