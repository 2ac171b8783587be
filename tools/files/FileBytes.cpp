#include "tools/files/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/exception/errinfo_errno.hpp>
#include <boost/exception/get_error_info.hpp>

#include "Conf/Presets/ExceptionText.h"
#include "host/DataOutputString.h"
#include "host/DataStreamException.h"
#include "host/FileDataInput.h"
#include "host/FileDataOutput.h"
#include "host/WriteFully.h"
#include "tools/cli/ToolError.h"
#include "tools/output/LibraryText.h"
#include "tools/output/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

// The most that is read of a pipe or device: a stream that never ends would
// otherwise take all memory. A larger list goes in a file, read by its size.
constexpr std::size_t kStreamLimit = 64 * 1024 * 1024;
const char* const kStreamLimitText = "64 MiB";

std::string StreamName(const std::string& path) { return IsStandardStream(path) ? "standard input" : path; }

// Whether the start of a stream is that of a JSON object, as a preset list
// and a SOURCE are: white space, and a byte-order mark at the very start
// (which validate names), may stand before its "{". `checked` counts the
// bytes found to be such so far. Returns true once the "{" is in, false
// while the bytes cannot tell yet; raises at the first byte that cannot
// stand there.
bool RequireListStart(const std::string& path, const std::string& bytes, std::size_t& checked) {
    static const std::string mark = "\xEF\xBB\xBF";
    if (checked == 0 && bytes.size() < mark.size() && mark.compare(0, bytes.size(), bytes) == 0)
        return false;
    if (checked == 0 && bytes.compare(0, mark.size(), mark) == 0)
        checked = mark.size();
    checked = std::min(bytes.find_first_not_of(" \t\n\r", checked), bytes.size());
    if (checked == bytes.size())
        return false;
    if (bytes[checked] == '{')
        return true;
    throw ToolError(path + ": not a JSON object: byte " + std::to_string(checked + 1) + " is \"" + bytes[checked] +
                    "\" where the \"{\" that begins one must stand; stopped reading there");
}

// To the end of the stream: a pipe or a terminal has no size to read first.
std::string ReadToEnd(int descriptor, const std::string& path) {
    std::string bytes;
    char buffer[64 * 1024];
    std::size_t checked = 0;
    bool started = false;
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count == 0)
            return bytes;
        if (count < 0 && errno != EINTR)
            throw ToolError(StreamName(path) + ": " + std::strerror(errno));
        if (count <= 0)
            continue;
        if (bytes.size() + static_cast<std::size_t>(count) > kStreamLimit)
            throw ToolError(path + ": more than " + kStreamLimitText +
                            ", the most that is read of a pipe or device; stopped reading there (a larger list "
                            "goes in a file)");
        bytes.append(buffer, static_cast<std::size_t>(count));
        started = started || RequireListStart(path, bytes, checked);
    }
}

std::string ReadStream(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw ToolError(path + ": " + std::strerror(errno));
    try {
        std::string bytes = ReadToEnd(descriptor, path);
        ::close(descriptor);
        return bytes;
    } catch (...) {
        ::close(descriptor);
        throw;
    }
}

// A pipe, a terminal or a device: no file that a new one could replace.
bool IsStream(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// "-", or a name of the file that standard output already writes to
// (/dev/stdout, /dev/fd/1), whose replacement the shell would never see.
bool IsStandardOutput(const std::string& path) {
    struct stat named {};
    struct stat output {};
    return IsStandardStream(path) || (::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
                                      named.st_dev == output.st_dev && named.st_ino == output.st_ino);
}

void WriteStream(const std::string& path, const std::string& bytes) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw ToolError("Cannot open " + path + ": " + std::strerror(errno));
    std::size_t written = 0;
    const int error = Core::WriteFully(descriptor, bytes.data(), bytes.size(), written);
    if (error != 0) {
        ::close(descriptor);
        throw ToolError("Cannot write " + path + ": " + std::strerror(error));
    }
    if (::close(descriptor) != 0)
        throw ToolError("Cannot write " + path + ": " + std::strerror(errno));
}

std::vector<std::string>& WrittenList() {
    static std::vector<std::string> written;
    return written;
}

} // namespace

bool IsStandardStream(const std::string& path) { return path == "-"; }

bool IsWrittenInPlace(const std::string& path) { return IsStandardOutput(path) || IsStream(path); }

void RequireRegularFile(const std::string& path) {
    if (IsStandardStream(path))
        throw ToolError("-: an edit changes FILE in place, and standard input cannot be written back (format "
                        "- -o OUT writes the formatted list elsewhere)",
                        ToolError::USAGE);
    if (IsStream(path))
        throw ToolError(path + ": an edit changes FILE in place, and this is no regular file", ToolError::USAGE);
}

std::string ReadFileBytes(const std::string& path) {
    // A second "-" would read nothing and look like an empty list.
    static bool standardInputRead = false;
    if (IsStandardStream(path) && standardInputRead)
        throw ToolError("-: standard input is read once; give - as one FILE only", ToolError::USAGE);
    if (IsStandardStream(path)) {
        standardInputRead = true;
        return ReadToEnd(STDIN_FILENO, path);
    }
    if (IsStream(path))
        return ReadStream(path);
    try {
        auto input = Core::FileDataInput::Create(path);
        std::string bytes(static_cast<std::size_t>(input->GetSize()), '\0');
        bytes.resize(static_cast<std::size_t>(input->Read(bytes.data(), bytes.size())));
        return bytes;
    } catch (const Core::DataStreamException& e) {
        // As cat and grep name it: the file, then the system's reason.
        const int* error = boost::get_error_info<boost::errinfo_errno>(e);
        throw ToolError(error != nullptr ? path + ": " + std::strerror(*error) : PeopleText(e), ToolError::TROUBLE,
                        Describe(e));
    }
}

bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && S_ISREG(first.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void WriteFileBytes(const std::string& path, const std::string& bytes, const std::function<void()>& beforeReplace) {
    WriteFile(
        path,
        [&bytes](const boost::intrusive_ptr<Core::IDataOutput>& output) { output->Write(bytes.data(), bytes.size()); },
        beforeReplace);
}

void WriteFile(const std::string& path,
               const std::function<void(const boost::intrusive_ptr<Core::IDataOutput>&)>& write,
               const std::function<void()>& beforeReplace) {
    if (IsStandardOutput(path) || IsStream(path)) {
        const auto text = Core::DataOutputString::Create();
        write(text);
        return IsStandardOutput(path) ? PrintDocument(text->GetText()) : WriteStream(path, text->GetText());
    }
    struct stat status {};
    const bool exists = ::lstat(path.c_str(), &status) == 0;
    boost::intrusive_ptr<Core::FileDataOutput> output;
    try {
        output = Core::FileDataOutput::Create(path);
        write(output);
        output->Commit(beforeReplace);
    } catch (const Core::DataStreamException& e) {
        throw ToolError(PeopleText(e) + (exists ? " (the file is left as it was)" : " (nothing was written)"),
                        ToolError::TROUBLE, Describe(e));
    }
    WrittenList().push_back(path);
    for (const std::string& note : output->CommitNotes())
        PrintNote(path + ": " + note);
}

void NoteWritten(const std::string& path) { WrittenList().push_back(path); }

const std::vector<std::string>& WrittenFiles() { return WrittenList(); }

} // namespace Tool
} // namespace Quorin
