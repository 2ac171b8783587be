/*
 * Holds a file open by descriptor, together with the device, inode, size and modification time it
 * had on opening. Open records that identity, under the lock if one is asked for; ReadAll reads
 * through the descriptor, and RequireUnchanged compares the identity with what the path names now.
 * Failed system calls on the open file raise exceptions that carry the path.
 */
#include "Conf/Presets/Private/OpenedPresetFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "host/CallStack.h"
#include "host/DataStreamException.h"

namespace Quorin {
namespace Conf {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    Core::DataStreamException exception;
    exception << DescriptionInfo(what + " " + path + ": " + std::strerror(error)) << CallStackInfo(GetCallStack());
    BOOST_THROW_EXCEPTION(exception);
}

void Lock(int descriptor, const std::string& path) {
    int result = 0;
    // A signal can interrupt the wait for the lock; that is no failure, so the wait starts again.
    while ((result = ::flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        const int error = errno;
        ::close(descriptor);
        Fail("Cannot lock", path, error);
    }
}

} // namespace

// A save renames a new file over the path: whoever waited for the lock of
// the old one then finds another file there, and locks that one instead.
OpenedPresetFile OpenedPresetFile::Open(const std::string& path, bool lock) {
    for (;;) {
        // Close-on-exec matters for the lock too: a flock lasts while any copy of the descriptor
        // is open, so a program started meanwhile could prolong it.
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            Fail("Cannot open", path, errno);
        OpenedPresetFile file(path, descriptor);
        if (lock)
            Lock(descriptor, path);
        // Taken once the lock is held but before any reading, so that a change made during the
        // read shows up later as a difference.
        struct stat opened {};
        if (::fstat(descriptor, &opened) != 0)
            Fail("Cannot read the status of", path, errno);
        file.m_identity = {opened.st_dev, opened.st_ino, opened.st_size,
                           static_cast<long long>(opened.st_mtim.tv_sec) * 1000000000LL + opened.st_mtim.tv_nsec};
        file.m_links = opened.st_nlink;
        // On a mismatch, leaving this turn of the loop destroys file, which closes the replaced
        // file and drops its lock.
        if (!lock || file.IsNamedBy(path))
            return file;
    }
}

// The -1 left in the source keeps its destructor from closing the descriptor that moved here.
OpenedPresetFile::OpenedPresetFile(OpenedPresetFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_descriptor(std::exchange(other.m_descriptor, -1)),
      m_identity(other.m_identity), m_links(other.m_links) {}

OpenedPresetFile& OpenedPresetFile::operator=(OpenedPresetFile&& other) noexcept {
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_path = std::move(other.m_path);
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_identity = other.m_identity;
        m_links = other.m_links;
    }
    return *this;
}

OpenedPresetFile::~OpenedPresetFile() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

// Room for the size the file had when opened, so that the text is not
// copied as it grows; a file that grew since is still read to its end.
std::string OpenedPresetFile::ReadAll() const {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(m_identity.size));
    char buffer[64 * 1024];
    for (off_t at = 0;;) {
        // The explicit offset leaves the descriptor's position alone, so each call starts at the
        // beginning. An interrupted read falls through both tests below and is repeated at the
        // same offset.
        const ssize_t count = ::pread(m_descriptor, buffer, sizeof buffer, at);
        if (count == 0)
            return bytes;
        if (count < 0 && errno != EINTR)
            Fail("Cannot read", m_path, errno);
        if (count > 0) {
            bytes.append(buffer, static_cast<std::size_t>(count));
            at += count;
        }
    }
}

// Size and time are left out: a file edited in place is still the one that was locked.
bool OpenedPresetFile::IsNamedBy(const std::string& path) const {
    Identity named;
    return Status(path, named) && named.device == m_identity.device && named.inode == m_identity.inode;
}

void OpenedPresetFile::RequireUnchanged() const {
    Identity named;
    // A path that can no longer be examined counts as changed.
    if (Status(m_path, named) && named == m_identity)
        return;
    PresetFileChanged error;
    error << DescriptionInfo(m_path + ": changed by another program since it was read; nothing was written")
          << CallStackInfo(GetCallStack());
    BOOST_THROW_EXCEPTION(error);
}

bool OpenedPresetFile::Status(const std::string& path, Identity& identity) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    // Must combine the time as Open does, or untouched files would compare as changed: 5 s and 20
    // ns give 5000000020.
    identity = {status.st_dev, status.st_ino, status.st_size,
                static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
    return true;
}

bool OpenedPresetFile::Identity::operator==(const Identity& other) const {
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs;
}

} // namespace Conf
} // namespace Quorin
