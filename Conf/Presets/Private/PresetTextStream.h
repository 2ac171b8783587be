#pragma once

// Private to the JSON serializer.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <rapidjson/reader.h>

#include "Conf/Presets/Private/PresetInputBuffer.h"

namespace Quorin {
namespace Conf {

/// How every reading of a preset list's text parses it: in place,
/// iteratively (no depth of nesting exhausts the stack), numbers as their
/// text, which the reader reads correctly rounded. The loader's reader
/// descends recursively down to a bounded depth and parses what lies deeper
/// with these flags.
constexpr unsigned PRESET_PARSE_FLAGS =
    rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

/// RapidJSON's in-situ input stream over the loader's own buffer: strings are
/// decoded where they stand, without a copy. Unlike RapidJSON's own stream,
/// the parser reads this one in place rather than through a local copy, so
/// Tell() is current inside every event, a scalar's included.
///
/// Over an input buffer that reads its text a window at a time, the text
/// read so far ends at a stop: a zero in place of a structural character
/// (PresetInputBuffer::PassStop). The parser skips white space before every
/// structural character and every token, and reads the plain characters of
/// a string by PutPlainRun: both pass a stop, and nothing else reaches one.
class PresetTextStream {
public:
    typedef char Ch;

    explicit PresetTextStream(char* text, PresetInputBuffer* input = nullptr)
        : m_head(text), m_read(text), m_input(input) {}

    Ch Peek() const { return *m_read; }
    Ch Take() { return *m_read++; }
    /// Moves past white space, and past a stop.
    RAPIDJSON_FORCEINLINE void SkipSpaces() {
        char* at = m_read;
        for (;;) {
            const char c = *at;
            // Most often a token follows at once: one test for it.
            if (RAPIDJSON_LIKELY(static_cast<unsigned char>(c) > ' '))
                break;
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
                ++at;
            else if (c != '\0' || !PassStop(at))
                break;
        }
        m_read = at;
    }
    /// Steps back onto the character read last.
    void Back() { --m_read; }
    std::size_t Tell() const { return static_cast<std::size_t>(m_read - m_head); }

    Ch* PutBegin() { return m_write = m_read; }
    void Put(Ch c) { *m_write++ = c; }
    void Flush() {}
    std::size_t PutEnd(Ch* begin) { return static_cast<std::size_t>(m_write - begin); }

    /// Inside a string: moves past the characters that stand for themselves,
    /// up to a quote, a backslash or a control character (the zero at the
    /// text's end is one), and puts them where the decoded string has got to;
    /// a stop does not end the run. The text must be followed by
    /// PresetInputBuffer::TAIL readable bytes.
    void PutPlainRun() {
        do {
            char* const end = PlainRunEnd(m_read);
            const auto length = static_cast<std::size_t>(end - m_read);
            // Until the string's first escape, the decoded string is the text.
            if (m_write != m_read)
                std::memmove(m_write, m_read, length);
            m_write += length;
            m_read = end;
        } while (RAPIDJSON_UNLIKELY(*m_read == '\0') && PassStop(m_read));
    }

private:
    // Whether the zero at `at` was a stop, which holds its character again.
    [[gnu::noinline]] bool PassStop(char* at) { return m_input != nullptr && m_input->PassStop(at); }

    static bool EndsPlainRun(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }

#if defined(__SSE2__)
    // Sixteen characters a step. A step reads only within the page of its
    // first byte, where the text or its tail is: nothing past the text's
    // page is touched, whatever the alignment.
    static char* PlainRunEnd(char* at) {
        constexpr std::uintptr_t kPage = 4096;
        constexpr std::uintptr_t kStep = 16;
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i lastControl = _mm_set1_epi8(0x1F);
        for (;;) {
            if (reinterpret_cast<std::uintptr_t>(at) % kPage > kPage - kStep) {
                if (EndsPlainRun(*at))
                    return at;
                ++at;
                continue;
            }
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(block, lastControl), lastControl);
            const __m128i special =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash)), control);
            const int found = _mm_movemask_epi8(special);
            if (found != 0)
                return at + __builtin_ctz(static_cast<unsigned>(found));
            at += kStep;
        }
    }
#else
    static char* PlainRunEnd(char* at) {
        while (!EndsPlainRun(*at))
            ++at;
        return at;
    }
#endif

    Ch* m_head;
    Ch* m_read;
    Ch* m_write = nullptr;
    PresetInputBuffer* m_input;
};

} // namespace Conf
} // namespace Quorin

namespace rapidjson {

// The parser's skip of white space, before every structural character and
// every token, which it otherwise makes a character at a time through Peek.
template <>
RAPIDJSON_FORCEINLINE inline void SkipWhitespace(Quorin::Conf::PresetTextStream& is) {
    is.SkipSpaces();
}

// The parser's hook for a run of plain characters in a string, which it
// otherwise reads and puts back one at a time.
template <>
template <>
inline void GenericReader<UTF8<>, UTF8<>, CrtAllocator>::ScanCopyUnescapedString(Quorin::Conf::PresetTextStream& is,
                                                                                 Quorin::Conf::PresetTextStream&) {
    is.PutPlainRun();
}

} // namespace rapidjson
