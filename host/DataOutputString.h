#pragma once

#include <string>

#include <boost/intrusive_ptr.hpp>

#include "host/IDataOutput.h"
#include "host/RefCounted.h"

namespace Quorin {
namespace Core {

/// Collects written bytes in memory. A caller that holds this type, not only
/// IDataOutput, gets Write inlined: a one-byte write is then one store while
/// there is room.
class QUORIN_HOST_EXPORT DataOutputString final : public RefCounted<IDataOutput> {
public:
    static boost::intrusive_ptr<DataOutputString> Create();
    ~DataOutputString() override;

    std::uint64_t Write(const void* data, std::uint64_t size) override {
        // One byte is the JSON writer's every call; a copy of any length
        // would be a call of memcpy where this body is not inlined.
        if (size != 1)
            return Append(static_cast<const char*>(data), size);
        // The byte goes by value to the full-room case, so that an inlined
        // caller's byte needs no place in memory.
        const char byte = *static_cast<const char*>(data);
        if (!HasRoom())
            return AppendByte(byte);
        return WriteInRoom(byte);
    }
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
    /// Whether a one-byte Write stores at once, without growing the text.
    bool HasRoom() const { return m_cursor != m_limit; }
    /// Makes room for `size` more bytes, so that as many one-byte writes find
    /// room: a writer that knows how much follows tests for room once.
    /// Always succeeds; the text grows as a Write would grow it.
    bool Reserve(std::uint64_t size) {
        if (size > static_cast<std::uint64_t>(m_limit - m_cursor))
            MakeRoom(size);
        return true;
    }
    /// Every byte written so far.
    const std::string& GetText() const;

private:
    DataOutputString() : m_cursor(m_text.data()), m_limit(m_cursor) {}
    std::uint64_t Append(const char* bytes, std::uint64_t size);
    std::uint64_t AppendByte(char byte);
    void MakeRoom(std::uint64_t size);

    // The text and, from m_cursor to m_limit, room for more that the fast
    // path of Write stores into; GetText trims it and closes the room. Two
    // pointers, so that a one-byte write loads no string member.
    mutable std::string m_text;
    char* m_cursor;
    mutable char* m_limit;
};

} // namespace Core
} // namespace Quorin
