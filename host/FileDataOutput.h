#pragma once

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
/// temporary file and leaves the target untouched.
class QUORIN_HOST_EXPORT FileDataOutput : public RefCounted<IDataOutput> {
public:
    /// @throw DataStreamException for an empty path or a target that is not a
    /// regular file, or when the temporary file cannot be made.
    static boost::intrusive_ptr<FileDataOutput> Create(const std::string& path);
    ~FileDataOutput() override;

    /// @throw DataStreamException on a write error, after a failed write or after Commit.
    std::uint64_t Write(const void* data, std::uint64_t size) override;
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

    int m_descriptor;
    State m_state = State::Open;
    int m_error = 0;
    std::string m_path;
    std::string m_target;
    std::string m_temporaryPath;
    std::vector<char> m_buffer;
};

} // namespace Core
} // namespace Quorin
