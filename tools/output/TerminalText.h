#pragma once

// Text from a file on its way to a terminal: a preset list can hold any
// bytes, and a name that holds ESC, CR or LF must not move the cursor, clear
// the screen or forge a row of a table.

#include <cstddef>
#include <string>
#include <string_view>

namespace Quorin {
namespace Tool {

/// The length of the valid UTF-8 sequence at the start of `text`, which is
/// not empty, storing its code point in `point`; 0 when it is not one
/// (overlong forms, surrogates and code points above U+10FFFF are not).
std::size_t DecodeUtf8(std::string_view text, char32_t& point);

/// `text` with every C0 and C1 control, DEL, line and paragraph separator,
/// bidirectional formatting character (U+061C, U+200E, U+200F,
/// U+202A-U+202E, U+2066-U+2069) and byte that is not part of valid UTF-8
/// written as a visible escape (\n, \t, \r, \x1b, \x7f, \u0085, \u202e,
/// \xff); the rest of valid UTF-8 as it is. Escaping escaped text changes
/// nothing. The printing of ToolOutput escapes each line with it, so that
/// the texts of the tool carry file text as the file holds it.
std::string Escaped(std::string_view text);

/// Escaped `text` for a part of a longer text that keeps the escapes
/// wherever it goes, JSON included: a quoted value whose backslashes are
/// escaped too, a reason that JSON carries as the terminal shows it. The one
/// escaping of file text before it is printed.
std::string PreEscaped(std::string_view text);

/// The terminal columns that `text` takes, each code point counted as
/// wcwidth counts it in UTF-8 (a CJK character 2, a combining mark 0). Meant
/// for Escaped text; a byte that is not valid UTF-8 counts 1.
std::size_t DisplayWidth(std::string_view text);

/// `text` followed by the spaces that bring it to `width` columns.
std::string PaddedTo(std::string_view text, std::size_t width);

/// A JSON text as a writer made it, made valid UTF-8 and safe on a
/// terminal: inside its strings, DEL and C1 controls become \u escapes and
/// bytes that are not valid UTF-8 become \ufffd. Outside strings a JSON
/// text holds only ASCII, which stays as it is.
std::string TerminalJson(std::string_view json);

} // namespace Tool
} // namespace Quorin
