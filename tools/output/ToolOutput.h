#pragma once

// What the commands print, and the one place where it is made safe for a
// terminal: a line is escaped as a whole, a JSON text keeps its strings
// valid UTF-8, a table is aligned by display width. The texts handed here
// carry file text as the file holds it; a part escaped already (PreEscaped)
// stays as it is, as escaping escaped text changes nothing.

#include <string>
#include <string_view>
#include <vector>

#include "tools/cli/ToolError.h"

namespace Quorin {
namespace Tool {

/// A line on standard output, escaped, with its line feed.
void PrintLine(std::string_view line);

/// A JSON text on standard output, through TerminalJson, with a line feed.
void PrintJson(std::string_view json);

/// The start of a JSON text on standard output, through TerminalJson: whole
/// values and the punctuation between them, printed as they are made so
/// that a long text is not held. PrintJson gives the rest.
void PrintJsonPart(std::string_view json);

/// Rows of cells on standard output, each column as wide as its widest
/// cell and two spaces apart; cells are escaped. The first row is the heading.
void PrintTable(const std::vector<std::vector<std::string>>& rows);

/// Text of the tool's own (help) on standard output as it is.
void PrintOwnText(std::string_view text);

/// A whole preset list on standard output, byte for byte, where the user
/// sent an output file; on a terminal, through TerminalJson.
void PrintDocument(std::string_view json);

/// "quorin-presets: note: " and the escaped `line` on standard error.
void PrintNote(std::string_view line);

/// "quorin-presets: " and the escaped `line` on standard error.
void PrintError(std::string_view line);

/// With `verbose` (--verbose), PrintFailure adds the library's own text.
void SetVerbose(bool verbose);

/// PrintError of what `error` says, and with --verbose the library's own
/// text of it in parentheses: "(the library: ...)".
void PrintFailure(const ToolError& error);

/// The escaped `line` on standard error, as it is: what a command reports
/// there beside its output.
void PrintErrorLine(std::string_view line);

} // namespace Tool
} // namespace Quorin
