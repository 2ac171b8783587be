#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Action.h"

namespace Quorin {
namespace Tool {

/// Adds "tag": tags added to presets or removed from them, in one edit.
void AddTagCommand(CLI::App& app, Action& action);

} // namespace Tool
} // namespace Quorin
