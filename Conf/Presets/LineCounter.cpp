/*
 * Tracks the current line and its start by searching for line feeds between the last offset and
 * the requested one.
 */
#include "Conf/Presets/LineCounter.h"

#include <cstring>

namespace Quorin {
namespace Conf {

void LineCounter::MoveTo(std::size_t offset) {
    if (offset <= m_counted)
        return;
    const char* const end = m_text + offset;
    for (const char* at = m_text + m_counted; at < end; ++at) {
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (at == nullptr)
            break;
        ++m_line;
        m_lineStart = static_cast<std::size_t>(at - m_text) + 1;
    }
    m_counted = offset;
}

void LineCounter::JumpTo(std::size_t offset) { m_counted = offset; }

} // namespace Conf
} // namespace Quorin
