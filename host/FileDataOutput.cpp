#include "host/FileDataOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/DataStreamException.h"

namespace Quorin {
namespace Core {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

DataStreamException OutputError(const std::string& what, const std::string& path, int error) {
    DataStreamException exception;
    exception << DescriptionInfo(what + " " + path + ": " + std::strerror(error));
    return exception;
}

// The new file keeps the mode of the file it replaces.
void CopyMode(int descriptor, const std::string& path) {
    struct stat info {};
    const mode_t mode = stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    (void)fchmod(descriptor, mode);
}

} // namespace

boost::intrusive_ptr<FileDataOutput> FileDataOutput::Create(const std::string& path) {
    std::string temporaryPath = path + ".XXXXXX";
    const int descriptor = mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (descriptor < 0)
        BOOST_THROW_EXCEPTION(OutputError("Cannot create a temporary file for", path, errno));
    CopyMode(descriptor, path);
    return boost::intrusive_ptr<FileDataOutput>(new FileDataOutput(descriptor, path, temporaryPath));
}

FileDataOutput::FileDataOutput(int descriptor, const std::string& path,
                               const std::string& temporaryPath)
    : m_descriptor(descriptor), m_path(path), m_temporaryPath(temporaryPath) {
    m_buffer.reserve(kBufferSize);
}

FileDataOutput::~FileDataOutput() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        ::unlink(m_temporaryPath.c_str());
    }
}

std::uint64_t FileDataOutput::Write(const void* data, std::uint64_t size) {
    if (m_descriptor < 0)
        BOOST_THROW_EXCEPTION(OutputError("Write after commit to", m_path, EBADF));
    const char* bytes = static_cast<const char*>(data);
    if (m_buffer.size() + size > kBufferSize)
        Flush();
    if (size >= kBufferSize) {
        m_buffer.assign(bytes, bytes + size);
        Flush();
    } else {
        m_buffer.insert(m_buffer.end(), bytes, bytes + size);
    }
    return size;
}

void FileDataOutput::Commit() {
    if (m_descriptor < 0)
        BOOST_THROW_EXCEPTION(OutputError("Commit twice to", m_path, EBADF));
    Flush();
    if (::fsync(m_descriptor) != 0)
        Fail("Cannot sync", errno);
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    if (::close(descriptor) != 0 || std::rename(m_temporaryPath.c_str(), m_path.c_str()) != 0) {
        const int error = errno;
        ::unlink(m_temporaryPath.c_str());
        BOOST_THROW_EXCEPTION(OutputError("Cannot replace", m_path, error));
    }
}

void FileDataOutput::Flush() {
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t written = ::write(m_descriptor, m_buffer.data() + done, m_buffer.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            Fail("Cannot write", written < 0 ? errno : EIO);
        done += static_cast<std::size_t>(written);
    }
    m_buffer.clear();
}

void FileDataOutput::Fail(const std::string& what, int error) {
    BOOST_THROW_EXCEPTION(OutputError(what, m_path, error));
}

} // namespace Core
} // namespace Quorin
