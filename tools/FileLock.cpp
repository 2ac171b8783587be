/*
 * Locks the file that a path names and later tells whether the path still names it unmodified.
 * Take repeats LockedDescriptor until the locked file and the named one agree, then records
 * identity and link count, against which RequireUnchanged compares a fresh stat. The open
 * descriptor carries the lock, so closing it in the destructor ends the lock.
 */
#include "tools/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/ToolError.h"

namespace Quorin {
namespace Tool {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw ToolError(what + " " + path + ": " + std::strerror(errno));
}

int LockedDescriptor(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        Fail("Cannot open", path);
    int result = 0;
    while ((result = ::flock(descriptor, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        const int error = errno;
        ::close(descriptor);
        // Fail builds its message from errno, which close may have changed.
        errno = error;
        Fail("Cannot lock", path);
    }
    return descriptor;
}

} // namespace

FileLock FileLock::Take(const std::string& path) {
    for (;;) {
        FileLock lock(path, LockedDescriptor(path));
        struct stat locked {};
        struct stat named {};
        if (::fstat(lock.m_descriptor, &locked) != 0)
            Fail("Cannot read the status of", path);
        if (::stat(path.c_str(), &named) != 0)
            Fail("Cannot open", path);
        // They differ when a new file was renamed over the path during the wait. `lock` then goes
        // out of scope, which closes the old descriptor, and the next round opens the path anew.
        if (locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
            lock.m_identity = IdentityOf(locked);
            lock.m_links = locked.st_nlink;
            return lock;
        }
    }
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_path(std::move(other.m_path)), m_descriptor(other.m_descriptor), m_identity(other.m_identity),
      m_links(other.m_links) {
    // Marks the source as empty, so that its destructor does not close the descriptor now owned
    // here.
    other.m_descriptor = -1;
}

FileLock::~FileLock() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void FileLock::RequireUnchanged() const {
    struct stat named {};
    // A failed stat, as after a deletion, counts as a change too.
    if (::stat(m_path.c_str(), &named) != 0 || !(IdentityOf(named) == m_identity))
        throw ToolError(m_path + ": changed by another program since it was read; nothing was written (run the "
                                 "command again)");
}

bool FileLock::Identity::operator==(const Identity& other) const {
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs;
}

FileLock::Identity FileLock::IdentityOf(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size,
            static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
}

} // namespace Tool
} // namespace Quorin
