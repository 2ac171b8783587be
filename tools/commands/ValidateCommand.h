#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Sets up "validate": what a load of a file refuses or skips.
void AddValidateOptions(CLI::App& command, Registration& registration);

} // namespace Tool
} // namespace Quorin
