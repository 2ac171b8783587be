#pragma once

#include <functional>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "host/IDataOutput.h"

namespace Quorin {
namespace Tool {

/// True for "-", the name of standard input and output.
bool IsStandardStream(const std::string& path);

/// The whole content of a file, read through the host's file input; "-"
/// reads standard input, and a pipe or device is read to its end, up to
/// 64 MiB, as long as what it gives can begin a JSON object.
/// @throw ToolError naming the file when it cannot be opened or read, or
/// its stream is longer than that or cannot begin a JSON object.
std::string ReadFileBytes(const std::string& path);

/// True when writing `path` goes to standard output or into a pipe or
/// device as it is, instead of replacing a file.
bool IsWrittenInPlace(const std::string& path);

/// Before an edit in place.
/// @throw ToolError when `path` is "-" or names no regular file.
void RequireRegularFile(const std::string& path);

/// True when `a` and `b` both name one regular file: the same device and inode.
bool IsSameFile(const std::string& a, const std::string& b);

/// Replaces the content of a file through the host's atomic file output;
/// "-" and a name of standard output (/dev/stdout) write to standard
/// output, and a pipe or device is written as it is. A replaced file's
/// `beforeReplace` runs once the new file is synced, right before it takes
/// the name; what it raises leaves the file unchanged.
/// @throw ToolError naming the file when it cannot be written; it is then unchanged.
void WriteFileBytes(const std::string& path, const std::string& bytes, const std::function<void()>& beforeReplace = {});

/// The bytes that `write` writes into the output it is given, written to
/// `path` as WriteFileBytes writes: a replaced file takes them as they come,
/// so that they are never held whole.
/// @throw ToolError as WriteFileBytes does; what `write` raises, the file unchanged.
void WriteFile(const std::string& path,
               const std::function<void(const boost::intrusive_ptr<Core::IDataOutput>&)>& write,
               const std::function<void()>& beforeReplace = {});

/// For a save made elsewhere (through the library's document): `path` was replaced.
void NoteWritten(const std::string& path);

/// The files that this process has replaced, in order.
const std::vector<std::string>& WrittenFiles();

} // namespace Tool
} // namespace Quorin
