#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Sets up "tag": tags added to presets or removed from them, in one edit.
void AddTagOptions(CLI::App& command, Registration& registration);

} // namespace Tool
} // namespace Quorin
