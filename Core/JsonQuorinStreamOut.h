#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include <boost/intrusive_ptr.hpp>

#include "host/IDataOutput.h"

namespace Quorin {
namespace Core {

/// Output stream for RapidJSON's writers: every character goes to the data
/// output at once, one byte per Write. An output that wants larger writes
/// buffers them itself. Over a final output class instead of IDataOutput,
/// the compiler sees that class's Write and calls it directly.
template <typename Output = IDataOutput>
class JsonQuorinStreamOut {
public:
    typedef char Ch;

    /// Writes to `output`, holding a reference to it.
    explicit JsonQuorinStreamOut(boost::intrusive_ptr<Output> output) : m_output(std::move(output)) {}

    /// Writes `c` at once. A final output's Write is named directly: the
    /// compiler can then inline it before it would have turned the virtual
    /// call into a direct one.
    void Put(Ch c) {
        if constexpr (std::is_final_v<Output>)
            m_output->Output::Write(&c, 1);
        else
            m_output->Write(&c, 1);
    }
    /// Nothing is held back, so there is nothing to flush.
    void Flush() {}

private:
    boost::intrusive_ptr<Output> m_output;
};

/// RapidJSON's pretty writer indents through PutN, which finds this one by
/// argument-dependent lookup: still one Put a character, but four in a row
/// without a loop test between them, so that the compiler carries the
/// output's cursor from one write to the next in a register.
template <typename Output>
void PutN(JsonQuorinStreamOut<Output>& stream, char c, std::size_t count) {
    for (; count >= 4; count -= 4) {
        stream.Put(c);
        stream.Put(c);
        stream.Put(c);
        stream.Put(c);
    }
    for (; count > 0; --count)
        stream.Put(c);
}

} // namespace Core
} // namespace Quorin
