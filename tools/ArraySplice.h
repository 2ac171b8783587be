#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Conf/Presets/PresetLoadReport.h"

namespace Quorin {
namespace Tool {

/// Edits of the "presets" array of a text that keep every byte they do not
/// name: the elements left alone, the bytes between them and all around the
/// array stay as they are. New element texts come in the library's layout
/// at the left margin and are indented to the level of the element they
/// replace or follow; their lines end as the text's first line does (CR LF
/// or LF).
class ArraySplice {
public:
    /// No element: InsertAfter with it appends at the end.
    static const std::size_t END = static_cast<std::size_t>(-1);

    /// `text` must outlive the splice; `report` gives the places of its
    /// array and elements, loaded and skipped.
    ArraySplice(std::string_view text, const Conf::PresetLoadReport& report);

    /// The position in the array of the element at `place`.
    std::size_t PositionOf(const Conf::ElementPlace& place) const;
    /// Returns whether the element's text changes.
    bool Replace(std::size_t position, const std::string& element);
    void Remove(std::size_t position);
    /// After the element at `position`, or at the end with END.
    void InsertAfter(std::size_t position, const std::string& element);

    /// The whole text with the edits made.
    std::string Text() const;

private:
    struct Slot {
        Conf::ElementPlace place;
        bool removed = false;
        std::string replacement; // empty: the element as it stands
        std::vector<std::string> inserted;
    };

    std::string_view Between(std::size_t from, std::size_t to) const { return m_text.substr(from, to - from); }
    std::string_view SeparatorBefore(std::size_t position) const;
    std::string Separator() const;
    std::string IndentOf(std::size_t offset) const;
    std::string ElementIndent() const;
    std::string Indented(const std::string& element, const std::string& indent) const;
    void AppendSlot(const Slot& slot, std::size_t position, std::string& out, bool& first) const;

    std::string_view m_text;
    std::string m_lineEnd;
    Conf::ElementPlace m_array;
    std::vector<Slot> m_slots;
    std::vector<std::string> m_appended;
};

} // namespace Tool
} // namespace Quorin
