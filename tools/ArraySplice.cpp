#include "tools/ArraySplice.h"

#include <algorithm>

namespace Quorin {
namespace Tool {

namespace {

// CR LF where the text's first line ends so, else LF.
std::string LineEndOf(std::string_view text) {
    const std::size_t end = text.find('\n');
    return end != std::string_view::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

} // namespace

ArraySplice::ArraySplice(std::string_view text, const Conf::PresetLoadReport& report)
    : m_text(text), m_lineEnd(LineEndOf(text)), m_array(report.presetsArray) {
    for (const Conf::ElementPlace& place : report.loaded)
        m_slots.push_back({place, false, {}, {}});
    for (const Conf::SkippedPreset& skipped : report.skipped)
        m_slots.push_back({skipped.place, false, {}, {}});
    std::sort(m_slots.begin(), m_slots.end(),
              [](const Slot& a, const Slot& b) { return a.place.offset < b.place.offset; });
}

std::size_t ArraySplice::PositionOf(const Conf::ElementPlace& place) const {
    const auto found = std::find_if(m_slots.begin(), m_slots.end(),
                                    [&](const Slot& slot) { return slot.place.offset == place.offset; });
    return static_cast<std::size_t>(found - m_slots.begin());
}

bool ArraySplice::Replace(std::size_t position, const std::string& element) {
    Slot& slot = m_slots.at(position);
    slot.replacement = Indented(element, IndentOf(slot.place.offset));
    return slot.replacement != Between(slot.place.offset, slot.place.end);
}

void ArraySplice::Remove(std::size_t position) { m_slots.at(position).removed = true; }

void ArraySplice::InsertAfter(std::size_t position, const std::string& element) {
    const std::string indent = position == END ? ElementIndent() : IndentOf(m_slots.at(position).place.offset);
    (position == END || position + 1 == m_slots.size() ? m_appended : m_slots.at(position + 1).inserted)
        .push_back(Indented(element, indent));
}

// Texts inserted before a slot stand between it and the one before it.
std::string ArraySplice::Text() const {
    std::string out(Between(0, m_array.offset + 1));
    bool first = true;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        AppendSlot(m_slots[i], i, out, first);
    for (const std::string& element : m_appended) {
        out += first ? m_lineEnd + ElementIndent() : Separator();
        out += element;
        first = false;
    }
    if (first && m_slots.empty())
        out += Between(m_array.offset + 1, m_array.end - 1);
    else if (!first)
        out += m_slots.empty() ? m_lineEnd + IndentOf(m_array.offset)
                               : std::string(Between(m_slots.back().place.end, m_array.end - 1));
    out += Between(m_array.end - 1, m_text.size());
    return out;
}

void ArraySplice::AppendSlot(const Slot& slot, std::size_t position, std::string& out, bool& first) const {
    for (const std::string& element : slot.inserted) {
        out += first ? std::string(SeparatorBefore(0)) : Separator();
        out += element;
        first = false;
    }
    if (slot.removed)
        return;
    out += first ? SeparatorBefore(0) : SeparatorBefore(position);
    out += slot.replacement.empty() ? std::string(Between(slot.place.offset, slot.place.end)) : slot.replacement;
    first = false;
}

// What stands before an element: after '[' the white space that opens the
// array, after another element the comma and white space between them.
std::string_view ArraySplice::SeparatorBefore(std::size_t position) const {
    const std::size_t from = position == 0 ? m_array.offset + 1 : m_slots[position - 1].place.end;
    return Between(from, m_slots[position].place.offset);
}

// For a new neighbour: the file's own separator where it has one.
std::string ArraySplice::Separator() const {
    if (m_slots.size() >= 2)
        return std::string(SeparatorBefore(1));
    if (!m_slots.empty() && SeparatorBefore(0).find('\n') == std::string_view::npos)
        return ", ";
    return "," + m_lineEnd + ElementIndent();
}

// The white space that begins the line holding `offset`.
std::string ArraySplice::IndentOf(std::size_t offset) const {
    const std::size_t lineStart = m_text.rfind('\n', offset == 0 ? 0 : offset - 1);
    const std::size_t begin = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    const std::size_t end = m_text.find_first_not_of(" \t", begin);
    return std::string(Between(begin, std::min(end, offset)));
}

// The level of the elements: that of the first, or one step (four spaces, as
// the library writes) inside the array's line when it has none.
std::string ArraySplice::ElementIndent() const {
    return m_slots.empty() ? IndentOf(m_array.offset) + "    " : IndentOf(m_slots.front().place.offset);
}

std::string ArraySplice::Indented(const std::string& element, const std::string& indent) const {
    std::string out;
    for (char c : element) {
        if (c == '\n')
            out += m_lineEnd + indent;
        else
            out += c;
    }
    return out;
}

} // namespace Tool
} // namespace Quorin
