#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "host/IDataOutput.h"
#include "host/RefCounted.h"

namespace Quorin {
namespace Core {

/// Writes a file atomically: bytes go, buffered, to a temporary file beside
/// the target, and only Commit renames it over the target. A target that is a
/// symbolic link stays one: the file at the end of its chain is replaced. An
/// output dropped without Commit, or after a failed write, removes the
/// temporary file and leaves the target untouched. A caller that holds this
/// type, not only IDataOutput, gets Write inlined: a one-byte write is then
/// one store while the buffer has room.
class QUORIN_HOST_EXPORT FileDataOutput final : public RefCounted<IDataOutput> {
public:
    /// @throw DataStreamException for an empty path or a target that is not a
    /// regular file, or when the temporary file cannot be made.
    static boost::intrusive_ptr<FileDataOutput> Create(const std::string& path);
    ~FileDataOutput() override;

    /// @throw DataStreamException on a write error, after a failed write or after Commit.
    std::uint64_t Write(const void* data, std::uint64_t size) override {
        if (size <= static_cast<std::size_t>(m_limit - m_cursor)) {
            std::memcpy(m_cursor, data, size);
            m_cursor += size;
            return size;
        }
        return Append(data, size);
    }
    /// Flushes, syncs and closes the temporary file, then renames it over the target.
    /// @throw DataStreamException when any of these fails or a write has failed
    /// before; the target is then unchanged.
    void Commit();

private:
    enum class State { Open, Failed, Committed };

    FileDataOutput(int descriptor, const std::string& path, const std::string& target,
                   const std::string& temporaryPath);
    void CheckOpen(const std::string& action) const;
    void WriteAll(const char* bytes, std::size_t size);
    std::uint64_t Append(const void* data, std::uint64_t size);
    void Flush();
    [[noreturn]] void Fail(const std::string& what, int error);
    void Discard() noexcept;
    void CloseBuffer() noexcept;

    int m_descriptor;
    State m_state = State::Open;
    int m_error = 0;
    std::string m_path;
    std::string m_target;
    std::string m_temporaryPath;
    // Buffered bytes run from the start of m_buffer to m_cursor; Write stores
    // up to m_limit. Once the output is failed or committed, m_limit is
    // m_cursor, so every write takes the checked way.
    std::unique_ptr<char[]> m_buffer;
    char* m_cursor;
    char* m_limit;
};

} // namespace Core
} // namespace Quorin
