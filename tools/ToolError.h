#pragma once

#include <stdexcept>
#include <string>

namespace Quorin {
namespace Tool {

/// A failure to tell the user in one line; main prints it and exits with `Status()`.
/// The statuses are those of diff, cmp and grep: 0 success, no difference or
/// a check passed; 1 a difference or a failed check, which a command returns
/// and never raises; 2 trouble, the status of every ToolError.
class ToolError : public std::runtime_error {
public:
    /// Exit status of trouble: unreadable files, refused documents, failed writes.
    static const int TROUBLE = 2;
    /// Exit status of usage errors: bad arguments or a bad combination of them.
    static const int USAGE = 2;

    explicit ToolError(const std::string& message, int status = TROUBLE)
        : std::runtime_error(message), m_status(status) {}

    int Status() const { return m_status; }

private:
    int m_status;
};

} // namespace Tool
} // namespace Quorin
