#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Sets up "show": one preset's whole tree, or its element as the file stores it.
void AddShowOptions(CLI::App& command, Registration& registration);

} // namespace Tool
} // namespace Quorin
