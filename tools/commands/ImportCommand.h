#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Sets up "import": the presets of another file added to FILE, those of ids it
/// holds left out or, with --replace, replaced.
void AddImportOptions(CLI::App& command, Registration& registration);

} // namespace Tool
} // namespace Quorin
