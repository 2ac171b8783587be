#pragma once

#include <cstdint>
#include <functional>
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
/// symbolic link stays one: the file at the end of its chain is replaced. A
/// replaced file keeps its owner, group, mode and extended attributes; a new
/// one gets 0666 less the umask. An output dropped without Commit, or after a
/// failed write, removes the temporary file and leaves the target untouched;
/// dropped after bytes were written to it and never failed, it logs a warning.
/// A caller that holds this type, not only IDataOutput, gets Write inlined: a
/// one-byte write is then one store while the buffer has room.
class QUORIN_HOST_EXPORT FileDataOutput final : public RefCounted<IDataOutput> {
public:
    /// @throw DataStreamException for an empty path or a target that is not a
    /// regular file, or when the temporary file cannot be made.
    static boost::intrusive_ptr<FileDataOutput> Create(const std::string& path);
    ~FileDataOutput() override;

    /// @throw DataStreamException on a write error, after a failed write or after Commit.
    std::uint64_t Write(const void* data, std::uint64_t size) override {
        // One byte is the JSON writer's every call; a copy of any length
        // would be a call of memcpy where this body is not inlined.
        if (size != 1)
            return Append(data, size);
        // The byte goes by value to the full-buffer case, so that an inlined
        // caller's byte needs no place in memory.
        const char byte = *static_cast<const char*>(data);
        if (!HasRoom())
            return AppendByte(byte);
        return WriteInRoom(byte);
    }
    /// Whether a one-byte Write stores at once, into the buffer.
    bool HasRoom() const { return m_cursor < m_limit; }
    /// The one-byte Write for a caller whose Reserve made room for it: the
    /// same store without the test for room.
    std::uint64_t WriteInRoom(char byte) {
        // The byte is stored before the cursor moves on: the cursor's store
        // comes last, so the compiler knows its value at the next write
        // instead of loading it again behind a store that may alias it.
        char* const cursor = m_cursor;
        *cursor = byte;
        m_cursor = cursor + 1;
        return 1;
    }
    /// Makes room for `size` more bytes in the buffer, writing out what it
    /// holds if it must, so that as many one-byte writes find room: a writer
    /// that knows how much follows tests for room once. False, with nothing
    /// done, for more than the buffer holds or once the output is failed or
    /// committed.
    /// @throw DataStreamException when writing out the buffer fails.
    bool Reserve(std::uint64_t size) {
        return size <= static_cast<std::uint64_t>(m_limit - m_cursor) || MakeRoom(size);
    }
    /// Flushes the temporary file, gives it the target's owner, group,
    /// extended attributes and mode, syncs and closes it, renames it over the
    /// target and syncs the folder.
    /// @throw DataStreamNotDurable when only the folder's sync fails: the
    /// target is then replaced and the output committed.
    /// @throw DataStreamException when anything before the rename or the
    /// rename fails, or a write has failed before; the target is then unchanged.
    void Commit() { Commit({}); }
    /// The same, calling `beforeReplace` once the temporary file is synced
    /// and closed, right before the rename: the last moment at which a
    /// caller can still decide against replacing the target. What it raises
    /// leaves Commit with the target unchanged and the output failed.
    void Commit(const std::function<void()>& beforeReplace);
    /// What Commit could not keep of the replaced file (an owner that this
    /// process may not give, an attribute that it may not set), one plain
    /// sentence each; the file was replaced all the same.
    const std::vector<std::string>& CommitNotes() const { return m_notes; }

private:
    enum class State { Open, Failed, Committed };

    FileDataOutput(int descriptor, const std::string& path, const std::string& target,
                   const std::string& temporaryPath);
    void CheckOpen(const std::string& action) const;
    void WriteAll(const char* bytes, std::size_t size);
    std::uint64_t Append(const void* data, std::uint64_t size);
    std::uint64_t AppendByte(char byte);
    bool MakeRoom(std::uint64_t size);
    void Flush();
    void KeepTargetMetadata();
    void CallBeforeReplace(const std::function<void()>& beforeReplace);
    void Replace();
    [[noreturn]] void Fail(const std::string& what, int error);
    void Discard() noexcept;
    void CloseBuffer() noexcept;
    void WarnIfDropped() const noexcept;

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
    std::uint64_t m_flushed = 0;
    std::vector<std::string> m_notes;
};

} // namespace Core
} // namespace Quorin
