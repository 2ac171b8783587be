/*
 * Sends the tool's results to std::cout and its notes and errors to std::cerr, passing text
 * through Escaped or TerminalJson on the way. PrintOwnText, and PrintDocument when standard output
 * is no terminal, write the bytes unchanged. The verbose flag is the one state kept here, and it
 * affects PrintFailure alone.
 */
#include "tools/output/ToolOutput.h"

#include <algorithm>
#include <iostream>
#include <unistd.h>

#include "tools/output/TerminalText.h"

namespace Quorin {
namespace Tool {

// The line feed is added after escaping; one inside `line` comes out as a visible \n, so one call
// prints one row.
void PrintLine(std::string_view line) { std::cout << Escaped(line) << '\n'; }

void PrintJson(std::string_view json) { std::cout << TerminalJson(json) << '\n'; }

void PrintJsonPart(std::string_view json) { std::cout << TerminalJson(json); }

void PrintTable(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::vector<std::string>> cells;
    // Cells are escaped before they are measured, because an ESC byte grows to the four columns of
    // \x1b.
    for (const auto& row : rows) {
        cells.emplace_back();
        for (const std::string& cell : row)
            cells.back().push_back(Escaped(cell));
    }
    // The heading fixes the number of columns: there must be a first row, and no later row may
    // have more cells.
    std::vector<std::size_t> widths(cells.front().size(), 0);
    for (const auto& row : cells)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    for (const auto& row : cells) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? PaddedTo(row[i], widths[i] + 2) : row[i];
        // Empty last cells would leave padding at the end of the line. For a line of spaces only,
        // npos + 1 wraps to 0 and the line is empty.
        std::cout << line.substr(0, line.find_last_not_of(' ') + 1) << '\n';
    }
}

void PrintOwnText(std::string_view text) { std::cout << text; }

void PrintDocument(std::string_view json) {
    if (isatty(STDOUT_FILENO) == 1)
        std::cout << TerminalJson(json);
    else
        std::cout << json;
}

void PrintNote(std::string_view line) { std::cerr << "quorin-presets: note: " << Escaped(line) << '\n'; }

void PrintError(std::string_view line) { std::cerr << "quorin-presets: " << Escaped(line) << '\n'; }

namespace {

bool& Verbose() {
    static bool verbose = false;
    return verbose;
}

} // namespace

void SetVerbose(bool verbose) { Verbose() = verbose; }

void PrintFailure(const ToolError& error) {
    const std::string& message = error.Text();
    const std::string& library = error.LibraryText();
    // Library text equal to the message is left out, so nothing is said twice.
    const bool more = Verbose() && !library.empty() && library != message;
    PrintError(message + (more ? " (the library: " + library + ")" : ""));
}

void PrintErrorLine(std::string_view line) { std::cerr << Escaped(line) << '\n'; }

} // namespace Tool
} // namespace Quorin
