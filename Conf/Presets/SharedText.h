#pragma once

#include <atomic>
#include <ostream>
#include <string>
#include <utility>

namespace Quorin {
namespace Conf {

/// An immutable text that copies share, one pointer wide, so that a report
/// of many skipped elements stays small. Reads as a const std::string.
class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text) : m_block(new Block{{1}, std::move(text)}) {}
    SharedText(const char* text) : SharedText(std::string(text)) {}
    SharedText(const SharedText& other) noexcept : m_block(other.m_block) {
        if (m_block != nullptr)
            m_block->count.fetch_add(1, std::memory_order_relaxed);
    }
    SharedText(SharedText&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    SharedText& operator=(SharedText other) noexcept {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~SharedText() {
        if (m_block != nullptr && m_block->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_block;
    }

    /// The text; "" for a default-made one. Valid while this copy lives.
    const std::string& str() const { return m_block != nullptr ? m_block->text : Empty(); }
    operator const std::string&() const { return str(); }
    /// str().c_str(), str().size() and str().empty().
    const char* c_str() const { return str().c_str(); }
    std::size_t size() const { return str().size(); }
    bool empty() const { return str().empty(); }

private:
    struct Block {
        std::atomic<long> count;
        const std::string text;
    };

    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }

    Block* m_block = nullptr;
};

inline bool operator==(const SharedText& a, const SharedText& b) { return a.str() == b.str(); }
inline bool operator!=(const SharedText& a, const SharedText& b) { return !(a == b); }
inline std::string operator+(const std::string& a, const SharedText& b) { return a + b.str(); }
inline std::string operator+(const char* a, const SharedText& b) { return a + b.str(); }
inline std::string operator+(const SharedText& a, const std::string& b) { return a.str() + b; }
inline std::string operator+(const SharedText& a, const char* b) { return a.str() + b; }
inline std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.str(); }

} // namespace Conf
} // namespace Quorin
