/*
 * Reads and writes whole files, choosing the route by what the path names. Regular files go
 * through the host's FileDataInput and FileDataOutput, pipes and devices through plain
 * descriptors, and "-" through standard input or output. IsStandardOutput and IsStream make that
 * choice, and the checks offered to callers rest on the same tests, so both must change together.
 */
#include "tools/FileBytes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/exception/errinfo_errno.hpp>
#include <boost/exception/get_error_info.hpp>

#include "Conf/Presets/ExceptionText.h"
#include "host/DataStreamException.h"
#include "host/FileDataInput.h"
#include "host/FileDataOutput.h"
#include "tools/LibraryText.h"
#include "tools/ToolError.h"
#include "tools/ToolOutput.h"

namespace Quorin {
namespace Tool {

namespace {

// To the end of the stream: a pipe or a terminal has no size to read first.
std::string ReadToEnd(int descriptor, const std::string& name) {
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count == 0)
            return bytes;
        // EINTR means that a signal came before any data: nothing is appended and the loop reads
        // again.
        if (count < 0 && errno != EINTR)
            throw ToolError(name + ": " + std::strerror(errno));
        if (count > 0)
            bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

std::string ReadStream(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw ToolError(path + ": " + std::strerror(errno));
    // Both a failed read and the growth of the string can throw, so the descriptor is closed on
    // either way out.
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
    // A path that stat cannot resolve is no stream, so a missing file goes on to the host's file
    // classes, as a directory does.
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// "-", or a name of the file that standard output already writes to
// (/dev/stdout, /dev/fd/1), whose replacement the shell would never see.
bool IsStandardOutput(const std::string& path) {
    struct stat named {};
    struct stat output {};
    // Device and inode together identify a file, and stat follows symbolic links, so another path
    // to the same file matches too.
    return IsStandardStream(path) || (::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
                                      named.st_dev == output.st_dev && named.st_ino == output.st_ino);
}

void WriteStream(const std::string& path, const std::string& bytes) {
    // Neither O_CREAT nor O_TRUNC is needed, as IsStream has already found something here that is
    // not a regular file.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw ToolError("Cannot open " + path + ": " + std::strerror(errno));
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno != EINTR) {
            // close may overwrite errno, so the reason for the failed write is kept first.
            const int error = errno;
            ::close(descriptor);
            throw ToolError("Cannot write " + path + ": " + std::strerror(error));
        }
        // A write may take only part of the bytes: after 60 of 100, the next call starts at byte
        // 60 with 40 left. An interrupted call adds 0 and is repeated.
        done += count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    // close can report an error that no write did, so its result counts as part of the write.
    if (::close(descriptor) != 0)
        throw ToolError("Cannot write " + path + ": " + std::strerror(errno));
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
        // Set before the read, so an attempt that fails also uses up standard input.
        standardInputRead = true;
        return ReadToEnd(STDIN_FILENO, "standard input");
    }
    if (IsStream(path))
        return ReadStream(path);
    try {
        auto input = Core::FileDataInput::Create(path);
        std::string bytes(static_cast<std::size_t>(input->GetSize()), '\0');
        // Read may deliver fewer bytes than GetSize announced; the string is cut to what arrived.
        bytes.resize(static_cast<std::size_t>(input->Read(bytes.data(), bytes.size())));
        return bytes;
    } catch (const Core::DataStreamException& e) {
        // As cat and grep name it: the file, then the system's reason.
        const int* error = boost::get_error_info<boost::errinfo_errno>(e);
        // An exception that carries no errno falls back to PeopleText.
        throw ToolError(error != nullptr ? path + ": " + std::strerror(*error) : PeopleText(e), ToolError::TROUBLE,
                        Describe(e));
    }
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    // Has to come before the stream test: /dev/stdout on a terminal would pass that one as well,
    // and when redirected to a regular file it would be replaced.
    if (IsStandardOutput(path))
        return PrintDocument(bytes);
    if (IsStream(path))
        return WriteStream(path, bytes);
    struct stat status {};
    // Taken before the write, because it picks the wording of the error below. lstat does not
    // follow links, so a dangling symbolic link counts as existing.
    const bool exists = ::lstat(path.c_str(), &status) == 0;
    boost::intrusive_ptr<Core::FileDataOutput> output;
    try {
        output = Core::FileDataOutput::Create(path);
        output->Write(bytes.data(), bytes.size());
        output->Commit();
    } catch (const Core::DataStreamException& e) {
        throw ToolError(PeopleText(e) + (exists ? " (the file is left as it was)" : " (nothing was written)"),
                        ToolError::TROUBLE, Describe(e));
    }
    for (const std::string& note : output->CommitNotes())
        PrintNote(path + ": " + note);
}

} // namespace Tool
} // namespace Quorin
