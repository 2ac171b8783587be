#pragma once

#include <stdexcept>
#include <string>

namespace Quorin {
namespace Tool {

/// A failure to tell the user in one line; main prints it and exits with `Status()`.
class ToolError : public std::runtime_error {
public:
    /// Exit status of usage errors: bad arguments or a bad combination of them.
    static const int USAGE = 2;

    explicit ToolError(const std::string& message, int status = 1)
        : std::runtime_error(message), m_status(status) {}

    int Status() const { return m_status; }

private:
    int m_status;
};

} // namespace Tool
} // namespace Quorin
