#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "fit": the presets of a list ranked by how much of a media file they keep.
void AddFitCommand(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
