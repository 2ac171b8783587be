#pragma once

// Private to the preset list document.

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace Quorin {
namespace Conf {

/// A preset list file as a document opened it: its descriptor, locked or
/// not, and what it was when read, so that a save can tell whether the
/// path still names the file as it was.
class OpenedPresetFile {
public:
    /// Opens `path`; with `lock`, waits for the exclusive lock (flock) on the
    /// file that the path names, and opens again if a save replaced that
    /// file meanwhile.
    /// @throw Core::DataStreamException when the file cannot be opened, locked or read.
    static OpenedPresetFile Open(const std::string& path, bool lock);

    OpenedPresetFile(OpenedPresetFile&& other) noexcept;
    OpenedPresetFile& operator=(OpenedPresetFile&& other) noexcept;
    ~OpenedPresetFile();

    /// The whole content, read from the descriptor.
    /// @throw Core::DataStreamException when it cannot be read.
    std::string ReadAll() const;
    std::size_t Links() const { return static_cast<std::size_t>(m_links); }
    /// True when `path` names this file (the same device and inode).
    bool IsNamedBy(const std::string& path) const;
    /// @throw PresetFileChanged when the path no longer names the file as it was read.
    void RequireUnchanged() const;

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNs = 0;
        bool operator==(const Identity& other) const;
    };

    OpenedPresetFile(std::string path, int descriptor) : m_path(std::move(path)), m_descriptor(descriptor) {}
    static bool Status(const std::string& path, Identity& identity);

    std::string m_path;
    int m_descriptor = -1;
    Identity m_identity;
    nlink_t m_links = 1;
};

} // namespace Conf
} // namespace Quorin
