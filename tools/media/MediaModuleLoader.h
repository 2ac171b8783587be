#pragma once

#include "tools/media/MediaModule.h"

namespace Quorin {
namespace Tool {

/// The media module's table, opened on first use from its place beside the
/// running executable (QUORIN_MEDIA_MODULE_PATH from the folder of
/// /proc/self/exe), never from a path that a file or the environment gives.
/// @throw ToolError in one line, as a build without the module would answer,
/// when it is missing, cannot be loaded, or is of another version.
const QuorinMediaModule& LoadMediaModule();

} // namespace Tool
} // namespace Quorin
