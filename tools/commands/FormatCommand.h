#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Sets up "format": a file rewritten in the library's layout, in place or to
/// OUT; with --check, the files that a format would change.
void AddFormatOptions(CLI::App& command, Registration& registration);

} // namespace Tool
} // namespace Quorin
