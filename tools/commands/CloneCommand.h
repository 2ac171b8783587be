#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Sets up "clone": a copy of a preset under a new name, right after the original.
void AddCloneOptions(CLI::App& command, Registration& registration);

} // namespace Tool
} // namespace Quorin
