#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace Quorin {
namespace Conf {

/// An immutable text that copies share, two pointers wide, so that a report
/// of many skipped elements stays small. Reads as a const std::string.
class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text) : m_text(std::make_shared<const std::string>(std::move(text))) {}
    SharedText(const char* text) : SharedText(std::string(text)) {}
    /// Refers to `text`, which outlives every copy (a text of the program's own).
    static SharedText Static(const std::string& text) {
        SharedText shared;
        shared.m_text = std::shared_ptr<const std::string>(std::shared_ptr<const std::string>(), &text);
        return shared;
    }

    const std::string& str() const { return m_text ? *m_text : Empty(); }
    operator const std::string&() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    std::size_t size() const { return str().size(); }
    bool empty() const { return str().empty(); }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }

    std::shared_ptr<const std::string> m_text;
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
