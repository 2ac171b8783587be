#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>

namespace Quorin {
namespace Tool {

/// An exclusive lock on the file that a path names, held for one
/// read-modify-write of it. The lock is the system's (flock), so a tool
/// that crashes cannot leave it taken. A save renames a new file over the
/// path: whoever waited for the lock then finds another file there and
/// locks that one instead.
class FileLock {
public:
    /// Waits for the lock on the file that `path` names.
    /// @throw ToolError when the file cannot be opened or locked.
    static FileLock Take(const std::string& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;
    ~FileLock();

    /// How many names (hard links) the file has.
    std::size_t Links() const { return static_cast<std::size_t>(m_links); }
    /// Before the save: the path must still name the file as it was when
    /// the lock was taken. A program that takes no lock may have changed it.
    /// @throw ToolError when it changed.
    void RequireUnchanged() const;

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNs = 0;
        bool operator==(const Identity& other) const;
    };

    FileLock(std::string path, int descriptor) : m_path(std::move(path)), m_descriptor(descriptor) {}
    static Identity IdentityOf(const struct stat& status);

    std::string m_path;
    int m_descriptor;
    Identity m_identity;
    nlink_t m_links = 1;
};

} // namespace Tool
} // namespace Quorin
