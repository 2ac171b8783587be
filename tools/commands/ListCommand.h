#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Sets up "list": the presets of one file or more, as a table, ids or JSON.
void AddListOptions(CLI::App& command, Registration& registration);

} // namespace Tool
} // namespace Quorin
