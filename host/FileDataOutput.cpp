#include "host/FileDataOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "host/DataStreamException.h"

namespace Quorin {
namespace Core {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kMaxLinks = 40;
constexpr int kNameAttempts = 100;

DataStreamException OutputError(const std::string& what, const std::string& path, const std::string& reason) {
    DataStreamException exception;
    exception << DescriptionInfo(what + " " + path + ": " + reason);
    return exception;
}

DataStreamException OutputError(const std::string& what, const std::string& path, int error) {
    return OutputError(what, path, std::strerror(error));
}

// The file that a save through `path` replaces: the end of its chain of
// symbolic links. A dangling link gives the path that it names, so the save
// creates that file.
std::string FinalTarget(const std::string& path) {
    fs::path target = path;
    for (int links = 0; links < kMaxLinks; ++links) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error)))
            return target.string();
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            BOOST_THROW_EXCEPTION(OutputError("Cannot follow the link", target.string(), error.value()));
        target = target.parent_path() / next;
    }
    BOOST_THROW_EXCEPTION(OutputError("Cannot follow the links of", path, ELOOP));
}

// The mode of the regular file that `target` names, or none when nothing is
// there yet. Anything else there (a folder, a device) is not replaced by a save.
std::optional<mode_t> ReplacedMode(const std::string& target, const std::string& path) {
    struct stat info {};
    if (stat(target.c_str(), &info) != 0)
        return std::nullopt;
    if (!S_ISREG(info.st_mode))
        BOOST_THROW_EXCEPTION(OutputError("Cannot replace", path, "not a regular file"));
    return info.st_mode & 07777;
}

std::string TemporaryName(std::random_device& random) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = ".qp";
    for (int i = 0; i < 8; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// Makes a new file under a short unused name in the target's folder. The
// kernel takes the umask from `mode`, as for any new file. Returns the
// descriptor, or -1 with errno set.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temporaryPath) {
    const fs::path folder = fs::path(target).parent_path();
    std::random_device random;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporaryPath = (folder / TemporaryName(random)).string();
        const int descriptor = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

} // namespace

boost::intrusive_ptr<FileDataOutput> FileDataOutput::Create(const std::string& path) {
    if (path.empty())
        BOOST_THROW_EXCEPTION(OutputError("Cannot write to", "\"\"", "the file name is empty"));
    const std::string target = FinalTarget(path);
    const std::optional<mode_t> replacedMode = ReplacedMode(target, path);
    std::string temporaryPath;
    const int descriptor = CreateTemporary(target, replacedMode.value_or(0666), temporaryPath);
    if (descriptor < 0)
        BOOST_THROW_EXCEPTION(OutputError("Cannot create a temporary file for", path, errno));
    // The new file keeps the mode of the file it replaces, without the umask.
    if (replacedMode)
        (void)fchmod(descriptor, *replacedMode);
    return boost::intrusive_ptr<FileDataOutput>(new FileDataOutput(descriptor, path, target, temporaryPath));
}

FileDataOutput::FileDataOutput(int descriptor, const std::string& path, const std::string& target,
                               const std::string& temporaryPath)
    : m_descriptor(descriptor), m_path(path), m_target(target), m_temporaryPath(temporaryPath),
      m_buffer(new char[kBufferSize]), m_cursor(m_buffer.get()), m_limit(m_cursor + kBufferSize) {}

FileDataOutput::~FileDataOutput() { Discard(); }

// Reached when the bytes do not fit the buffer's room, or once the output
// is failed or committed.
std::uint64_t FileDataOutput::Append(const void* data, std::uint64_t size) {
    CheckOpen("Write");
    const char* bytes = static_cast<const char*>(data);
    Flush();
    if (size >= kBufferSize)
        WriteAll(bytes, size);
    else
        m_cursor = std::copy(bytes, bytes + size, m_cursor);
    return size;
}

void FileDataOutput::Commit() {
    CheckOpen("Commit");
    Flush();
    if (::fsync(m_descriptor) != 0)
        Fail("Cannot sync", errno);
    if (::close(std::exchange(m_descriptor, -1)) != 0)
        Fail("Cannot close", errno);
    if (std::rename(m_temporaryPath.c_str(), m_target.c_str()) != 0)
        Fail("Cannot replace", errno);
    m_temporaryPath.clear();
    m_state = State::Committed;
    CloseBuffer();
}

void FileDataOutput::CheckOpen(const std::string& action) const {
    if (m_state == State::Committed)
        BOOST_THROW_EXCEPTION(OutputError(action + " after commit to", m_path, EBADF));
    if (m_state == State::Failed)
        BOOST_THROW_EXCEPTION(OutputError(action + " after a failed write to", m_path, m_error));
}

void FileDataOutput::WriteAll(const char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(m_descriptor, bytes + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            Fail("Cannot write", written < 0 ? errno : EIO);
        done += static_cast<std::size_t>(written);
    }
}

void FileDataOutput::Flush() {
    WriteAll(m_buffer.get(), static_cast<std::size_t>(m_cursor - m_buffer.get()));
    m_cursor = m_buffer.get();
}

void FileDataOutput::CloseBuffer() noexcept {
    m_cursor = m_buffer.get();
    m_limit = m_cursor;
}

// A failed output is never committed: the temporary file goes at once, and
// every later Write and Commit raises with the first error.
void FileDataOutput::Fail(const std::string& what, int error) {
    m_state = State::Failed;
    m_error = error;
    CloseBuffer();
    Discard();
    BOOST_THROW_EXCEPTION(OutputError(what, m_path, error));
}

void FileDataOutput::Discard() noexcept {
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
    if (!m_temporaryPath.empty())
        ::unlink(m_temporaryPath.c_str());
    m_temporaryPath.clear();
}

} // namespace Core
} // namespace Quorin
