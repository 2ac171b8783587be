#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Sets up "rename": a preset's new name, and with it the id derived from it.
void AddRenameOptions(CLI::App& command, Registration& registration);

} // namespace Tool
} // namespace Quorin
