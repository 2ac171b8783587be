#pragma once

#include <cstddef>
#include <cstdint>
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

    /// Puts `count` times `c`, each a write of one byte. An output that can
    /// make room ahead (Reserve, WriteInRoom) is asked once for room for all
    /// of them, and each byte then goes by WriteInRoom, its one-byte Write
    /// without the test for room.
    void PutRepeated(Ch c, std::size_t count) {
        if constexpr (kMakesRoom) {
            if (m_output->Reserve(count)) {
                for (; count >= 4; count -= 4) {
                    PutInRoom(c);
                    PutInRoom(c);
                    PutInRoom(c);
                    PutInRoom(c);
                }
                for (; count > 0; --count)
                    PutInRoom(c);
                return;
            }
        }
        for (; count > 0; --count)
            Put(c);
    }
    /// Puts the characters from `begin` on, each a write of one byte, up to
    /// the first for which `stops` is true or to `end`; returns where it
    /// stopped. Room is made ahead as for PutRepeated.
    template <typename Stops>
    const Ch* PutUntil(const Ch* begin, const Ch* end, Stops stops) {
        if constexpr (kMakesRoom) {
            if (m_output->Reserve(static_cast<std::size_t>(end - begin))) {
                for (; begin != end && !stops(*begin); ++begin)
                    PutInRoom(*begin);
                return begin;
            }
        }
        for (; begin != end && !stops(*begin); ++begin)
            Put(*begin);
        return begin;
    }

private:
    template <typename T, typename = void>
    struct MakesRoom : std::false_type {};
    template <typename T>
    struct MakesRoom<
        T, std::void_t<decltype(std::declval<T&>().Reserve(std::uint64_t()), std::declval<T&>().WriteInRoom(char()))>>
        : std::is_final<T> {};
    static constexpr bool kMakesRoom = MakesRoom<Output>::value;

    // The output's one-byte write without its test for room, which Reserve
    // made: with the test, each byte loaded the end of the room again
    // behind the store of the byte before, which may alias it.
    void PutInRoom(Ch c) { m_output->WriteInRoom(c); }

    boost::intrusive_ptr<Output> m_output;
};

/// RapidJSON's pretty writer indents through PutN, which finds this one by
/// argument-dependent lookup: still one Write a character, as a run.
template <typename Output>
void PutN(JsonQuorinStreamOut<Output>& stream, char c, std::size_t count) {
    stream.PutRepeated(c, count);
}

} // namespace Core
} // namespace Quorin
