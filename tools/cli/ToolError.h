#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace Quorin {
namespace Tool {

/// A failure to tell the user in one line; main prints it and exits with `Status()`.
/// Its text carries file text as the file holds it, a NUL byte among it: the
/// printing escapes it. what() ends at the first NUL; Text() holds it all.
/// The statuses are those of diff, cmp and grep: 0 success, no difference or
/// a check passed; 1 a difference or a failed check, which a command returns
/// and never raises; 2 trouble, the status of every ToolError.
class ToolError : public std::runtime_error {
public:
    /// Exit status of trouble: unreadable files, refused documents, failed writes.
    static const int TROUBLE = 2;
    /// Exit status of usage errors: bad arguments or a bad combination of them.
    static const int USAGE = 2;

    /// `library` is the library's own text of the failure, which --verbose adds.
    explicit ToolError(const std::string& message, int status = TROUBLE, std::string library = "")
        : std::runtime_error(message), m_text(message), m_status(status), m_library(std::move(library)) {}

    const std::string& Text() const { return m_text; }
    int Status() const { return m_status; }
    const std::string& LibraryText() const { return m_library; }

private:
    std::string m_text;
    int m_status;
    std::string m_library;
};

} // namespace Tool
} // namespace Quorin
