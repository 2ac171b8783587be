#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands/Registration.h"

namespace Quorin {
namespace Tool {

/// Sets up "fit": the presets of a list ranked by how much of a media file they keep.
void AddFitOptions(CLI::App& command, Registration& registration);

} // namespace Tool
} // namespace Quorin
