#pragma once

// Runs the built quorin-presets as a separate process and keeps what it printed.

#include <string>
#include <vector>

namespace QuorinTest {

/// How a run of the tool ended.
struct ToolResult {
    int status = -1; ///< the exit status; -1 when the process did not exit normally
    std::string out;
    std::string err;
};

/// Runs the tool with `arguments`, its standard input from /dev/null, its
/// standard output and error caught in files of `captureDir`. `prefix` goes
/// before the tool on the command line (a program that runs it as another user).
ToolResult RunTool(const std::string& captureDir, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& prefix = {});

/// The whole content of a file, or "" when it cannot be read.
std::string ReadFile(const std::string& path);

/// Replaces the content of a file.
void WriteFile(const std::string& path, const std::string& text);

} // namespace QuorinTest
