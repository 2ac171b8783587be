#pragma once

#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "host/IDataOutput.h"
#include "host/RefCounted.h"

namespace Quorin {
namespace Core {

/// Writes a file atomically: bytes go, buffered, to a temporary file beside
/// the target, and only Commit renames it over the target. An output dropped
/// without Commit removes the temporary file and leaves the target untouched.
class QUORIN_HOST_EXPORT FileDataOutput : public RefCounted<IDataOutput> {
public:
    /// @throw DataStreamException when the temporary file cannot be made.
    static boost::intrusive_ptr<FileDataOutput> Create(const std::string& path);
    ~FileDataOutput() override;

    /// @throw DataStreamException on a write error, or after Commit.
    std::uint64_t Write(const void* data, std::uint64_t size) override;
    /// Flushes, syncs and closes the temporary file, then renames it over the target.
    /// @throw DataStreamException when any of these fails; the target is then unchanged.
    void Commit();

private:
    FileDataOutput(int descriptor, const std::string& path, const std::string& temporaryPath);
    void Flush();
    [[noreturn]] void Fail(const std::string& what, int error);

    int m_descriptor;
    std::string m_path;
    std::string m_temporaryPath;
    std::vector<char> m_buffer;
};

} // namespace Core
} // namespace Quorin
