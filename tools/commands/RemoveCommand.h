#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Sets up "remove": presets taken out of the file, in one edit.
void AddRemoveOptions(CLI::App& command, Registration& registration);

} // namespace Tool
} // namespace Quorin
