#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Sets up "lossless": would a preset's stream leave a described source stream unchanged?
void AddLosslessOptions(CLI::App& command, Registration& registration);

} // namespace Tool
} // namespace Quorin
