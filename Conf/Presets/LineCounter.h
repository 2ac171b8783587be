#pragma once

#include <cstddef>

#include "quorin_presets_export.h"

namespace Quorin {
namespace Conf {

/// Lines and columns of byte offsets in a text that is read front to back:
/// each byte is looked at once, however many places are asked for.
/// Lines and columns count from 1, columns in bytes; a line ends at '\n'.
class QUORIN_PRESETS_EXPORT LineCounter {
public:
    /// Counts in `text`, which outlives the counter; it starts at offset 0,
    /// line 1.
    explicit LineCounter(const char* text) : m_text(text) {}

    /// Moves to `offset`, counting the line feeds on the way; an offset
    /// before the last one moved to, on the same line, changes nothing.
    void MoveTo(std::size_t offset);
    /// Moves to `offset` without counting: what lies before it (a string that
    /// a parser rewrote in place) holds no line feed of the original text.
    void JumpTo(std::size_t offset);

    /// The offset moved or jumped to last.
    std::size_t Counted() const { return m_counted; }
    /// The line of the offset moved or jumped to last.
    std::size_t Line() const { return m_line; }
    /// The column of `offset` on the current line.
    std::size_t ColumnOf(std::size_t offset) const { return offset - m_lineStart + 1; }

private:
    const char* m_text;
    std::size_t m_counted = 0; // line feeds before this offset are counted
    std::size_t m_line = 1;
    std::size_t m_lineStart = 0;
};

} // namespace Conf
} // namespace Quorin
