#pragma once

#include <string>

namespace Quorin {
namespace Tool {

/// True for "-", the name of standard input and output.
bool IsStandardStream(const std::string& path);

/// The whole content of a file, read through the host's file input; "-"
/// reads standard input, and a pipe or device is read to its end.
/// @throw ToolError naming the file when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);

/// True when writing `path` goes to standard output or into a pipe or
/// device as it is, instead of replacing a file.
bool IsWrittenInPlace(const std::string& path);

/// Before an edit in place.
/// @throw ToolError when `path` is "-" or names no regular file.
void RequireRegularFile(const std::string& path);

/// Replaces the content of a file through the host's atomic file output;
/// "-" and a name of standard output (/dev/stdout) write to standard
/// output, and a pipe or device is written as it is.
/// @throw ToolError naming the file when it cannot be written; it is then unchanged.
void WriteFileBytes(const std::string& path, const std::string& bytes);

} // namespace Tool
} // namespace Quorin
