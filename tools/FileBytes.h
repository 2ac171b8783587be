#pragma once

#include <string>

namespace Quorin {
namespace Tool {

/// The whole content of a file, read through the host's file input.
/// @throw ToolError naming the file when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);

/// Replaces the content of a file through the host's atomic file output.
/// @throw ToolError naming the file when it cannot be written; it is then unchanged.
void WriteFileBytes(const std::string& path, const std::string& bytes);

} // namespace Tool
} // namespace Quorin
