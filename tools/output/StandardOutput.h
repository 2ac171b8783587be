#pragma once

#include <streambuf>
#include <vector>

namespace Quorin {
namespace Tool {

/// While it lives, std::cout writes to standard output through it, which
/// keeps the first write error: a full disk behind standard output shows
/// only as the buffer goes out, often long after the text was printed, and
/// a command whose output did not arrive has failed.
class StandardOutput : private std::streambuf {
public:
    StandardOutput();
    ~StandardOutput() override;
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    /// Writes out what is buffered.
    /// @throw ToolError naming standard output and the system's reason when
    /// any write of the command failed.
    void Finish();

private:
    int overflow(int c) override;
    int sync() override;
    bool WriteOut();

    std::vector<char> m_buffer;
    std::streambuf* m_previous;
    int m_error = 0;
};

} // namespace Tool
} // namespace Quorin
