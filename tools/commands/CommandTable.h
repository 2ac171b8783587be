#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Adds every command of the tool to `app`, in the order --help lists them,
/// from the one table of their names, descriptions and registrations.
void AddCommands(CLI::App& app, Registration& registration);

} // namespace Tool
} // namespace Quorin
