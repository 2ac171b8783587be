#pragma once

// Private to the JSON serializer.

#include <cstddef>

namespace Quorin {
namespace Conf {

/// RapidJSON's in-situ input stream over the loader's own buffer: strings are
/// decoded where they stand, without a copy. Unlike RapidJSON's own stream,
/// the parser reads this one in place rather than through a local copy, so
/// Tell() is current inside every event, a scalar's included.
class PresetTextStream {
public:
    typedef char Ch;

    explicit PresetTextStream(char* text) : m_head(text), m_read(text) {}

    Ch Peek() const { return *m_read; }
    Ch Take() { return *m_read++; }
    std::size_t Tell() const { return static_cast<std::size_t>(m_read - m_head); }

    Ch* PutBegin() { return m_write = m_read; }
    void Put(Ch c) { *m_write++ = c; }
    void Flush() {}
    std::size_t PutEnd(Ch* begin) { return static_cast<std::size_t>(m_write - begin); }

private:
    Ch* m_head;
    Ch* m_read;
    Ch* m_write = nullptr;
};

} // namespace Conf
} // namespace Quorin
